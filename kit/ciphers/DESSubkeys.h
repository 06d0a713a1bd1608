// A round's schedule bytes regrouped for the round function, internal to the DES files and their
// tests: those of the odd-numbered S-boxes (bytes 0, 2, 4, 6) and those of the even-numbered ones
// (bytes 1, 3, 5, 7), each group one byte per S-box in a word. A portable form, and one SSE2 pack
// where the processor has SSE2, which the rounds use then.
#pragma once

#include <cstdint>

#include "LoadStore.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kx::detail {

struct DESSubkeyGroups {
    uint32_t odd;
    uint32_t even;
};

inline DESSubkeyGroups DESSplitSubkeyPortable(const uint8_t* subkey) {
    const uint64_t all = LoadWord<TByteOrder::LittleEndian, uint64_t>(subkey);
    auto gather = [](uint64_t lanes) {  // bytes 0, 2, 4, 6 of lanes into bytes 0..3
        lanes &= 0x00FF00FF00FF00FF;
        lanes |= lanes >> 8;
        return static_cast<uint32_t>((lanes & 0xFFFF) | ((lanes >> 16) & 0xFFFF0000));
    };
    return {gather(all), gather(all >> 8)};
}

#if defined(__SSE2__)
inline DESSubkeyGroups DESSplitSubkeySSE2(const uint8_t* subkey) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(subkey));
    const __m128i packed = _mm_packus_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(bytes, 8));
    return {static_cast<uint32_t>(_mm_cvtsi128_si32(packed)),
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)))};
}
#endif

inline DESSubkeyGroups DESSplitSubkey(const uint8_t* subkey) {
#if defined(__SSE2__)
    return DESSplitSubkeySSE2(subkey);
#else
    return DESSplitSubkeyPortable(subkey);
#endif
}

}  // namespace kx::detail
