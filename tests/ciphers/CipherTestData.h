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
