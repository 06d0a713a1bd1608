// The kit's one-buffer digest functions, Crypto++'s and OpenSSL's digests behind one signature, for
// the tables of digest tests, and the random messages and vector-file messages they digest.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "TestHex.h"

namespace kxtest {

// The digest of Count bytes at Data by a kit function returning a std::array.
template <auto Extract>
Bytes KitDigest(const void* data, uint32_t count) {
    const auto digest = Extract(data, count);
    return Bytes(digest.begin(), digest.end());
}

// The same by a Crypto++ hash class.
template <class Hash>
Bytes OracleDigest(const uint8_t* data, size_t count) {
    Hash hash;
    Bytes digest(hash.DigestSize());
    hash.CalculateDigest(digest.data(), data, count);
    return digest;
}

// The same by an OpenSSL digest.
inline Bytes OpenSSLDigest(const EVP_MD* md, const uint8_t* data, size_t count) {
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(data, count, digest.data(), &size, md, nullptr) != 1) size = 0;
    digest.resize(size);
    return digest;
}

inline Bytes RandomBytes(std::mt19937& random, size_t count) {
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A TestVectors message: "text" in quotes, or r<count> "text" for the text repeated.
inline std::string VectorMessage(const std::string& field) {
    const size_t open = field.find('"'), close = field.rfind('"');
    const std::string text = field.substr(open + 1, close - open - 1);
    const size_t repeat = field.find('r');
    const int count = repeat < open ? std::stoi(field.substr(repeat + 1)) : 1;
    std::string message;
    for (int i = 0; i < count; ++i) message += text;
    return message;
}

}  // namespace kxtest
