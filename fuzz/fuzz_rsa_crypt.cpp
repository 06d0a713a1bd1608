// RSA decryption under each scheme and PKCS #1 v1.5 signature verification with a fixed 512-bit key.
// Inputs are steered: a block of fuzzed octets is raised to the public exponent (a ciphertext) or to
// the private one (a signature) with GMP, so that the decoders see the fuzzed octets themselves.
// Any ciphertext or signature is accepted or refused with a clear error.
#include <gmp.h>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "KXCryptoComp.h"

using namespace kx;
using kxfuzz::Require;

namespace {

constexpr char ModulusHex[] =
    "B27DD2835C7CE4E3B107B077ED5D8D4B2251EE8369BBED3D8AD5064C403965E61116178ED3CA642490DECE46FB53B03F"
    "EF5C1AF90305503DC0CBC9821987528D";
constexpr char PublicExponentHex[] = "010001";
constexpr char PrivateExponentHex[] =
    "215B92742A5CCD0A2093A74F4275316AD1472EA430A68677F1F24DF3022DB7F52EF4495D9E3A388E4CC3C7D9C81C6244"
    "924980297878938EF6D332DE8EEA2401";
constexpr size_t CipherBlockLen = 64;   // octets of the 512-bit modulus
constexpr size_t EncodedBlockLen = 63;  // octets that are always below it

enum TMode : uint8_t { mdPkcs1, mdOaep, mdPlain, mdVerify, mdCount };

// Block raised to the exponent modulo the key's modulus, as CipherBlockLen big-endian octets.
std::vector<uint8_t> RaiseBlock(const uint8_t* Block, size_t Length, const char* ExponentHex) {
    mpz_t x, e, n;
    mpz_inits(x, e, n, nullptr);
    mpz_import(x, Length, 1, 1, 1, 0, Block);
    mpz_set_str(e, ExponentHex, 16);
    mpz_set_str(n, ModulusHex, 16);
    mpz_powm(x, x, e, n);
    std::vector<uint8_t> out(CipherBlockLen);
    size_t count = 0;
    mpz_export(out.data() + CipherBlockLen - (mpz_sizeinbase(x, 256)), &count, 1, 1, 1, 0, x);
    if (mpz_sgn(x) == 0) out.assign(CipherBlockLen, 0);
    mpz_clears(x, e, n, nullptr);
    return out;
}

// The PKCS #1 v1.5 decoding of one encoded block, as the reference for a steered ciphertext.
bool ExpectedPkcs1(const uint8_t* Block, size_t Length, String& Plain) {
    if (Length == 0 || Block[0] != 0x02) return false;
    const void* zero = std::memchr(Block + 1, 0, Length - 1);
    // At least 8 padding octets, all non-zero, before the separator.
    if (zero == nullptr || static_cast<const uint8_t*>(zero) - Block < 9) return false;
    const auto* start = static_cast<const uint8_t*>(zero) + 1;
    Plain.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(Block + Length - start));
    return true;
}

void Decrypt(TKX_RSACryptography& Rsa, TMode Mode, bool Steered, const uint8_t* Data, size_t Size) {
    static const TRSAEncryptionScheme schemes[] = {esPkcs1, esOaep, esPlain};
    Rsa.SetEncryptionScheme(schemes[Mode]);
    std::vector<uint8_t> cipher(Data, Data + Size);
    if (Steered) {
        cipher.clear();
        for (size_t offset = 0; offset < Size; offset += EncodedBlockLen) {
            const size_t length = std::min(EncodedBlockLen, Size - offset);
            const std::vector<uint8_t> block = RaiseBlock(Data + offset, length, PublicExponentHex);
            cipher.insert(cipher.end(), block.begin(), block.end());
        }
    }
    bool decrypted = true;
    try {
        Rsa.Decrypt(cipher.data(), static_cast<uint32_t>(cipher.size()));
    } catch (const vcl::Exception&) {
        decrypted = false;
    }
    // One steered block of exactly the encoded length: the PKCS #1 answer is known.
    if (Steered && Mode == mdPkcs1 && Size == EncodedBlockLen) {
        String expected;
        const bool valid = ExpectedPkcs1(Data, Size, expected);
        Require(decrypted == valid, "a PKCS #1 block decrypts exactly when it is well formed");
        if (valid) {
            TMemoryStream* out = Rsa.GetDecryptedData();
            Require(out->GetSize() == static_cast<int64_t>(expected.size()) &&
                        (expected.empty() || std::memcmp(out->GetMemory(), expected.data(), expected.size()) == 0),
                    "a PKCS #1 block decrypts to the octets after its separator");
        }
    }
}

void Verify(TKX_RSACryptography& Rsa, bool Steered, const uint8_t* Data, size_t Size) {
    const size_t signLength = std::min(Size, Steered ? EncodedBlockLen : CipherBlockLen);
    std::vector<uint8_t> signature(Data, Data + signLength);
    if (Steered) signature = RaiseBlock(Data, signLength, PrivateExponentHex);
    try {
        Rsa.VerifySignature(Data + signLength, static_cast<uint32_t>(Size - signLength), signature.data(),
                            static_cast<uint32_t>(signature.size()));
    } catch (const vcl::Exception&) {
        // Every refusal of a signature is an error of the kit.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1 || Size > 16 * EncodedBlockLen) return 0;
    TKX_RSACryptography rsa(nullptr);
    TKX_DigestSHA1 sha1(nullptr);
    rsa.AssignPublicKey(ModulusHex, PublicExponentHex);
    rsa.AssignPrivateKey(ModulusHex, PrivateExponentHex);
    rsa.SetEncryptingDigest(&sha1);

    const auto mode = static_cast<TMode>(Data[0] % mdCount);
    const bool steered = (Data[0] / mdCount) % 2 == 0;
    if (mode == mdVerify)
        Verify(rsa, steered, Data + 1, Size - 1);
    else
        Decrypt(rsa, mode, steered, Data + 1, Size - 1);
    return 0;
}
