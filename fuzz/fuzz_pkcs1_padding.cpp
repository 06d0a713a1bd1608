// The PKCS #1 decoders on arbitrary blocks: each reads only the block it is given (held in a buffer of
// exactly its size, so AddressSanitizer sees any step outside it), and what it accepts holds:
// - a v1.5 encryption block yields the octets after its first 00h past the type octet and at least
//   8 padding octets;
// - an OAEP block, once unmasked, is exactly what the encoder writes for the data it yields with the
//   seed it held;
// - a signature block yields a digest that survives being framed again by the kit.
// The same octets are also encoded as data by the scheme's encoder, with random octets taken from the
// input (zeros included, so that the v1.5 encoder has to draw again), and decode back to themselves;
// a block one octet too small is refused and left untouched, and the OAEP mask undoes itself.
// Input: one mode octet; for OAEP one octet of label length and the label; then the block.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "KXCryptos.h"

using namespace kx;
using kxfuzz::Require;

namespace {

template <size_t N, class F>
TPaddingDigest Hash(F digest) {
    return {N, [digest](const uint8_t* Data, uint32_t Size, uint8_t* Out) {
                const std::array<uint8_t, N> value = digest(Data, Size);
                std::memcpy(Out, value.data(), N);
            }};
}

void DecodeEncryptionBlock(std::vector<uint8_t> Block) {
    const std::vector<uint8_t> original = Block;
    const auto m = static_cast<uint32_t>(Block.size());
    uint32_t length = 0;
    uint8_t* data = nullptr;
    const bool ok = EmeDecodePkcs1(Block.data(), m, length, data);
    const void* end = m > 1 ? std::memchr(original.data() + 1, 0, m - 1) : nullptr;
    const bool padded = end != nullptr && static_cast<const uint8_t*>(end) - original.data() > 8;
    Require(ok == (m > 0 && original[0] == RSA_EME_PKCS1_BEGIN && padded),
            "a v1.5 block decodes exactly when 02h and 8 non-zero octets are followed by 00h");
    if (ok)
        Require(data == Block.data() + (static_cast<const uint8_t*>(end) - original.data()) + 1 &&
                    data + length == Block.data() + m,
                "the data run from after the first 00h to the end of the block");
}

void DecodeOaepBlock(std::vector<uint8_t> Block, const TPaddingDigest& Digest, const std::vector<uint8_t>& Label) {
    const std::vector<uint8_t> original = Block;
    const auto m = static_cast<uint32_t>(Block.size());
    const auto labelLen = static_cast<uint32_t>(Label.size());
    uint32_t length = 0;
    uint8_t* data = nullptr;
    if (!EmeDecodeOaep(Block.data(), m, Label.data(), labelLen, Digest, length, data)) return;
    Require(data >= Block.data() + 2 * Digest.Length + 1 && data + length == Block.data() + m,
            "OAEP data lie after the digest and the delimiter, up to the end of the block");
    // The unmasked block starts with the seed: encoding the data again with it gives the input back.
    const std::vector<uint8_t> seed(Block.begin(), Block.begin() + Digest.Length);
    const std::vector<uint8_t> plain(data, data + length);
    std::vector<uint8_t> again(m);
    const TPaddingRandom fixedSeed = [&seed](uint8_t* Buffer, uint32_t Count) {
        Require(Count == seed.size(), "OAEP draws one seed of one digest length");
        std::memcpy(Buffer, seed.data(), Count);
    };
    Require(EmeEncodeOaep(plain.data(), length, m, Label.data(), labelLen, Digest, fixedSeed, again.data()) &&
                again == original,
            "an accepted OAEP block is the encoding of its data with its seed");
}

void DecodeSignatureBlock(const std::vector<uint8_t>& Block) {
    String oid, digestHex;
    if (!EmsaDecodePkcs1(Block.data(), static_cast<uint32_t>(Block.size()), oid, digestHex)) return;
    String info;
    try {
        info = EmsaDigestInfo(oid, digestHex);
    } catch (const vcl::Exception&) {
        return;  // an identifier that the DER writer refuses, read from a foreign block
    }
    const String block = EmsaEncodePkcs1(info, static_cast<uint32_t>(info.size()) + 2);
    String oidAgain, digestAgain;
    Require(EmsaDecodePkcs1(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()),
                            oidAgain, digestAgain) &&
                digestAgain == digestHex,
            "a digest read from a signature block reads the same from the kit's own block");
}

// Random octets for the encoders: the input's octets in turn, then a fixed non-zero octet.
TPaddingRandom InputRandom(const std::vector<uint8_t>& Octets) {
    return [&Octets, next = size_t(0)](uint8_t* Buffer, uint32_t Count) mutable {
        for (uint32_t i = 0; i < Count; ++i) Buffer[i] = next < Octets.size() ? Octets[next++] : 0xA5;
    };
}

// The block size for data of Size octets that needs Overhead octets: the least that fits, plus up to
// 31 more chosen by the data.
uint32_t BlockSizeFor(const std::vector<uint8_t>& Data, uint32_t Overhead) {
    return static_cast<uint32_t>(Data.size()) + Overhead + (Data.empty() ? 0 : Data.back() % 32);
}

void EncodeEncryptionBlock(const std::vector<uint8_t>& Data) {
    const auto size = static_cast<uint32_t>(Data.size());
    std::vector<uint8_t> untouched(size + 9, 0x77);
    Require(!EmeEncodePkcs1(Data.data(), size, size + 9, InputRandom(Data), untouched.data()) &&
                untouched == std::vector<uint8_t>(size + 9, 0x77),
            "a v1.5 block without room for 8 padding octets is refused and left untouched");
    const uint32_t m = BlockSizeFor(Data, 10);
    std::vector<uint8_t> block(m);
    Require(EmeEncodePkcs1(Data.data(), size, m, InputRandom(Data), block.data()), "a v1.5 block with room encodes");
    Require(std::find(block.begin() + 1, block.begin() + (m - size - 1), 0) == block.begin() + (m - size - 1),
            "v1.5 padding octets are all non-zero");
    uint32_t length = 0;
    uint8_t* data = nullptr;
    Require(EmeDecodePkcs1(block.data(), m, length, data) && length == size &&
                std::equal(Data.begin(), Data.end(), data),
            "a v1.5 block decodes to the data encoded");
}

void EncodeOaepBlock(const std::vector<uint8_t>& Data, const TPaddingDigest& Digest,
                     const std::vector<uint8_t>& Label) {
    const auto size = static_cast<uint32_t>(Data.size());
    const auto labelLen = static_cast<uint32_t>(Label.size());
    const uint32_t least = size + 2 * Digest.Length + 1;
    std::vector<uint8_t> untouched(least - 1, 0x77);
    Require(!EmeEncodeOaep(Data.data(), size, least - 1, Label.data(), labelLen, Digest, InputRandom(Data),
                           untouched.data()) &&
                untouched == std::vector<uint8_t>(least - 1, 0x77),
            "an OAEP block without room is refused and left untouched");
    const uint32_t m = BlockSizeFor(Data, 2 * Digest.Length + 1);
    std::vector<uint8_t> block(m);
    Require(EmeEncodeOaep(Data.data(), size, m, Label.data(), labelLen, Digest, InputRandom(Data), block.data()),
            "an OAEP block with room encodes");
    // The mask is its own inverse.
    std::vector<uint8_t> masked = block;
    GenerateAndXorMask(Label.data(), labelLen, m, Digest, masked.data());
    GenerateAndXorMask(Label.data(), labelLen, m, Digest, masked.data());
    Require(masked == block, "an MGF1 mask applied twice gives the octets back");
    uint32_t length = 0;
    uint8_t* data = nullptr;
    Require(EmeDecodeOaep(block.data(), m, Label.data(), labelLen, Digest, length, data) && length == size &&
                std::equal(Data.begin(), Data.end(), data),
            "an OAEP block decodes to the data encoded under the same label");
}

void EncodeSignatureBlock(const std::vector<uint8_t>& Info) {
    const String info(Info.begin(), Info.end());
    const auto size = static_cast<uint32_t>(Info.size());
    Require(EmsaEncodePkcs1(info, size + 1).empty(), "a signature block without room is empty");
    const uint32_t m = BlockSizeFor(Info, 2);
    const String block = EmsaEncodePkcs1(info, m);
    const size_t run = m - size - 2;
    Require(block.size() == m && block[0] == char(RSA_EMSA_PKCS1_BEGIN) &&
                block.find_first_not_of(char(RSA_EMSA_PKCS1_PADC), 1) == run + 1 &&
                block[run + 1] == char(RSA_EMSA_PKCS1_END) && block.compare(run + 2, size, info) == 0,
            "a signature block is 01h, FFh octets, 00h and the info");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1 || Size > 1024) return 0;
    static const TPaddingDigest sha1 = Hash<20>(ExtractDigestSHA1);
    static const TPaddingDigest md5 =
        Hash<16>([](const void* d, uint32_t n) { return ExtractDigestMDX(d, n, dgMD5); });
    const uint8_t mode = Data[0] % 4;
    ++Data;
    --Size;
    if (mode == 0) {
        const std::vector<uint8_t> octets(Data, Data + Size);
        DecodeEncryptionBlock(octets);
        EncodeEncryptionBlock(octets);
    } else if (mode == 3) {
        const std::vector<uint8_t> octets(Data, Data + Size);
        DecodeSignatureBlock(octets);
        EncodeSignatureBlock(octets);
    } else {
        size_t labelLen = 0;
        if (Size > 0) {
            labelLen = std::min<size_t>(Data[0] % 16, Size - 1);
            ++Data;
            --Size;
        }
        const std::vector<uint8_t> label(Data, Data + labelLen);
        const std::vector<uint8_t> octets(Data + labelLen, Data + Size);
        DecodeOaepBlock(octets, mode == 1 ? sha1 : md5, label);
        EncodeOaepBlock(octets, mode == 1 ? sha1 : md5, label);
    }
    return 0;
}
