// Shared by the cipher tests: the common helpers under their short names, and reproducible random
// bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "TestHex.h"
#include "TestVectors.h"

// Each test file gets its own copy, so these names cannot collide with other tests' helpers.
namespace {

using kxtest::Bytes;
using kxtest::FromHex;
using kxtest::ReadVectors;
using kxtest::ToHex;

// Expects the expanded key to encrypt the vector's In to its Out and decrypt that back to In, through
// the block functions of one cipher (each taking the expanded key and the block).
template <class Encrypt, class Decrypt>
void ExpectKnownAnswer(const Bytes& extKey, Encrypt encrypt, Decrypt decrypt, const kxtest::TVector& v) {
    Bytes block = v.Hex("In");
    encrypt(extKey.data(), block.data());
    EXPECT_EQ(ToHex(block), ToHex(v.Hex("Out"))) << v.where;
    decrypt(extKey.data(), block.data());
    EXPECT_EQ(ToHex(block), ToHex(v.Hex("In"))) << v.where;
}

// The same through a cipher's runs of blocks (ECB): Copies copies of the vector in one run, enough
// for a whole group of its vector code and single blocks after it.
template <class Run>
void ExpectKnownAnswerAsRun(const Bytes& extKey, Run encrypt, Run decrypt, const kxtest::TVector& v, uint32_t copies) {
    Bytes run, expected;
    const Bytes in = v.Hex("In"), out = v.Hex("Out");
    for (uint32_t copy = 0; copy < copies; ++copy) {
        run.insert(run.end(), in.begin(), in.end());
        expected.insert(expected.end(), out.begin(), out.end());
    }
    const Bytes plain = run;
    encrypt(extKey.data(), run.data(), run.data(), copies);
    EXPECT_EQ(ToHex(run), ToHex(expected)) << v.where;
    decrypt(extKey.data(), run.data(), run.data(), copies);
    EXPECT_EQ(run, plain) << v.where;
}

// Expects runs of Count 8-byte blocks, encrypted and decrypted in place and from one buffer into
// another off alignment, to give each block as the block functions make it.
template <class Block, class Run>
void ExpectRunEqualsBlocks(const Bytes& extKey, Block encryptBlock, Block decryptBlock, Run encrypt, Run decrypt,
                           const Bytes& plain) {
    const auto count = static_cast<uint32_t>(plain.size() / 8);
    Bytes expected = plain;
    for (uint32_t i = 0; i < count; ++i) encryptBlock(extKey.data(), expected.data() + 8 * i);
    Bytes inPlace = plain, apart(8 * count + 1);
    encrypt(extKey.data(), inPlace.data(), inPlace.data(), count);
    ASSERT_EQ(inPlace, expected);
    encrypt(extKey.data(), plain.data(), apart.data() + 1, count);  // off alignment
    ASSERT_EQ(Bytes(apart.begin() + 1, apart.end()), expected);
    Bytes decrypted = expected;
    for (uint32_t i = 0; i < count; ++i) decryptBlock(extKey.data(), decrypted.data() + 8 * i);
    ASSERT_EQ(decrypted, plain);
    decrypt(extKey.data(), inPlace.data(), inPlace.data(), count);
    ASSERT_EQ(inPlace, plain);
    Bytes back(8 * count);
    decrypt(extKey.data(), apart.data() + 1, back.data(), count);
    ASSERT_EQ(back, plain);
}

// Random bytes from a fixed seed, so that any failure replays exactly.
class RandomBytes {
public:
    explicit RandomBytes(uint32_t seed = 20260101) : FEngine(seed) {}
    Bytes operator()(size_t count) {
        Bytes bytes(count);
        for (auto& b : bytes) b = static_cast<uint8_t>(FEngine());
        return bytes;
    }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(FEngine);
    }
    uint32_t Word() { return static_cast<uint32_t>(FEngine()); }

private:
    std::mt19937 FEngine;
};

}  // namespace
