// SHA-2: one compression for both word sizes, eight working words over a message schedule kept as
// a ring of sixteen words. SHA-256 runs 64 rounds over 32-bit words, SHA-512 80 over 64-bit words
// with other rotations and constants; SHA-224 and SHA-384 are the same compressions started from
// other chaining values and shortened. On x86 processors with the SHA extensions SHA-256 runs on
// their instructions (SHA256Extensions.cpp), and on those with AVX2 and BMI2 SHA-512 makes its
// schedule in vectors (SHA512Vector.cpp): both chosen here.
#include "SHA2.h"

#include <utility>

#include "BlockDigest.h"
#include "SHA2Rounds.h"
#include "SHABlocks.h"

namespace kx {
namespace {

using detail::TSHA256Words;
using detail::TSHA512Words;
using detail::Small;
using detail::Round;

// Round t with its schedule word, read from the block or made from the ring of the last sixteen.
template <class W, int t, class Word = typename W::Word>
[[gnu::always_inline]] inline void ScheduleAndRound(detail::TWorkingWords<Word>& working, Word (&w)[16], const uint8_t* block) {
    Word x;
    if constexpr (t < 16)
        x = w[t] = LoadWord<TByteOrder::BigEndian, Word>(block + sizeof(Word) * t);
    else
        x = w[t & 15] += Small(w[(t - 2) & 15], W::kSmall1) + w[(t - 7) & 15] + Small(w[(t - 15) & 15], W::kSmall0);
    Round<W, t>(working, W::kRound[t] + x);
}

// Inlined whatever its size: called out of line, the working words would pass through memory and be
// read and written there in every round.
template <class W, int... t, class Word = typename W::Word>
[[gnu::always_inline]] inline void Rounds(detail::TWorkingWords<Word>& working, Word (&w)[16], const uint8_t* block, std::integer_sequence<int, t...>) {
    (ScheduleAndRound<W, t>(working, w, block), ...);
}

template <class W, class Word = typename W::Word>
void Compress(std::array<Word, 8>& state, const uint8_t* blocks, size_t blockCount) {
    for (; blockCount != 0; --blockCount, blocks += detail::kBlockSizeOf<Word>) {
        detail::TWorkingWords<Word> working(state);
        Word w[16];
        Rounds<W>(working, w, blocks, std::make_integer_sequence<int, std::size(W::kRound)>{});
        working.AddTo(state);
    }
}

void CompressSHA256(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
#ifdef KX_SHA_EXTENSIONS
    static const bool useExtensions = detail::SHAExtensionsAvailable();
    if (useExtensions) return detail::SHA256CompressExtensions(state, blocks, blockCount);
#endif
    detail::SHA256CompressPortable(state, blocks, blockCount);
}

void CompressSHA512(std::array<uint64_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
#ifdef KX_SHA_EXTENSIONS
    static const bool useVector = detail::SHA512VectorAvailable();
    if (useVector) return detail::SHA512CompressVector(state, blocks, blockCount);
#endif
    detail::SHA512CompressPortable(state, blocks, blockCount);
}

// The framing of each digest: its word, its compression and how many chaining words it gives.
template <size_t OutWords>
using TSHA256Framing = detail::TWordDigestContext<uint32_t, TByteOrder::BigEndian, 8, CompressSHA256, OutWords>;
template <size_t OutWords>
using TSHA512Framing =
    detail::TWordDigestContext<uint64_t, TByteOrder::BigEndian, 8, CompressSHA512, OutWords>;

}  // namespace

void detail::SHA256CompressPortable(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
    Compress<TSHA256Words>(state, blocks, blockCount);
}

void detail::SHA512CompressPortable(std::array<uint64_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
    Compress<TSHA512Words>(state, blocks, blockCount);
}

std::array<uint8_t, 28> ExtractDigestSHA224(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint32_t, TByteOrder::BigEndian, 8, CompressSHA256, 7>(Data, Count, detail::kSHA224Initial);
}

std::array<uint8_t, 32> ExtractDigestSHA256(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint32_t, TByteOrder::BigEndian, 8, CompressSHA256>(Data, Count, detail::kSHA256Initial);
}

std::array<uint8_t, 48> ExtractDigestSHA384(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint64_t, TByteOrder::BigEndian, 8, CompressSHA512, 6>(Data, Count, detail::kSHA384Initial);
}

std::array<uint8_t, 64> ExtractDigestSHA512(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint64_t, TByteOrder::BigEndian, 8, CompressSHA512>(Data, Count, detail::kSHA512Initial);
}

std::unique_ptr<TDigestContext> NewDigestContextSHA224() { return std::make_unique<TSHA256Framing<7>>(detail::kSHA224Initial); }
std::unique_ptr<TDigestContext> NewDigestContextSHA256() { return std::make_unique<TSHA256Framing<8>>(detail::kSHA256Initial); }
std::unique_ptr<TDigestContext> NewDigestContextSHA384() { return std::make_unique<TSHA512Framing<6>>(detail::kSHA384Initial); }
std::unique_ptr<TDigestContext> NewDigestContextSHA512() { return std::make_unique<TSHA512Framing<8>>(detail::kSHA512Initial); }

}  // namespace kx
