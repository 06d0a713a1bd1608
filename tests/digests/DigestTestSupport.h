// The kit's one-buffer digest functions and Crypto++'s digests behind one signature, for the tables
// of digest tests.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace kxtest
