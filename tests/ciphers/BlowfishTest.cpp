// Blowfish primitives: the published ECB and variable-key-length vectors, the unkeyed table and
// agreement with Crypto++ (keys of 1 to 56 bytes) and OpenSSL (57 to 72 bytes).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <cryptopp/blowfish.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <memory>

#include "Blowfish.h"
#include "CipherTestData.h"

using namespace kx;

namespace {

// Built on the heap: the expanded key is too large to pass around by value comfortably.
std::unique_ptr<BFExtendedKey> ExpandKey(const Bytes& key) {
    auto extKey = std::make_unique<BFExtendedKey>();
    BFKeySetup(key.data(), static_cast<int32_t>(key.size()), extKey.get());
    return extKey;
}

// The block is taken by value, so the caller's bytes stay as they were and the result is the
// encrypted copy.
Bytes Encrypt(const BFExtendedKey& extKey, Bytes block) {
    BFBlockEncrypt(&extKey, block.data());
    return block;
}

Bytes Decrypt(const BFExtendedKey& extKey, Bytes block) {
    BFBlockDecrypt(&extKey, block.data());
    return block;
}

Bytes CryptoPPEncrypt(const Bytes& key, const Bytes& plain) {
    CryptoPP::Blowfish::Encryption oracle;
    // Crypto++ admits keys from 4 bytes; its unchecked setup takes the shorter ones too.
    oracle.UncheckedSetKey(key.data(), static_cast<unsigned>(key.size()),
                           CryptoPP::g_nullNameValuePairs);
    // ProcessBlock writes one 8-byte block from plain into this buffer.
    Bytes cipher(8);
    oracle.ProcessBlock(plain.data(), cipher.data());
    return cipher;
}

Bytes OpenSSLEncrypt(const Bytes& key, const Bytes& plain) {
    BF_KEY oracle;
    // The OpenSSL side serves the key lengths 57 to 72 in the agreement test below.
    BF_set_key(&oracle, static_cast<int>(key.size()), key.data());
    Bytes cipher(8);
    BF_ecb_encrypt(plain.data(), cipher.data(), &oracle, BF_ENCRYPT);
    return cipher;
}

}  // namespace

TEST(BlowfishKnownAnswer, EightByteKeyVectors) {
    const auto vectors = ReadVectors("ciphers/blowfish_vectors.txt", "ECB");
    // The count pins the section of the vector file, so a file cut short or a section misnamed
    // fails here instead of passing with fewer checks.
    ASSERT_EQ(vectors.size(), 34u);
    for (const auto& v : vectors) {
        const auto extKey = ExpandKey(v.Hex("Key"));
        EXPECT_EQ(ToHex(Encrypt(*extKey, v.Hex("In"))), v["Out"]) << v.where;
        EXPECT_EQ(ToHex(Decrypt(*extKey, v.Hex("Out"))), v["In"]) << v.where;
    }
}

TEST(BlowfishKnownAnswer, VariableKeyLengthVectors) {
    const auto vectors = ReadVectors("ciphers/blowfish_vectors.txt", "SET_KEY");
    ASSERT_EQ(vectors.size(), 24u);
    const Bytes plain = FromHex("FEDCBA9876543210");
    for (const auto& v : vectors) {
        const Bytes key = v.Hex("Key");
        // KeyLength cross-checks the hex parse, so a key mistyped in the file shows as a length
        // mismatch.
        ASSERT_EQ(key.size(), static_cast<size_t>(v.Number("KeyLength")));
        EXPECT_EQ(ToHex(Encrypt(*ExpandKey(key), plain)), v["Out"]) << v.where;
    }
}

TEST(BlowfishExpansion, EmptyKeyLeavesTheInitialTableAndStillEncrypts) {
    const auto extKey = ExpandKey(Bytes{});
    const auto* bytes = reinterpret_cast<const uint8_t*>(extKey.get());
    // Offsets into the expanded key: the 18 P words fill bytes 0 to 71, so S0 starts at 72, and
    // S3[255] sits at 72 + 4096 - 4 = 4164.
    EXPECT_EQ(ToHex(Bytes(bytes, bytes + 4)), "886A3F24");            // P[0]
    EXPECT_EQ(ToHex(Bytes(bytes + 72, bytes + 76)), "A60B31D1");      // S0[0]
    EXPECT_EQ(ToHex(Bytes(bytes + 4164, bytes + 4168)), "E672C33A");  // S3[255]
    const Bytes plain = FromHex("0123456789ABCDEF");
    const Bytes cipher = Encrypt(*extKey, plain);
    // The unkeyed tables must still scramble the block and decrypt back.
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(Decrypt(*extKey, cipher), plain);
}

TEST(BlowfishExpansion, KeysLongerThan72BytesAreCut) {
    RandomBytes random(61);
    const Bytes key = random(100), plain = random(8);
    // Only the first 72 of the 100 bytes may count, so both expansions encrypt the same.
    EXPECT_EQ(Encrypt(*ExpandKey(key), plain),
              Encrypt(*ExpandKey(Bytes(key.begin(), key.begin() + 72)), plain));
}

TEST(BlowfishOracle, AgreesWithCryptoPPAndOpenSSLForEveryKeyLength) {
    RandomBytes random(62);
    // Each of the 72 lengths gets three random keys and blocks, 216 in all.
    for (int keyLen = 1; keyLen <= 72; ++keyLen)
        for (int trial = 0; trial < 3; ++trial) {
            const Bytes key = random(keyLen), plain = random(8);
            // Crypto++ checks lengths up to 56 bytes and OpenSSL the rest.
            const Bytes expected =
                keyLen <= 56 ? CryptoPPEncrypt(key, plain) : OpenSSLEncrypt(key, plain);
            const auto extKey = ExpandKey(key);
            EXPECT_EQ(Encrypt(*extKey, plain), expected) << keyLen;
            // Decrypting the oracle's ciphertext closes the round trip.
            EXPECT_EQ(Decrypt(*extKey, expected), plain) << keyLen;
        }
}
