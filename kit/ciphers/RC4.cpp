// RC4.
#include "RC4.h"

#include "LoadStore.h"

namespace kx {
namespace {

// (J + X) mod 256 for J in 0..255, whatever X's bits above the low byte. Each step's j hangs on
// the one before, so this add is the generator's critical path: on x86 it is one byte-wide add
// into J's low byte, which leaves J in 0..255 with no zero-extension behind it to wait for, a cycle
// less per byte than the masked add.
inline uint64_t AddToIndex(uint64_t J, uint64_t X) {
#if defined(__GNUC__) && defined(__x86_64__)
    __asm__("addb %b1, %b0" : "+q"(J) : "q"(X));
    return J;
#else
    return (J + X) & 0xFF;
#endif
}

}  // namespace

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
    LittleEndianWord<uint32_t>* s = state.S;
    const uint8_t* in = static_cast<const uint8_t*>(In);
    uint8_t* out = static_cast<uint8_t*>(Out);
    // Masking keeps every index inside S even if the caller's state words hold stray values.
    uint32_t i = state.I & 0xFF;
    uint64_t j = state.J & 0xFF;
    // One step of the generator on the slot S[i] that i has just moved to, which holds si.
    auto step = [&](LittleEndianWord<uint32_t>& slot, uint32_t si) -> uint8_t {
        j = AddToIndex(j, si);
        const uint32_t sj = s[j];
        slot = sj;
        s[j] = si;
        return static_cast<uint8_t>(s[(si + sj) & 0xFF]);
    };
    auto nextByte = [&]() -> uint8_t {
        i = (i + 1) & 0xFF;
        return step(s[i], s[i]);
    };
    int32_t n = 0;
    // Single bytes until i + 1 is a multiple of eight: from there every run of eight steps takes
    // S[i + 1..i + 8] inside S without wrapping, at fixed offsets from one base and with no masking.
    for (; n < ByteCount && ((i + 1) & 7) != 0; ++n) out[n] = in[n] ^ nextByte();
    while (n + 8 <= ByteCount) {
        // The run's eight slots are read before its first step, so that a step's j waits only for
        // the add before it and not for a load queued behind the stores of the steps before. A j
        // that lands on a slot still ahead in the run changes it: the run stops after that step,
        // and single steps, reading the slots afresh, finish the eight.
        const uint32_t first = (i + 1) & 0xFF;
        LittleEndianWord<uint32_t>* base = s + first;
        uint32_t ahead[8];
        for (int k = 0; k < 8; ++k) ahead[k] = base[k];
        // The key-stream bytes are gathered into one word, first byte lowest, so that a whole run
        // reads and writes the data a word at a time.
        uint64_t stream = 0;
        int steps = 8;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            stream |= uint64_t{step(base[k], ahead[k])} << (8 * k);
            if (((static_cast<uint32_t>(j) - first - k - 1) & 0xFF) < 7u - k) {
                steps = k + 1;
                break;
            }
        }
        i = (i + steps) & 0xFF;
        if (steps == 8) {
            const uint64_t data = LoadWord<TByteOrder::LittleEndian, uint64_t>(in + n);
            StoreWord<TByteOrder::LittleEndian>(out + n, data ^ stream);
            n += 8;
            continue;
        }
        for (int k = 0; k < steps; ++k, ++n) out[n] = in[n] ^ static_cast<uint8_t>(stream >> (8 * k));
        for (; ((i + 1) & 7) != 0; ++n) out[n] = in[n] ^ nextByte();
    }
    for (; n < ByteCount; ++n) out[n] = in[n] ^ nextByte();
    state.I = i;
    state.J = static_cast<uint32_t>(j);
}

}  // namespace kx
