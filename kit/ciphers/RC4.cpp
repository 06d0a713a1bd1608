// RC4.
#include "RC4.h"

#include <cstring>

namespace kx {

void RC4KeySetup(const void* Key, int32_t KeyByteLen, void* State) {
    static constexpr uint8_t ZeroKey[1] = {0};
    const uint8_t* key = KeyByteLen > 0 ? static_cast<const uint8_t*>(Key) : ZeroKey;
    const uint32_t keyLen = KeyByteLen > 0 ? static_cast<uint32_t>(KeyByteLen) : 1;

    RC4ExtendedKey& state = *static_cast<RC4ExtendedKey*>(State);
    for (uint32_t i = 0; i < 256; ++i) state.S[i] = i;
    uint32_t j = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t si = state.S[i];
        j = (j + si + key[i % keyLen]) & 0xFF;
        state.S[i] = state.S[j];
        state.S[j] = si;
    }
    state.I = 0;
    state.J = 0;
}

void RC4BlockCipher(void* State, void* Buffer, int32_t ByteCount) {
    RC4ExtendedKey& state = *static_cast<RC4ExtendedKey*>(State);
    uint32_t* s = state.S;
    uint8_t* bytes = static_cast<uint8_t*>(Buffer);
    // Masking keeps every index inside S even if the caller's state words hold stray values.
    uint32_t i = state.I & 0xFF, j = state.J & 0xFF;
    auto nextByte = [&]() -> uint64_t {
        i = (i + 1) & 0xFF;
        const uint32_t si = s[i];
        j = (j + si) & 0xFF;
        const uint32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        return s[(si + sj) & 0xFF];
    };
    int32_t n = 0;
    // Eight key-stream bytes are gathered into one word so the data is read and written a word
    // at a time (the host is little-endian, RC4.h checks).
    for (; n + 8 <= ByteCount; n += 8) {
        uint64_t stream = 0;
        for (int k = 0; k < 8; ++k) stream |= nextByte() << (8 * k);
        uint64_t data;
        std::memcpy(&data, bytes + n, 8);
        data ^= stream;
        std::memcpy(bytes + n, &data, 8);
    }
    for (; n < ByteCount; ++n) bytes[n] ^= static_cast<uint8_t>(nextByte());
    state.I = i;
    state.J = j;
}

}  // namespace kx
