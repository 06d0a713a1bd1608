// AES: the portable path's S-box circuits on every byte against the definition; the FIPS 197 and
// SP 800-38A known answers on each path (the portable one and, where the processor has them, the
// AES instructions and VAES) through the primitives and through the component in all four modes;
// every path against the portable one and OpenSSL against the component on random keys, data and
// lengths; the key lengths and the expanded key's layout.
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "AESCryptography.h"
#include "AESPaths.h"
#include "CipherTestData.h"
#include "TestErrors.h"

using namespace kx;

namespace {

struct NamedPath {
    const char* name;
    const detail::TAESPath* path;
};

std::vector<NamedPath> Paths() {
    std::vector<NamedPath> paths{{"portable", &detail::AESPortablePath()}};
    if (const detail::TAESPath* instructions = detail::AESInstructionPath())
        paths.push_back({"instructions", instructions});
    if (const detail::TAESPath* vector = detail::AESVectorPath()) paths.push_back({"VAES", vector});
    return paths;
}

// Routes every AES call through one path while it lives.
class UsePath {
public:
    explicit UsePath(const NamedPath& path) : FPrevious(detail::SelectAESPath(*path.path)) {}
    ~UsePath() { detail::SelectAESPath(FPrevious); }
    UsePath(const UsePath&) = delete;
    UsePath& operator=(const UsePath&) = delete;

private:
    const detail::TAESPath& FPrevious;
};

AESExtendedKey Expand(const Bytes& key) {
    AESExtendedKey extKey{};
    EXPECT_TRUE(AESKeySetup(key.data(), static_cast<int32_t>(key.size()), &extKey));
    return extKey;
}

uint32_t Blocks(const Bytes& data) { return static_cast<uint32_t>(data.size() / AESBlockByteLen); }

const TCipherMode Modes[] = {cmECB, cmCBC, cmCFB, cmOFB};
const char* const ModeSections[] = {"ECB", "CBC", "CFB", "OFB"};

// The key lengths AES has, one drawn at random.
Bytes RandomKey(RandomBytes& random) { return random(static_cast<size_t>(8 * random.Between(2, 4))); }

}  // namespace

// ---- The primitives ---------------------------------------------------------------------------

namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1: a times x^i added for each bit i of b.
uint8_t FieldProduct(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b != 0; b >>= 1, a = static_cast<uint8_t>((a << 1) ^ ((a >> 7) * 0x1B)))
        if (b & 1) product ^= a;
    return product;
}

// The S-box from its definition: the inverse found by search (0 for 0), then the affine map.
uint8_t DefinedSBox(uint8_t a) {
    uint8_t inverse = 0;
    for (int candidate = 1; candidate < 256 && a != 0; ++candidate)
        if (FieldProduct(a, static_cast<uint8_t>(candidate)) == 1) inverse = static_cast<uint8_t>(candidate);
    const auto rotl = [](uint8_t b, int n) { return static_cast<uint8_t>(b << n | b >> (8 - n)); };
    return inverse ^ rotl(inverse, 1) ^ rotl(inverse, 2) ^ rotl(inverse, 3) ^ rotl(inverse, 4) ^ 0x63;
}

}  // namespace

// The portable path's circuits on every byte, in each of a word's four places (each place a
// different row of the layout), against the definition; the inverse must undo it.
TEST(AES, SBoxCircuitsMatchTheDefinitionOnEveryByte) {
    for (uint32_t a = 0; a < 256; ++a) {
        uint32_t word = 0, expected = 0;
        for (uint32_t place = 0; place < 4; ++place) {
            const auto byte = static_cast<uint8_t>(a + 67 * place);
            word |= uint32_t{byte} << 8 * place;
            expected |= uint32_t{DefinedSBox(byte)} << 8 * place;
        }
        ASSERT_EQ(detail::AESSubWord(word), expected) << std::hex << word;
        ASSERT_EQ(detail::AESInvSubWord(expected), word) << std::hex << expected;
    }
}

TEST(AES, ReproducesTheFIPS197ExamplesOnEveryPath) {
    const auto vectors = ReadVectors("ciphers/aes_vectors.txt", "FIPS197");
    ASSERT_EQ(vectors.size(), 4u);
    for (const auto& path : Paths()) {
        SCOPED_TRACE(path.name);
        UsePath use(path);
        for (const auto& v : vectors) {
            const Bytes key = v.Hex("Key");
            Bytes extKey(sizeof(AESExtendedKey));
            ASSERT_TRUE(AESKeySetup(key.data(), static_cast<int32_t>(key.size()), extKey.data()));
            ExpectKnownAnswer(extKey, AESBlockEncrypt, AESBlockDecrypt, v);
        }
    }
}

// ECB over the four blocks at once, and CBC in two calls that chain on through the vector, which is
// left holding the last ciphertext block; both in place and from one buffer into another.
TEST(AES, ReproducesSP80038AECBAndCBCOnEveryPath) {
    for (const auto& path : Paths()) {
        SCOPED_TRACE(path.name);
        UsePath use(path);
        for (const auto& v : ReadVectors("ciphers/aes_vectors.txt", "ECB")) {
            const AESExtendedKey extKey = Expand(v.Hex("Key"));
            Bytes data = v.Hex("In");
            AESECBEncrypt(&extKey, data.data(), Blocks(data));
            EXPECT_EQ(ToHex(data), v["Out"]) << v.where;
            AESECBDecrypt(&extKey, data.data(), Blocks(data));
            EXPECT_EQ(ToHex(data), v["In"]) << v.where;
            // From one buffer into another, the input left as it was.
            Bytes out(data.size()), back(data.size());
            AESECBEncrypt(&extKey, data.data(), out.data(), Blocks(data));
            EXPECT_EQ(ToHex(out), v["Out"]) << v.where;
            AESECBDecrypt(&extKey, out.data(), back.data(), Blocks(out));
            EXPECT_EQ(ToHex(back), v["In"]) << v.where;
            EXPECT_EQ(ToHex(data), v["In"]) << v.where;
        }
        for (const auto& v : ReadVectors("ciphers/aes_vectors.txt", "CBC")) {
            const AESExtendedKey extKey = Expand(v.Hex("Key"));
            for (uint32_t first : {4u, 1u, 3u}) {
                for (bool apart : {false, true}) {
                    SCOPED_TRACE(testing::Message() << first << " blocks first, " << (apart ? "apart" : "in place"));
                    // From In to Out, which is In itself or another buffer, holding other bytes.
                    const auto twoCalls = [&](decltype(AESCBCEncrypt)* cbc, const Bytes& in) {
                        Bytes out = apart ? Bytes(in.size(), 0x5C) : in, vector = v.Hex("IV");
                        const uint8_t* source = apart ? in.data() : out.data();
                        cbc(&extKey, source, out.data(), first, vector.data());
                        cbc(&extKey, source + 16 * first, out.data() + 16 * first, Blocks(in) - first, vector.data());
                        EXPECT_EQ(ToHex(vector), v["Out"].substr(96)) << v.where;
                        return ToHex(out);
                    };
                    EXPECT_EQ(twoCalls(AESCBCEncrypt, v.Hex("In")), v["Out"]) << v.where;
                    EXPECT_EQ(twoCalls(AESCBCDecrypt, v.Hex("Out")), v["In"]) << v.where;
                }
            }
        }
    }
}

// Every count up to 80 blocks, so every way of splitting a run into the instruction paths' groups
// of eight registers (eight blocks, or 32 on VAES), their single registers and VAES's last one to
// three blocks, at random alignments and key lengths; ECB and CBC decryption also from the buffer
// into another one at its own alignment.
TEST(AES, EveryInstructionPathAgreesWithThePortableOneOnRandomKeysAndData) {
    const auto paths = Paths();
    if (paths.size() < 2) GTEST_SKIP() << "no AES instructions on this processor";
    RandomBytes random(197);
    for (int round = 0; round < 300; ++round) {
        const Bytes key = RandomKey(random);
        const AESExtendedKey extKey = Expand(key);
        const size_t offset = static_cast<size_t>(random.Between(0, 15));
        const uint32_t count = static_cast<uint32_t>(round % 81);
        const Bytes buffer = random(offset + 16 * count), vector = random(16);
        std::vector<std::vector<Bytes>> results(paths.size());
        for (size_t p = 0; p < paths.size(); ++p) {
            UsePath use(paths[p]);
            Bytes data = buffer, chain = vector;
            uint8_t* blocks = data.data() + offset;
            Bytes apart(31 + 16 * count);
            AESECBEncrypt(&extKey, blocks, apart.data() + 15 - offset, count);
            results[p].push_back(apart);
            AESECBEncrypt(&extKey, blocks, count);
            results[p].push_back(data);
            ASSERT_TRUE(std::equal(blocks, blocks + 16 * count, apart.data() + 15 - offset));
            AESECBDecrypt(&extKey, blocks, count);
            results[p].push_back(data);
            AESCBCEncrypt(&extKey, blocks, blocks, count, chain.data());
            results[p].push_back(data);
            results[p].push_back(chain);
            for (bool elsewhere : {true, false}) {
                Bytes plain(31 + 16 * count), decryptChain = vector;
                uint8_t* out = elsewhere ? plain.data() + 15 - offset : blocks;
                AESCBCDecrypt(&extKey, blocks, out, count, decryptChain.data());
                results[p].push_back(elsewhere ? plain : data);
                results[p].push_back(decryptChain);
            }
        }
        for (size_t p = 1; p < paths.size(); ++p)
            ASSERT_EQ(results[p], results[0])
                << paths[p].name << ", key " << ToHex(key) << " blocks " << count << " offset " << offset;
        EXPECT_EQ(results[0][2], buffer);
        EXPECT_EQ(results[0][7], buffer);
    }
}

// FIPS 197 Appendix A.1: the first round key is the key, the last one w40..w43; the decryption
// keys run the other way round.
TEST(AES, ExpandedKeyHoldsBothDirectionsRoundKeys) {
    const Bytes key = FromHex("2B7E151628AED2A6ABF7158809CF4F3C");
    const AESExtendedKey extKey = Expand(key);
    EXPECT_EQ(extKey.Rounds, 10u);
    EXPECT_EQ(ToHex(Bytes(extKey.Encrypt[0], extKey.Encrypt[0] + 16)), ToHex(key));
    EXPECT_EQ(ToHex(Bytes(extKey.Encrypt[10], extKey.Encrypt[10] + 16)), "D014F9A8C9EE2589E13F0CC8B6630CA6");
    EXPECT_EQ(ToHex(Bytes(extKey.Decrypt[0], extKey.Decrypt[0] + 16)), "D014F9A8C9EE2589E13F0CC8B6630CA6");
    EXPECT_EQ(ToHex(Bytes(extKey.Decrypt[10], extKey.Decrypt[10] + 16)), ToHex(key));
    for (const auto& [length, rounds] : {std::pair{24, 12u}, std::pair{32, 14u}})
        EXPECT_EQ(Expand(Bytes(static_cast<size_t>(length), 7)).Rounds, rounds);
}

TEST(AES, KeySetupRefusesOtherLengthsAndLeavesTheKeyAlone) {
    const Bytes key(40, 0x5A);
    for (int32_t length : {-1, 0, 1, 8, 15, 17, 20, 23, 25, 31, 33, 40}) {
        AESExtendedKey extKey;
        std::memset(&extKey, 0xC3, sizeof extKey);
        EXPECT_FALSE(AESKeySetup(key.data(), length, &extKey)) << length;
        EXPECT_EQ(extKey.Rounds, 0xC3C3C3C3u) << length;
    }
}

// ---- The component ----------------------------------------------------------------------------

namespace {

struct Component {
    vcl::TComponent owner{nullptr};
    TKX_AESCryptography* cipher = new TKX_AESCryptography(&owner);

    Component() { cipher->SetName("AES1"); }
    void Key(const Bytes& key, const Bytes& vector, TCipherMode mode) {
        cipher->SetKeyHexStr(ToHex(key));
        cipher->SetInitVectorHexStr(ToHex(vector));
        cipher->SetCipherMode(mode);
    }
};

// OpenSSL's ECB, CBC, CFB128 and OFB without padding; ECB and CBC over the whole blocks, the tail
// left as it is, as the frame does.
Bytes OpenSSLCipher(TCipherMode mode, const Bytes& key, const Bytes& vector, Bytes data, bool encrypting) {
    const EVP_CIPHER* ciphers[3][4] = {
        {EVP_aes_128_ecb(), EVP_aes_128_cbc(), EVP_aes_128_cfb128(), EVP_aes_128_ofb()},
        {EVP_aes_192_ecb(), EVP_aes_192_cbc(), EVP_aes_192_cfb128(), EVP_aes_192_ofb()},
        {EVP_aes_256_ecb(), EVP_aes_256_cbc(), EVP_aes_256_cfb128(), EVP_aes_256_ofb()},
    };
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_CipherInit_ex(context.get(), ciphers[key.size() / 8 - 2][mode], nullptr, key.data(), vector.data(),
                      encrypting ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    int length = static_cast<int>(data.size());
    if (mode == cmECB || mode == cmCBC) length -= length % 16;
    int written = 0;
    if (length != 0) EVP_CipherUpdate(context.get(), data.data(), &written, data.data(), length);
    EXPECT_EQ(written, length);
    return data;
}

}  // namespace

// Each vector once without block events, the way the whole run goes to the primitive, and once
// with them, block by block; the events see 16-byte blocks.
TEST(AESComponent, EveryModeReproducesSP80038AOnEveryPath) {
    for (const auto& path : Paths()) {
        UsePath use(path);
        for (size_t m = 0; m < 4; ++m) {
            for (const auto& v : ReadVectors("ciphers/aes_vectors.txt", ModeSections[m])) {
                for (bool watched : {false, true}) {
                    SCOPED_TRACE(std::string(path.name) + " " + ModeSections[m] + (watched ? " watched" : ""));
                    Component c;
                    c.Key(v.Hex("Key"), v.Has("IV") ? v.Hex("IV") : Bytes(), Modes[m]);
                    std::vector<uint32_t> offsets;
                    if (watched) {
                        c.cipher->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint32_t offset, uint32_t size) {
                            EXPECT_EQ(size, 16u);
                            offsets.push_back(offset);
                        });
                        c.cipher->SetOnAfterDecryptBlock(c.cipher->GetOnAfterEncryptBlock());
                    }
                    EXPECT_EQ(c.cipher->EncryptHexString(v["In"]), v["Out"]) << v.where;
                    EXPECT_EQ(c.cipher->DecryptHexString(v["Out"]), v["In"]) << v.where;
                    if (watched) {
                        EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 16, 32, 48, 0, 16, 32, 48}));
                    }
                }
            }
        }
    }
}

// Random lengths, most of them with a partial last block: ECB and CBC leave it as it is, CFB and
// OFB take it from the first bytes of the encrypted register, as OpenSSL's CFB128 and OFB do.
TEST(AESComponent, EveryModeEqualsOpenSSLOnRandomKeysDataAndLengths) {
    RandomBytes random(38);
    for (const auto& path : Paths()) {
        SCOPED_TRACE(path.name);
        UsePath use(path);
        Component c;
        for (int round = 0; round < 40; ++round) {
            const Bytes key = RandomKey(random), vector = random(16);
            const Bytes plain = random(static_cast<size_t>(random.Between(0, 150)));
            for (TCipherMode mode : Modes) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " key " + ToHex(key) + " data " + ToHex(plain));
                c.Key(key, vector, mode);
                const Bytes expected = OpenSSLCipher(mode, key, vector, plain, true);
                const String encrypted = c.cipher->EncryptHexString(ToHex(plain));
                ASSERT_EQ(encrypted, ToHex(expected));
                ASSERT_EQ(c.cipher->DecryptHexString(encrypted), ToHex(plain));
                ASSERT_EQ(ToHex(OpenSSLCipher(mode, key, vector, expected, false)), ToHex(plain));
            }
        }
    }
}

// The frame's limits first, then the three lengths; a refused key leaves the previous one working.
TEST(AESComponent, AcceptsExactlyTheThreeKeyLengths) {
    struct Case {
        uint32_t length;
        const char* error;  // null: accepted
    } cases[] = {
        {15, "Key too short: 15 bytes, must be at least 16 bytes"},
        {16, nullptr},
        {17, "Key length must be 16, 24 or 32 bytes, not 17 bytes"},
        {23, "Key length must be 16, 24 or 32 bytes, not 23 bytes"},
        {24, nullptr},
        {31, "Key length must be 16, 24 or 32 bytes, not 31 bytes"},
        {32, nullptr},
        {33, "Key too long: 33 bytes, must not exceed 32 bytes"},
    };
    RandomBytes random(16);
    Component c;
    const Bytes first = random(16);
    c.cipher->SetUserKey(first.data(), 16);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.length);
        const Bytes key = random(k.length);
        if (k.error == nullptr) {
            c.cipher->SetUserKey(key.data(), k.length);
            EXPECT_EQ(c.cipher->GetKeyHexStr(), ToHex(key));
            EXPECT_EQ(c.cipher->GetExtKeyByteLen(), sizeof(AESExtendedKey));
            c.cipher->GenerateKeys(k.length);
            EXPECT_EQ(c.cipher->GetUserKeyByteLen(), k.length);
            EXPECT_EQ(c.cipher->GetInitVectorByteLen(), 16u);  // one block
            continue;
        }
        const String before = c.cipher->GetKeyHexStr();
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { c.cipher->SetUserKey(key.data(), k.length); }), k.error);
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { c.cipher->GenerateKeys(k.length); }), k.error);
        EXPECT_EQ(c.cipher->GetKeyHexStr(), before);
    }
}
