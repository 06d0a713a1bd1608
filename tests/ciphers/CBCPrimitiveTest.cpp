// The chained CBC primitives keep the chaining value in each cipher's working form between blocks;
// whatever that form, they must give the bytes of the plain CBC loop over the block function, and
// leave the last ciphertext block as the vector. They read In and write Out, which is In itself or
// a buffer apart from it: both give the same bytes and the same vector.
#include <cstring>
#include <functional>

#include "CipherTestData.h"
#include "KXCryptos.h"

namespace {

using ChainedLoop = std::function<void(const uint8_t* extKey, const uint8_t* in, uint8_t* out, uint32_t count,
                                       uint8_t* vector)>;

struct ChainedCipher {
    const char* name;
    uint32_t keyByteLen;
    size_t extKeyByteLen;
    std::function<void(const uint8_t* key, uint8_t* extKey)> setup;
    std::function<void(const uint8_t* extKey, uint8_t* block)> encryptBlock;
    ChainedLoop cbcEncrypt;
    ChainedLoop cbcDecrypt = nullptr;  // where the primitive has its own
    uint32_t blockByteLen = 8;
};

std::vector<ChainedCipher> ChainedCiphers() {
    std::vector<ChainedCipher> ciphers = {
        {"DES", 8, kx::DESScheduleByteLen, [](const uint8_t* k, uint8_t* e) { kx::DESKeySetup(k, e); },
         [](const uint8_t* e, uint8_t* b) { kx::DESBlockCipher(e, b, true); }, kx::DESCBCEncrypt},
        {"triple DES", 24, 3 * kx::DESScheduleByteLen, [](const uint8_t* k, uint8_t* e) { kx::DESTripleKeySetup(k, e); },
         [](const uint8_t* e, uint8_t* b) { kx::DESTripleBlockCipher(e, b, true); }, kx::DESTripleCBCEncrypt},
        {"Blowfish", 16, sizeof(kx::BFExtendedKey), [](const uint8_t* k, uint8_t* e) { kx::BFKeySetup(k, 16, e); },
         kx::BFBlockEncrypt, kx::BFCBCEncrypt},
        {"CAST", 16, sizeof(kx::CASTExtendedKey), [](const uint8_t* k, uint8_t* e) { kx::CASTKeySetup(k, 16, e); },
         kx::CASTBlockEncrypt, kx::CASTCBCEncrypt},
        {"RC5", 16, sizeof(kx::RC5ExtendedKey), [](const uint8_t* k, uint8_t* e) { kx::RC5KeySetup(k, 16, 12, e); },
         kx::RC5BlockEncrypt, kx::RC5CBCEncrypt},
        {"RC2", 16, sizeof(kx::RC2ExtendedKey), [](const uint8_t* k, uint8_t* e) { kx::RC2KeySetup(k, 16, 128, e); },
         kx::RC2BlockEncrypt, kx::RC2CBCEncrypt},
        {"IDEA", 16, sizeof(kx::IdeaExtendedKey), kx::IdeaKeySetup, kx::IdeaBlockEncrypt, kx::IdeaCBCEncrypt,
         kx::IdeaCBCDecrypt},
        {"SAFER SK-128", 16, sizeof(kx::SaferExtendedKey),
         [](const uint8_t* k, uint8_t* e) { kx::SaferKeySetup(k, e, 10, true); }, kx::SaferBlockEncrypt,
         kx::SaferCBCEncrypt, kx::SaferCBCDecrypt},
        {"Skipjack", 10, sizeof(kx::SkipJackExtendedKey), kx::SkipJackKeySetup, kx::SkipJackBlockEncrypt,
         kx::SkipJackCBCEncrypt},
    };
    // Multiple DES with stage counts and masks that mix directions, and a key too short for a stage.
    for (const auto& [keyByteLen, mask] : {std::pair{16, 0b01u}, {40, 0b10110u}, {5, 0b1u}}) {
        const int32_t length = keyByteLen;
        const uint32_t m = mask;
        ciphers.push_back({"multiple DES", static_cast<uint32_t>(length),
                           std::max<size_t>(1, length / 8) * kx::DESScheduleByteLen,
                           [length](const uint8_t* k, uint8_t* e) { kx::DESExtKeySetup(k, length, e); },
                           [length, m](const uint8_t* e, uint8_t* b) { kx::DESExtBlockCipher(e, b, length, m, true); },
                           [length, m](const uint8_t* e, const uint8_t* i, uint8_t* o, uint32_t n, uint8_t* v) {
                               kx::DESExtCBCEncrypt(e, i, o, n, v, length, m);
                           }});
    }
    // AES on the path this processor selects (AESTest runs each path through the same calls).
    for (const uint32_t keyByteLen : {16u, 24u, 32u}) {
        ciphers.push_back({"AES", keyByteLen, sizeof(kx::AESExtendedKey),
                           [keyByteLen](const uint8_t* k, uint8_t* e) {
                               kx::AESKeySetup(k, static_cast<int32_t>(keyByteLen), e);
                           },
                           kx::AESBlockEncrypt, kx::AESCBCEncrypt, kx::AESCBCDecrypt, kx::AESBlockByteLen});
    }
    return ciphers;
}

// 9 and 37 blocks reach the instruction paths' groups of eight and the single blocks after them,
// 150 groups of 64 and decryption's pieces of 128 blocks.
constexpr uint32_t BlockCounts[] = {0, 1, 2, 9, 37, 150};

// Decryption, where the primitive has its own, takes the result back and leaves the same vector.
TEST(ChainedCBC, EqualsTheBlockByBlockLoopAndLeavesTheLastBlockAsVector) {
    RandomBytes random;
    for (const ChainedCipher& cipher : ChainedCiphers()) {
        const uint32_t B = cipher.blockByteLen;
        for (uint32_t count : BlockCounts) {
            SCOPED_TRACE(testing::Message() << cipher.name << ", " << cipher.keyByteLen << "-byte key, " << count << " blocks");
            const Bytes key = random(cipher.keyByteLen);
            Bytes extKey(cipher.extKeyByteLen);
            cipher.setup(key.data(), extKey.data());
            const Bytes plain = random(B * count);
            const Bytes vector = random(B);

            Bytes expected = plain, chain = vector;
            for (uint32_t n = 0; n < count; ++n) {
                uint8_t* block = expected.data() + B * n;
                for (uint32_t i = 0; i < B; ++i) block[i] ^= chain[i];
                cipher.encryptBlock(extKey.data(), block);
                std::memcpy(chain.data(), block, B);
            }

            Bytes data = plain, register_ = vector;
            cipher.cbcEncrypt(extKey.data(), data.data(), data.data(), count, register_.data());
            EXPECT_EQ(ToHex(data), ToHex(expected));
            EXPECT_EQ(ToHex(register_), ToHex(chain));
            if (!cipher.cbcDecrypt) continue;
            Bytes decryptRegister = vector;
            cipher.cbcDecrypt(extKey.data(), data.data(), data.data(), count, decryptRegister.data());
            EXPECT_EQ(ToHex(data), ToHex(plain));
            EXPECT_EQ(ToHex(decryptRegister), ToHex(chain));
        }
    }
}

// Both directions where the primitive has them; the output buffer starts with other bytes, so a
// loop that read back what it wrote, or read Out for In, would show.
TEST(ChainedCBC, FromOneBufferIntoAnotherEqualsInPlaceAndLeavesTheInput) {
    RandomBytes random(3602);
    for (const ChainedCipher& cipher : ChainedCiphers()) {
        const uint32_t B = cipher.blockByteLen;
        for (const auto& [direction, loop] : {std::pair{"encrypting", &cipher.cbcEncrypt}, {"decrypting", &cipher.cbcDecrypt}}) {
            if (!*loop) continue;
            for (uint32_t count : BlockCounts) {
                SCOPED_TRACE(testing::Message() << cipher.name << ", " << cipher.keyByteLen << "-byte key, " << direction
                                                << ", " << count << " blocks");
                const Bytes key = random(cipher.keyByteLen);
                Bytes extKey(cipher.extKeyByteLen);
                cipher.setup(key.data(), extKey.data());
                const Bytes input = random(B * count), vector = random(B);

                Bytes inPlace = input, inPlaceVector = vector;
                (*loop)(extKey.data(), inPlace.data(), inPlace.data(), count, inPlaceVector.data());
                Bytes in = input, out = random(B * count), outVector = vector;
                (*loop)(extKey.data(), in.data(), out.data(), count, outVector.data());
                EXPECT_EQ(ToHex(out), ToHex(inPlace));
                EXPECT_EQ(ToHex(outVector), ToHex(inPlaceVector));
                EXPECT_EQ(ToHex(in), ToHex(input));
            }
        }
    }
}

}  // namespace
