// RC4.
#include "RC4.h"

#include "LoadStore.h"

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

void RC4BlockCipher(void* State, void* Buffer, int32_t ByteCount) { RC4BlockCipher(State, Buffer, Buffer, ByteCount); }

void RC4BlockCipher(void* State, const void* In, void* Out, int32_t ByteCount) {
    RC4ExtendedKey& state = *static_cast<RC4ExtendedKey*>(State);
    uint32_t* s = state.S;
    const uint8_t* in = static_cast<const uint8_t*>(In);
    uint8_t* out = static_cast<uint8_t*>(Out);
    // Masking keeps every index inside S even if the caller's state words hold stray values.
    uint32_t i = state.I & 0xFF, j = state.J & 0xFF;
    // One step of the generator on the slot S[i] that i has just moved to.
    auto step = [&](uint32_t& si_slot) -> uint8_t {
        const uint32_t si = si_slot;
        j = (j + si) & 0xFF;
        const uint32_t sj = s[j];
        si_slot = sj;
        s[j] = si;
        return static_cast<uint8_t>(s[(si + sj) & 0xFF]);
    };
    auto nextByte = [&]() -> uint8_t {
        i = (i + 1) & 0xFF;
        return step(s[i]);
    };
    int32_t n = 0;
    // Single bytes until i + 1 is a multiple of eight: from there every run of eight steps takes
    // S[i + 1..i + 8] inside S without wrapping, at fixed offsets from one base and with no masking.
    for (; n < ByteCount && ((i + 1) & 7) != 0; ++n) out[n] = in[n] ^ nextByte();
    // The eight key-stream bytes of a run are gathered into one word, first byte lowest, so the
    // data is read and written a word at a time.
    for (; n + 8 <= ByteCount; n += 8) {
        uint32_t* base = s + ((i + 1) & 0xFF);
        uint64_t stream = 0;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) stream |= uint64_t{step(base[k])} << (8 * k);
        i = (i + 8) & 0xFF;
        const uint64_t data = LoadWord<TByteOrder::LittleEndian, uint64_t>(in + n);
        StoreWord<TByteOrder::LittleEndian>(out + n, data ^ stream);
    }
    for (; n < ByteCount; ++n) out[n] = in[n] ^ nextByte();
    state.I = i;
    state.J = j;
}

}  // namespace kx
