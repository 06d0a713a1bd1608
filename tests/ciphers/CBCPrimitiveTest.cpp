// The chained CBC primitives keep the chaining value in each cipher's working form between blocks;
// whatever that form, they must give the bytes of the plain CBC loop over the block function, and
// leave the last ciphertext block as the vector.
#include <cstring>
#include <functional>

#include "CipherTestData.h"
#include "KXCryptos.h"

namespace {

struct ChainedCipher {
    const char* name;
    uint32_t keyByteLen;
    size_t extKeyByteLen;
    std::function<void(const uint8_t* key, uint8_t* extKey)> setup;
    std::function<void(const uint8_t* extKey, uint8_t* block)> encryptBlock;
    std::function<void(const uint8_t* extKey, uint8_t* data, uint32_t count, uint8_t* vector)> cbcEncrypt;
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
    };
    // Multiple DES with stage counts and masks that mix directions, and a key too short for a stage.
    for (const auto& [keyByteLen, mask] : {std::pair{16, 0b01u}, {40, 0b10110u}, {5, 0b1u}}) {
        const int32_t length = keyByteLen;
        const uint32_t m = mask;
        ciphers.push_back({"multiple DES", static_cast<uint32_t>(length),
                           std::max<size_t>(1, length / 8) * kx::DESScheduleByteLen,
                           [length](const uint8_t* k, uint8_t* e) { kx::DESExtKeySetup(k, length, e); },
                           [length, m](const uint8_t* e, uint8_t* b) { kx::DESExtBlockCipher(e, b, length, m, true); },
                           [length, m](const uint8_t* e, uint8_t* d, uint32_t n, uint8_t* v) {
                               kx::DESExtCBCEncrypt(e, d, n, v, length, m);
                           }});
    }
    return ciphers;
}

TEST(ChainedCBC, EqualsTheBlockByBlockLoopAndLeavesTheLastBlockAsVector) {
    RandomBytes random;
    for (const ChainedCipher& cipher : ChainedCiphers()) {
        for (uint32_t count : {0u, 1u, 2u, 37u}) {
            SCOPED_TRACE(testing::Message() << cipher.name << ", " << cipher.keyByteLen << "-byte key, " << count << " blocks");
            const Bytes key = random(cipher.keyByteLen);
            Bytes extKey(cipher.extKeyByteLen);
            cipher.setup(key.data(), extKey.data());
            const Bytes plain = random(8 * count);
            const Bytes vector = random(8);

            Bytes expected = plain, chain = vector;
            for (uint32_t n = 0; n < count; ++n) {
                uint8_t* block = expected.data() + 8 * n;
                for (int i = 0; i < 8; ++i) block[i] ^= chain[i];
                cipher.encryptBlock(extKey.data(), block);
                std::memcpy(chain.data(), block, 8);
            }

            Bytes data = plain, register_ = vector;
            cipher.cbcEncrypt(extKey.data(), data.data(), count, register_.data());
            EXPECT_EQ(ToHex(data), ToHex(expected));
            EXPECT_EQ(ToHex(register_), ToHex(chain));
        }
    }
}

}  // namespace
