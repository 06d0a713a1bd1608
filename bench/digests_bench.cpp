// The nine digests over 1 MiB and over 64 bytes, the kit's primitives against Crypto++ and OpenSSL
// (which no longer has MD2), and Base64 encoding and decoding of 1 MiB against OpenSSL's block
// coder.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md2.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>
#include <openssl/evp.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/ripemd.h>
#include <openssl/sha.h>

#include <functional>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "KXCryptos.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Hash = std::function<void(const uint8_t* data, size_t size)>;

// A new hash object is built for every call, and the digest is computed in one shot. DoNotOptimize
// keeps the compiler from dropping the result.
template <class T>
Hash Cryptopp() {
    return [](const uint8_t* data, size_t size) {
        uint8_t digest[T::DIGESTSIZE];
        T().CalculateDigest(digest, data, size);
        benchmark::DoNotOptimize(digest);
    };
}

// N is the digest length of the one-shot function F, which writes its result into the stack buffer
// passed as its third argument.
template <size_t N, unsigned char* (*F)(const unsigned char*, size_t, unsigned char*)>
Hash OpenSSL() {
    return [](const uint8_t* data, size_t size) {
        unsigned char digest[N];
        F(data, size, digest);
        benchmark::DoNotOptimize(digest);
    };
}

// F takes the data and a 32-bit size and returns a value, which DoNotOptimize keeps. Sizes above 4
// GiB would not fit the cast, but the largest size here is 1 MiB.
template <auto F>
Hash Kit() {
    return [](const uint8_t* data, size_t size) { benchmark::DoNotOptimize(F(data, static_cast<uint32_t>(size))); };
}

// MD2's OpenSSL entry is null, so MD2 gets no OpenSSL row.
void RegisterDigests() {
    struct Entry {
        std::string name;
        Hash kit, cryptopp, openssl;
    };
    const std::vector<Entry> entries = {
        {"MD2", Kit<kx::ExtractDigestMD2>(), Cryptopp<CryptoPP::Weak::MD2>(), nullptr},
        {"MD4", Kit<kx::ExtractDigestMD4>(), Cryptopp<CryptoPP::Weak::MD4>(), OpenSSL<MD4_DIGEST_LENGTH, MD4>()},
        {"MD5", Kit<kx::ExtractDigestMD5>(), Cryptopp<CryptoPP::Weak::MD5>(), OpenSSL<MD5_DIGEST_LENGTH, MD5>()},
        {"SHA-1", Kit<kx::ExtractDigestSHA1>(), Cryptopp<CryptoPP::SHA1>(), OpenSSL<SHA_DIGEST_LENGTH, SHA1>()},
        {"RIPEMD-160", Kit<kx::ExtractDigestRIPEMD160>(), Cryptopp<CryptoPP::RIPEMD160>(),
         OpenSSL<RIPEMD160_DIGEST_LENGTH, RIPEMD160>()},
        {"SHA-224", Kit<kx::ExtractDigestSHA224>(), Cryptopp<CryptoPP::SHA224>(), OpenSSL<SHA224_DIGEST_LENGTH, SHA224>()},
        {"SHA-256", Kit<kx::ExtractDigestSHA256>(), Cryptopp<CryptoPP::SHA256>(), OpenSSL<SHA256_DIGEST_LENGTH, SHA256>()},
        {"SHA-384", Kit<kx::ExtractDigestSHA384>(), Cryptopp<CryptoPP::SHA384>(), OpenSSL<SHA384_DIGEST_LENGTH, SHA384>()},
        {"SHA-512", Kit<kx::ExtractDigestSHA512>(), Cryptopp<CryptoPP::SHA512>(), OpenSSL<SHA512_DIGEST_LENGTH, SHA512>()},
    };
    // Each size gets its own random buffer, shared by all of that size's rows. At 1 MiB the block
    // function dominates; at 64 bytes the per-call setup and finalisation weigh more. Names end in
    // "-1MiB" or "-64B".
    for (size_t size : {kxbench::MiB, size_t{64}}) {
        const auto data = std::make_shared<Bytes>(kxbench::RandomBytes(size, 0xD1));
        for (const Entry& e : entries) {
            const std::string algorithm = e.name + (size == kxbench::MiB ? "-1MiB" : "-64B");
            // The pairs are walked in order, kit, Crypto++, OpenSSL; empty hashes are skipped.
            for (const auto& [implementation, hash] : {std::pair{"kit", e.kit}, {"Crypto++", e.cryptopp}, {"OpenSSL", e.openssl}}) {
                if (!hash) continue;
                // Bytes per iteration is the input size, so both sizes report throughput over the
                // bytes hashed.
                kxbench::RegisterThroughput(algorithm, implementation, size, [hash, data] { hash(data->data(), data->size()); });
            }
        }
    }
}

// The text is encoded once, here, outside the timing, so the decode rows have valid Base64 to
// read. Encode output and decode output share one buffer.
void RegisterBase64() {
    const auto data = std::make_shared<Bytes>(kxbench::RandomBytes(kxbench::MiB, 0xB6));
    const uint32_t textSize = kx::Base64EncodedSize(static_cast<uint32_t>(data->size()));
    const auto text = std::make_shared<Bytes>(textSize + 1);  // EVP_EncodeBlock adds a terminating zero
    uint32_t written = 0;
    kx::Base64Encode(data->data(), static_cast<uint32_t>(data->size()), text->data(), textSize, written);
    const auto output = std::make_shared<Bytes>(textSize + 1);

    // All four rows report data->size(), the binary length, so encode and decode throughput count
    // the same 1 MiB.
    kxbench::RegisterThroughput("Base64-encode", "kit", data->size(), [data, output, textSize] {
        uint32_t size = 0;
        kx::Base64Encode(data->data(), static_cast<uint32_t>(data->size()), output->data(), textSize, size);
    });
    kxbench::RegisterThroughput("Base64-encode", "OpenSSL", data->size(), [data, output] {
        EVP_EncodeBlock(output->data(), data->data(), static_cast<int>(data->size()));
    });
    kxbench::RegisterThroughput("Base64-decode", "kit", data->size(), [text, output, textSize] {
        uint32_t size = 0;
        // textSize is passed as the output capacity; it is larger than the decoded length.
        kx::Base64Decode(text->data(), textSize, output->data(), textSize, size);
    });
    kxbench::RegisterThroughput("Base64-decode", "OpenSSL", data->size(), [text, output, textSize] {
        EVP_DecodeBlock(output->data(), text->data(), static_cast<int>(textSize));
    });
}

}  // namespace

void RegisterDigestBenchmarks() {
    RegisterDigests();
    RegisterBase64();
}
