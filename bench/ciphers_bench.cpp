// The ten ciphers over 1 MiB, ECB and CBC: the kit's primitives driven block by block (or by their
// own run of blocks, CBC loop or ECB run, where they have one), the kit's
// components through Encrypt, Crypto++ through its mode objects and, for the ciphers it still
// has, OpenSSL's low-level functions. RC4 is a stream cipher and has one row without a mode. AES
// (128- and 256-bit keys) runs through the primitives' multi-block calls, CBC decryption too, and
// OpenSSL's through its EVP interface, which is where its AES instructions are.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/arc4.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc2.h>
#include <cryptopp/rc5.h>
#include <cryptopp/safer.h>
#include <cryptopp/skipjack.h>
#include <openssl/blowfish.h>
#include <openssl/cast.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/rc2.h>
#include <openssl/rc4.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "KXCryptoComp.h"
#include "KXCryptos.h"
#include "KXUtils.h"

namespace {

using Bytes = std::vector<uint8_t>;
using BlockFunction = void (*)(const void* extKey, void* block);
using CBCFunction = void (*)(const void* extKey, const void* in, void* out, uint32_t blockCount, void* vector);
using ECBFunction = void (*)(const void* extKey, const void* in, void* out, uint32_t blockCount);

// Built once on first call and never changed. Each benchmark copies it into a buffer of its own
// and encrypts that buffer in place, pass after pass, so later passes work on earlier ciphertext.
// The size stays 1 MiB and the start is the same for every implementation.
const Bytes& Plaintext() {
    static const Bytes data = kxbench::RandomBytes(kxbench::MiB, 0xC1);
    return data;
}

// Thirty-two bytes, enough for AES-256. Each cipher takes the prefix it needs: 8 bytes for DES, 10
// for Skipjack, 16 for most, 32 for AES-256.
const Bytes& Key() {
    static const Bytes key = kxbench::RandomBytes(32, 0xC2);
    return key;
}

// One block of the widest cipher; the 8-byte ciphers take its first half.
const uint8_t InitVector[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The kit's side of one block cipher: its expanded key, its block function and a component keyed
// with the same key.
struct KitBlockCipher {
    std::string name;
    // The number of bytes of Key() the cipher uses; the component's hex key is made from the same
    // prefix.
    uint32_t keyLength;
    // Sized by MakeKit and filled by the cipher's key setup. It is empty for AES and RC4, whose
    // rows never call KitPass.
    Bytes extKey;
    BlockFunction encrypt;
    // Creates the component as a child of the given owner; KitComponent calls it once per row, at
    // registration.
    std::function<kx::TKX_SymmCryptography*(vcl::TComponent*)> makeComponent;
    CBCFunction cbcEncrypt = nullptr;  // the cipher's chained CBC loop, where it has one
    ECBFunction ecbEncrypt = nullptr;  // its run of independent blocks, where it has one
};

// One mode pass over the buffer with the kit's block function, as an application of the
// primitives would write it: the chaining value is XORed a word at a time, so the block function
// reads words that were written whole.
void KitPass(const KitBlockCipher& c, Bytes& buffer, bool chained) {
    // ECB with a run function: one call over the whole buffer, in place, with 1 MiB / 8 = 131072
    // blocks.
    if (!chained && c.ecbEncrypt) {
        c.ecbEncrypt(c.extKey.data(), buffer.data(), buffer.data(), static_cast<uint32_t>(buffer.size() / 8));
        return;
    }
    // A fresh copy of the first 8 bytes of InitVector on every pass, so each pass starts the chain
    // from the same value whatever the loop leaves in the vector.
    if (chained && c.cbcEncrypt) {
        uint8_t vector[8];
        std::memcpy(vector, InitVector, 8);
        c.cbcEncrypt(c.extKey.data(), buffer.data(), buffer.data(), static_cast<uint32_t>(buffer.size() / 8), vector);
        return;
    }
    // The fallback for ciphers without a run or loop of their own. `previous` is read only when
    // chained.
    uint64_t previous;
    std::memcpy(&previous, InitVector, 8);
    // The test stops before any trailing partial block; 1 MiB is a whole number of 8-byte blocks,
    // so none is left over.
    for (size_t offset = 0; offset + 8 <= buffer.size(); offset += 8) {
        uint8_t* block = buffer.data() + offset;
        if (chained) {
            uint64_t word;
            std::memcpy(&word, block, 8);
            word ^= previous;
            std::memcpy(block, &word, 8);
        }
        c.encrypt(c.extKey.data(), block);
        // The ciphertext just written becomes the next block's chaining value.
        if (chained) std::memcpy(&previous, block, 8);
    }
}

// A keyed component that works on its own copy of the plaintext; the result goes to its
// EncryptedData stream, as by default.
struct KitComponent {
    // Declared before `cipher`, so it is built before the initializer of `cipher` takes its
    // address.
    vcl::TComponent owner{nullptr};
    kx::TKX_SymmCryptography* cipher;
    // The component's own copy, so its passes do not disturb the buffer of the primitive's row.
    Bytes buffer = Plaintext();

    // Keying, IV and mode happen here, at registration, so none of it is timed. The whole 16-byte
    // InitVector is handed over, even to 8-byte ciphers.
    KitComponent(const KitBlockCipher& c, kx::TCipherMode mode) : cipher(c.makeComponent(&owner)) {
        cipher->SetName("Cipher1");
        cipher->SetKeyHexStr(kx::BytesToHexStr(Key().data(), c.keyLength, false));
        cipher->SetInitVector(InitVector, sizeof InitVector);
        cipher->SetCipherMode(mode);
    }
    void pass() { cipher->Encrypt(buffer.data(), static_cast<uint32_t>(buffer.size())); }
};

// The buffer and the cipher description are held by shared pointers, so the registered callables
// keep them alive after this function returns. The component is built now, outside the timing.
void RegisterKit(const std::string& algorithm, const KitBlockCipher& c, bool chained) {
    auto buffer = std::make_shared<Bytes>(Plaintext());
    auto cipher = std::make_shared<KitBlockCipher>(c);
    kxbench::RegisterThroughput(algorithm, "kit", kxbench::MiB, [cipher, buffer, chained] { KitPass(*cipher, *buffer, chained); });
    auto component = std::make_shared<KitComponent>(c, chained ? kx::cmCBC : kx::cmECB);
    kxbench::RegisterThroughput(algorithm, "kit:component", kxbench::MiB, [component] { component->pass(); });
}

// The mode object is built inside the timed pass, so its setup is counted. It wraps the already
// keyed cipher, and in CBC it restarts from InitVector on every pass.
void RegisterCryptopp(const std::string& algorithm, std::shared_ptr<CryptoPP::BlockCipher> cipher, bool chained) {
    auto buffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "Crypto++", kxbench::MiB, [cipher, buffer, chained] {
        if (chained) {
            CryptoPP::CBC_Mode_ExternalCipher::Encryption mode(*cipher, InitVector);
            mode.ProcessData(buffer->data(), buffer->data(), buffer->size());
        } else {
            CryptoPP::ECB_Mode_ExternalCipher::Encryption mode(*cipher);
            mode.ProcessData(buffer->data(), buffer->data(), buffer->size());
        }
    });
}

// OpenSSL's ECB entry points take one block at a time; its CBC entry points the whole buffer.
void RegisterOpenSSL(const std::string& algorithm, std::function<void(uint8_t* block)> ecbBlock,
                     std::function<void(uint8_t* data, size_t size)> cbc, bool chained) {
    // Only the 8-byte ciphers come here, so the ECB loop steps 8 bytes at a time. 1 MiB / 8 gives
    // 131072 calls of `ecbBlock` per pass.
    auto buffer = std::make_shared<Bytes>(Plaintext());
    if (chained) {
        kxbench::RegisterThroughput(algorithm, "OpenSSL", kxbench::MiB, [cbc, buffer] { cbc(buffer->data(), buffer->size()); });
    } else {
        kxbench::RegisterThroughput(algorithm, "OpenSSL", kxbench::MiB, [ecbBlock, buffer] {
            for (size_t offset = 0; offset < buffer->size(); offset += 8) ecbBlock(buffer->data() + offset);
        });
    }
}

// Extra constructor arguments are passed through after the key: RC2's effective key bits (128),
// RC5's rounds (12), SAFER-SK's rounds (6).
template <class T, class... Extra>
std::shared_ptr<CryptoPP::BlockCipher> CryptoppCipher(uint32_t keyLength, Extra... extra) {
    return std::make_shared<typename T::Encryption>(Key().data(), keyLength, extra...);
}

// Allocates `extKeySize` zero bytes, then lets `setup` expand the first bytes of Key() into them.
// Setup takes (key, extended key), which lets DES, IDEA and Skipjack pass their setup functions
// directly.
template <class Setup>
KitBlockCipher MakeKit(const std::string& name, uint32_t keyLength, size_t extKeySize, Setup setup, BlockFunction encrypt,
                       std::function<kx::TKX_SymmCryptography*(vcl::TComponent*)> makeComponent,
                       CBCFunction cbcEncrypt = nullptr, ECBFunction ecbEncrypt = nullptr) {
    KitBlockCipher c{name, keyLength, Bytes(extKeySize), encrypt, std::move(makeComponent), cbcEncrypt, ecbEncrypt};
    setup(Key().data(), c.extKey.data());
    return c;
}

void RegisterBlockCiphers() {
    // The OpenSSL key schedules are made once here, and their shared pointers are captured by the
    // lambdas below. The DES key is the first 8 bytes of Key(); the unchecked setter skips
    // OpenSSL's parity and weak-key checks.
    const auto des = std::make_shared<DES_key_schedule>();
    DES_cblock desKey;
    std::memcpy(desKey, Key().data(), sizeof desKey);
    DES_set_key_unchecked(&desKey, des.get());
    const auto bf = std::make_shared<BF_KEY>();
    // Blowfish, CAST and RC2 take 16 key bytes, like the kit and Crypto++. RC2 also gets 128
    // effective bits, matching the 128 given to the other two.
    BF_set_key(bf.get(), 16, Key().data());
    const auto cast = std::make_shared<CAST_KEY>();
    CAST_set_key(cast.get(), 16, Key().data());
    const auto rc2 = std::make_shared<RC2_KEY>();
    RC2_set_key(rc2.get(), 16, Key().data(), 128);

    // One cipher's three implementations. Empty OpenSSL callables mean that cipher gets no OpenSSL
    // row.
    struct Entry {
        KitBlockCipher kit;
        std::shared_ptr<CryptoPP::BlockCipher> cryptopp;
        std::function<void(uint8_t*)> sslEcb;
        std::function<void(uint8_t*, size_t)> sslCbc;
    };
    std::vector<Entry> entries;
    // DES has both a CBC loop and an ECB run, so KitPass never falls back to single blocks for it.
    entries.push_back({MakeKit("DES", 8, kx::DESScheduleByteLen, kx::DESKeySetup,
                               [](const void* k, void* b) { kx::DESBlockCipher(k, b, true); },
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* {
                                   auto* c = new kx::TKX_DESCryptography(o);
                                   c->SetCipherQuant(1);  // single DES, as the primitive and the peers
                                   return c;
                               },
                               kx::DESCBCEncrypt,
                               [](const void* k, const void* in, void* out, uint32_t n) { kx::DESECBCipher(k, in, out, n, true); }),
                       CryptoppCipher<CryptoPP::DES>(8),
                       [des](uint8_t* b) {
                           DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(b), reinterpret_cast<DES_cblock*>(b), des.get(), DES_ENCRYPT);
                       },
                       [des](uint8_t* d, size_t n) {
                           // The IV is copied on every call, because DES_ncbc_encrypt writes the
                           // last ciphertext block back into it; without the copy, later passes
                           // would continue the previous chain.
                           DES_cblock iv;
                           std::memcpy(iv, InitVector, 8);
                           DES_ncbc_encrypt(d, d, static_cast<long>(n), des.get(), &iv, DES_ENCRYPT);
                       }});
    // Blowfish has a CBC loop but no ECB run, so its ECB row goes block by block through
    // BFBlockEncrypt.
    entries.push_back({MakeKit("Blowfish", 16, sizeof(kx::BFExtendedKey),
                               [](const void* k, void* e) { kx::BFKeySetup(k, 16, e); }, kx::BFBlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_BFCryptography(o); },
                               kx::BFCBCEncrypt),
                       CryptoppCipher<CryptoPP::Blowfish>(16),
                       [bf](uint8_t* b) { BF_ecb_encrypt(b, b, bf.get(), BF_ENCRYPT); },
                       [bf](uint8_t* d, size_t n) {
                           uint8_t iv[8];
                           std::memcpy(iv, InitVector, 8);
                           BF_cbc_encrypt(d, d, static_cast<long>(n), bf.get(), iv, BF_ENCRYPT);
                       }});
    // CAST, like Blowfish, has only a CBC loop; ECB goes block by block.
    entries.push_back({MakeKit("CAST", 16, sizeof(kx::CASTExtendedKey),
                               [](const void* k, void* e) { kx::CASTKeySetup(k, 16, e); }, kx::CASTBlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_CASTCryptography(o); },
                               kx::CASTCBCEncrypt),
                       CryptoppCipher<CryptoPP::CAST128>(16),
                       [cast](uint8_t* b) { CAST_ecb_encrypt(b, b, cast.get(), CAST_ENCRYPT); },
                       [cast](uint8_t* d, size_t n) {
                           uint8_t iv[8];
                           std::memcpy(iv, InitVector, 8);
                           CAST_cbc_encrypt(d, d, static_cast<long>(n), cast.get(), iv, CAST_ENCRYPT);
                       }});
    // RC2's CBC loop is used for CBC; ECB goes block by block.
    entries.push_back({MakeKit("RC2", 16, sizeof(kx::RC2ExtendedKey),
                               [](const void* k, void* e) { kx::RC2KeySetup(k, 16, 128, e); }, kx::RC2BlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_RC2Cryptography(o); },
                               kx::RC2CBCEncrypt),
                       CryptoppCipher<CryptoPP::RC2>(16, 128),
                       [rc2](uint8_t* b) { RC2_ecb_encrypt(b, b, rc2.get(), RC2_ENCRYPT); },
                       [rc2](uint8_t* d, size_t n) {
                           uint8_t iv[8];
                           std::memcpy(iv, InitVector, 8);
                           RC2_cbc_encrypt(d, d, static_cast<long>(n), rc2.get(), iv, RC2_ENCRYPT);
                       }});
    // OpenSSL no longer has the next four.
    entries.push_back({MakeKit("RC5", 16, sizeof(kx::RC5ExtendedKey),
                               [](const void* k, void* e) { kx::RC5KeySetup(k, 16, 12, e); }, kx::RC5BlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_RC5Cryptography(o); },
                               kx::RC5CBCEncrypt, kx::RC5ECBEncrypt),
                       CryptoppCipher<CryptoPP::RC5>(16, 12), nullptr, nullptr});
    // IDEA's key setup already has the (key, extended key) shape and is passed as it is.
    entries.push_back({MakeKit("IDEA", 16, sizeof(kx::IdeaExtendedKey), kx::IdeaKeySetup, kx::IdeaBlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_IDEACryptography(o); },
                               kx::IdeaCBCEncrypt, kx::IdeaECBEncrypt),
                       CryptoppCipher<CryptoPP::IDEA>(16), nullptr, nullptr});
    // Six rounds, the same count given to Crypto++'s SAFER_SK.
    entries.push_back({MakeKit("SAFER-SK128", 16, sizeof(kx::SaferExtendedKey),
                               [](const void* k, void* e) { kx::SaferKeySetup(k, e, 6, true); }, kx::SaferBlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_SaferCryptography(o); },
                               kx::SaferCBCEncrypt, kx::SaferECBEncrypt),
                       CryptoppCipher<CryptoPP::SAFER_SK>(16, 6), nullptr, nullptr});
    // Skipjack takes a 10-byte key, and has a CBC loop but no ECB run.
    entries.push_back({MakeKit("Skipjack", 10, sizeof(kx::SkipJackExtendedKey), kx::SkipJackKeySetup, kx::SkipJackBlockEncrypt,
                               [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_SkipJackCryptography(o); },
                               kx::SkipJackCBCEncrypt),
                       CryptoppCipher<CryptoPP::SKIPJACK>(10), nullptr, nullptr});

    // Each cipher registers ECB before CBC, under names such as "DES-ECB" and "DES-CBC". Each name
    // gets two kit rows, one Crypto++ row and, where present, one OpenSSL row.
    for (const Entry& e : entries) {
        for (bool chained : {false, true}) {
            const std::string algorithm = e.kit.name + (chained ? "-CBC" : "-ECB");
            RegisterKit(algorithm, e.kit, chained);
            RegisterCryptopp(algorithm, e.cryptopp, chained);
            // RC5, IDEA, SAFER-SK128 and Skipjack carry empty OpenSSL callables and get no OpenSSL
            // row.
            if (e.sslEcb) RegisterOpenSSL(algorithm, e.sslEcb, e.sslCbc, chained);
        }
    }
}

// CBC decryption, whose blocks are independent unlike encryption's, has a row of its own for the
// primitive and both peers.
void RegisterAESCBCDecrypt(uint32_t keyLength, const std::shared_ptr<kx::AESExtendedKey>& extKey, const EVP_CIPHER* sslCipher) {
    // For example, keyLength 32 gives "AES-256-CBC-decrypt".
    const std::string algorithm = "AES-" + std::to_string(8 * keyLength) + "-CBC-decrypt";
    // Decrypted in place, pass after pass, so each pass decrypts the previous pass's output. The
    // work per pass is the same whatever the bytes.
    auto kitBuffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "kit", kxbench::MiB, [extKey, kitBuffer] {
        uint8_t vector[16];
        std::memcpy(vector, InitVector, sizeof vector);
        // 1 MiB / 16 = 65536 blocks. The vector is copied from InitVector on each pass, so every
        // pass starts the chain over.
        kx::AESCBCDecrypt(extKey.get(), kitBuffer->data(), kitBuffer->data(),
                          static_cast<uint32_t>(kitBuffer->size() / kx::AESBlockByteLen), vector);
    });
    // Keyed once, outside the timing; Resynchronize then resets the chaining value to InitVector
    // before each pass.
    auto cryptopp = std::make_shared<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(Key().data(), keyLength, InitVector);
    auto cryptoppBuffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "Crypto++", kxbench::MiB, [cryptopp, cryptoppBuffer] {
        cryptopp->Resynchronize(InitVector);
        cryptopp->ProcessData(cryptoppBuffer->data(), cryptoppBuffer->data(), cryptoppBuffer->size());
    });
    // The context is freed by EVP_CIPHER_CTX_free when the last lambda holding it goes away.
    const std::shared_ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(context.get(), sslCipher, nullptr, Key().data(), InitVector);
    // With padding on, an EVP decryption holds back the last block for the final call. Turned off,
    // the update call puts out all 65536 blocks, and no final call is needed.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    auto sslBuffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "OpenSSL", kxbench::MiB, [context, sslBuffer] {
        // The count of bytes written is ignored.
        int written = 0;
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, nullptr, InitVector);  // the chain restarts
        EVP_DecryptUpdate(context.get(), sslBuffer->data(), &written, sslBuffer->data(), static_cast<int>(sslBuffer->size()));
    });
}

// One expanded key per key length, made once and shared by that length's ECB, CBC and CBC-decrypt
// rows.
void RegisterAES() {
    for (const uint32_t keyLength : {16u, 32u}) {
        const auto extKey = std::make_shared<kx::AESExtendedKey>();
        kx::AESKeySetup(Key().data(), static_cast<int32_t>(keyLength), extKey.get());
        // Indexed by `chained`: false picks the ECB cipher (0), true the CBC cipher (1).
        const EVP_CIPHER* sslCiphers[2] = {keyLength == 16 ? EVP_aes_128_ecb() : EVP_aes_256_ecb(),
                                           keyLength == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc()};
        for (bool chained : {false, true}) {
            const std::string algorithm = "AES-" + std::to_string(8 * keyLength) + (chained ? "-CBC" : "-ECB");
            auto kitBuffer = std::make_shared<Bytes>(Plaintext());
            // The kit's multi-block calls do the whole buffer in one call. The ECB call takes a
            // single buffer and works in place.
            kxbench::RegisterThroughput(algorithm, "kit", kxbench::MiB, [extKey, kitBuffer, chained] {
                const auto blocks = static_cast<uint32_t>(kitBuffer->size() / kx::AESBlockByteLen);
                uint8_t vector[16];
                std::memcpy(vector, InitVector, sizeof vector);
                if (chained)
                    kx::AESCBCEncrypt(extKey.get(), kitBuffer->data(), kitBuffer->data(), blocks, vector);
                else
                    kx::AESECBEncrypt(extKey.get(), kitBuffer->data(), blocks);
            });
            // Only the key length and makeComponent matter here: KitComponent reads nothing else,
            // and KitPass is never called with this value.
            KitBlockCipher c{"AES", keyLength, {}, nullptr,
                             [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_AESCryptography(o); }};
            auto component = std::make_shared<KitComponent>(c, chained ? kx::cmCBC : kx::cmECB);
            kxbench::RegisterThroughput(algorithm, "kit:component", kxbench::MiB, [component] { component->pass(); });
            // Crypto++ gets a 16- or 32-byte key and, in CBC, all 16 bytes of InitVector.
            RegisterCryptopp(algorithm, CryptoppCipher<CryptoPP::AES>(keyLength), chained);

            const std::shared_ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
            // Cipher and key are set once here. Each pass only resets the IV, so key expansion
            // stays out of the timing.
            EVP_EncryptInit_ex(context.get(), sslCiphers[chained], nullptr, Key().data(), InitVector);
            EVP_CIPHER_CTX_set_padding(context.get(), 0);
            auto sslBuffer = std::make_shared<Bytes>(Plaintext());
            kxbench::RegisterThroughput(algorithm, "OpenSSL", kxbench::MiB, [context, sslBuffer] {
                int written = 0;
                EVP_EncryptInit_ex(context.get(), nullptr, nullptr, nullptr, InitVector);  // the chain restarts
                EVP_EncryptUpdate(context.get(), sslBuffer->data(), &written, sslBuffer->data(),
                                  static_cast<int>(sslBuffer->size()));
            });
        }
        // The decrypt row reuses this length's expanded key and OpenSSL's CBC cipher.
        RegisterAESCBCDecrypt(keyLength, extKey, sslCiphers[1]);
    }
}

// RC4's state moves on with each byte. Each implementation keeps its own state across passes, so
// every pass continues that implementation's keystream instead of restarting it.
void RegisterRC4() {
    const std::string algorithm = "RC4";
    auto state = std::make_shared<kx::RC4ExtendedKey>();
    kx::RC4KeySetup(Key().data(), 16, state.get());
    auto kitBuffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "kit", kxbench::MiB, [state, kitBuffer] {
        // The length is passed as a 32-bit signed count; 1 MiB fits.
        kx::RC4BlockCipher(state.get(), kitBuffer->data(), static_cast<int32_t>(kitBuffer->size()));
    });
    // RC4 has no mode; cmECB fills the KitComponent parameter.
    KitBlockCipher c{"RC4", 16, {}, nullptr,
                     [](vcl::TComponent* o) -> kx::TKX_SymmCryptography* { return new kx::TKX_RC4Cryptography(o); }};
    auto component = std::make_shared<KitComponent>(c, kx::cmECB);
    kxbench::RegisterThroughput(algorithm, "kit:component", kxbench::MiB, [component] { component->pass(); });

    // The Weak namespace is reachable because of the define at the top of the file.
    auto arc4 = std::make_shared<CryptoPP::Weak::ARC4>(Key().data(), 16);
    auto cryptoppBuffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "Crypto++", kxbench::MiB, [arc4, cryptoppBuffer] {
        arc4->ProcessData(cryptoppBuffer->data(), cryptoppBuffer->data(), cryptoppBuffer->size());
    });

    auto sslKey = std::make_shared<RC4_KEY>();
    RC4_set_key(sslKey.get(), 16, Key().data());
    auto sslBuffer = std::make_shared<Bytes>(Plaintext());
    kxbench::RegisterThroughput(algorithm, "OpenSSL", kxbench::MiB, [sslKey, sslBuffer] {
        // OpenSSL's RC4 takes the length before the input and output pointers.
        RC4(sslKey.get(), sslBuffer->size(), sslBuffer->data(), sslBuffer->data());
    });
}

}  // namespace

// Block ciphers first, then AES, then RC4; rows are registered in this order.
void RegisterCipherBenchmarks() {
    RegisterBlockCiphers();
    RegisterAES();
    RegisterRC4();
}
