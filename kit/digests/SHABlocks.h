// The compressions behind the SHA digests, internal to their files and their tests: the portable
// ones, and on x86 those of SHA-1 and SHA-256 built on the processor's SHA extensions and that of
// SHA-512 built on its vector instructions, which the digests use whenever the processor has them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::detail {

// SHA-256's round constants, for both of its compressions (aligned for the vector loads).
alignas(16) inline constexpr uint32_t kSHA256Rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The chaining values each SHA-2 digest starts from, for the digests and for the tests that run
// one compression or the other.
inline constexpr std::array<uint32_t, 8> kSHA224Initial = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                                           0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
inline constexpr std::array<uint32_t, 8> kSHA256Initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
inline constexpr std::array<uint64_t, 8> kSHA384Initial = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
                                                           0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511,
                                                           0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
inline constexpr std::array<uint64_t, 8> kSHA512Initial = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                                           0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                                           0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

void SHA1CompressPortable(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount);
void SHA256CompressPortable(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t blockCount);
void SHA512CompressPortable(std::array<uint64_t, 8>& state, const uint8_t* blocks, size_t blockCount);

#if defined(__x86_64__) || defined(__i386__)
#define KX_SHA_EXTENSIONS 1
#define KX_SHA_EXTENSIONS_TARGET [[gnu::target("sha,ssse3,sse4.1")]]
bool SHAExtensionsAvailable();
void SHA1CompressExtensions(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount);
void SHA256CompressExtensions(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t blockCount);
// SHA-512 with its message schedule on AVX2 and its rounds on BMI1 and BMI2 (no SHA-512
// instructions needed).
#define KX_SHA512_VECTOR_TARGET [[gnu::target("avx2,bmi,bmi2")]]
// Its pieces: inlined whatever their size, since the rounds of a block are only fast in one piece.
#define KX_SHA512_VECTOR_PIECE [[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline
bool SHA512VectorAvailable();
void SHA512CompressVector(std::array<uint64_t, 8>& state, const uint8_t* blocks, size_t blockCount);
#endif

}  // namespace kx::detail
