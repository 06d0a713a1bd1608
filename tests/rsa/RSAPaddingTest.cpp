// The PKCS #1 paddings reached directly: the published OAEP and v1.5 signature vectors, OpenSSL's own
// padding functions on random inputs, and the strict decoding rules of each padding.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "KXCryptos.h"
#include "KXUtils.h"
#include "TestHex.h"
#include "TestVectors.h"

using namespace kx;

namespace {

using kxtest::Bytes;

Bytes HexBytes(const String& hex) { return kxtest::FromHex(hex); }
String Hex(const uint8_t* data, size_t size) { return kxtest::ToHex(data, size); }
String Hex(const Bytes& b) { return kxtest::ToHex(b); }

template <size_t N, class F>
TPaddingDigest Hash(F digest) {
    return {N, [digest](const uint8_t* Data, uint32_t Size, uint8_t* Out) {
                const std::array<uint8_t, N> value = digest(Data, Size);
                std::memcpy(Out, value.data(), N);
            }};
}
const TPaddingDigest Sha1 = Hash<20>(ExtractDigestSHA1);
const TPaddingDigest Md5 = Hash<16>([](const void* d, uint32_t n) { return ExtractDigestMDX(d, n, dgMD5); });

// A random source that hands out the given octets in order, and fails the test when they run out.
struct FixedRandom {
    std::deque<uint8_t> octets;
    void operator()(uint8_t* Buffer, uint32_t Count) {
        for (uint32_t i = 0; i < Count; ++i) {
            ASSERT_FALSE(octets.empty()) << "random source drained";
            Buffer[i] = octets.front();
            octets.pop_front();
        }
    }
};
TPaddingRandom Fixed(const Bytes& octets) { return FixedRandom{std::deque<uint8_t>(octets.begin(), octets.end())}; }

// ---- Published vectors ----------------------------------------------------------------------------

const std::filesystem::path ReferenceDir = KX_REFERENCE_DIR;

// The hex digits of a field's value.
String HexDigits(const String& value) {
    String hex;
    for (char c : value)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    return hex;
}

using BigNum = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
BigNum Number(const String& hex) {
    BIGNUM* n = nullptr;
    BN_hex2bn(&n, hex.c_str());
    return BigNum(n, BN_free);
}

// x^e mod n of the octets x, as Length big-endian octets: OpenSSL's arithmetic, not the kit's.
Bytes Raise(const Bytes& x, const BIGNUM* e, const BIGNUM* n, size_t Length) {
    BigNum base(BN_bin2bn(x.data(), static_cast<int>(x.size()), nullptr), BN_free), result(BN_new(), BN_free);
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
    EXPECT_EQ(BN_mod_exp(result.get(), base.get(), e, n, ctx.get()), 1);
    Bytes out(Length);
    EXPECT_EQ(BN_bn2binpad(result.get(), out.data(), static_cast<int>(Length)), static_cast<int>(Length));
    return out;
}

TEST(RSAPadding, PublishedOAEPVectorsWithTheirSeeds) {
    const auto file = ReferenceDir / "cryptopp/TestVectors/rsa_oaep.txt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    int vectors = 0;
    kxtest::ForEachTestVector(file, [&](std::map<String, String>& f, const String& test) {
        if (test != "DecryptMatch") return;
        const BigNum n = Number(HexDigits(f["Modulus"])), e = Number(HexDigits(f["PublicExponent"])),
                     d = Number(HexDigits(f["PrivateExponent"]));
        const uint32_t m = (BN_num_bits(n.get()) - 1) / 8;
        const Bytes plain = HexBytes(HexDigits(f["Plaintext"])), seed = HexBytes(HexDigits(f["Seed"]));
        const Bytes cipher = HexBytes(HexDigits(f["Ciphertext"]));
        SCOPED_TRACE(Hex(cipher).substr(0, 16));

        Bytes em(m);
        ASSERT_TRUE(EmeEncodeOaep(plain.data(), static_cast<uint32_t>(plain.size()), m, nullptr, 0, Sha1,
                                  Fixed(seed), em.data()));
        EXPECT_EQ(Hex(Raise(em, e.get(), n.get(), cipher.size())), Hex(cipher));

        Bytes decrypted = Raise(cipher, d.get(), n.get(), m);
        uint32_t length = 0;
        uint8_t* data = nullptr;
        ASSERT_TRUE(EmeDecodeOaep(decrypted.data(), m, "", 0, Sha1, length, data));
        EXPECT_EQ(Hex(data, length), Hex(plain));
        ++vectors;
    });
    EXPECT_EQ(vectors, 60);
}

// The signature raised to e gives the block; it names the digest of the message exactly when the
// file says it verifies, and it is the block the encoder writes for that DigestInfo.
TEST(RSAPadding, PublishedSignatureBlocks) {
    const auto file = ReferenceDir / "cryptopp/TestVectors/rsa_pkcs1_1_5.txt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    struct Algorithm {
        const char* oid;
        std::function<String(const Bytes&)> digestHex;
    };
    const std::map<String, Algorithm> algorithms = {
        {"RSA/PKCS1-1.5(MD2)",
         {"1.2.840.113549.2.2",
          [](const Bytes& b) { return Hex(ExtractDigestMD2(b.data(), static_cast<uint32_t>(b.size())).data(), 16); }}},
        {"RSA/PKCS1-1.5(SHA-1)",
         {"1.3.14.3.2.26",
          [](const Bytes& b) { return Hex(ExtractDigestSHA1(b.data(), static_cast<uint32_t>(b.size())).data(), 20); }}},
    };
    int vectors = 0;
    kxtest::ForEachTestVector(file, [&](std::map<String, String>& f, const String& test) {
        if (test != "Verify" && test != "NotVerify") return;
        BigNum n(nullptr, BN_free), e(nullptr, BN_free);
        if (vcl::Trim(f["KeyFormat"]) == "DER") {
            const Bytes der = HexBytes(HexDigits(f["PublicKey"]));
            const unsigned char* p = der.data();
            std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
                d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())), EVP_PKEY_free);
            ASSERT_TRUE(key);
            BIGNUM *kn = nullptr, *ke = nullptr;
            EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_N, &kn);
            EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &ke);
            n.reset(kn);
            e.reset(ke);
        } else {
            n = Number(HexDigits(f["Modulus"]));
            e = Number(HexDigits(f["PublicExponent"]));
        }
        const Algorithm& algorithm = algorithms.at(vcl::Trim(f["Name"]));
        const uint32_t m = (BN_num_bits(n.get()) - 1) / 8;
        const Bytes block = Raise(HexBytes(HexDigits(f["Signature"])), e.get(), n.get(), m);
        SCOPED_TRACE(Hex(block));

        String oid, digestHex;
        ASSERT_TRUE(EmsaDecodePkcs1(block.data(), m, oid, digestHex));
        EXPECT_EQ(oid, algorithm.oid);
        EXPECT_EQ(digestHex == algorithm.digestHex(HexBytes(HexDigits(f["Message"]))), test == "Verify");
        EXPECT_EQ(Hex(HexBytes(StrToHexStr(EmsaEncodePkcs1(EmsaDigestInfo(oid, digestHex), m)))), Hex(block));
        ++vectors;
    });
    EXPECT_EQ(vectors, 4);
}

// DigestInfo prefixes as the PKCS #1 standard prints them, followed by the digest.
TEST(RSAPadding, DigestInfoEncodings) {
    const struct {
        const char* oid;
        const char* prefix;
        size_t digestLen;
    } cases[] = {
        {"1.2.840.113549.2.2", "3020300C06082A864886F70D020205000410", 16},
        {"1.2.840.113549.2.5", "3020300C06082A864886F70D020505000410", 16},
        {"1.3.14.3.2.26", "3021300906052B0E03021A05000414", 20},
    };
    for (const auto& c : cases) {
        const String digest = String(c.digestLen * 2 - 2, 'A') + "0F";
        EXPECT_EQ(StrToHexStr(EmsaDigestInfo(c.oid, digest)), c.prefix + digest) << c.oid;
    }
}

// ---- OpenSSL's padding functions on random inputs -------------------------------------------------

struct RSAPaddingOracle : ::testing::Test {
    std::mt19937 rng{15};
    Bytes Random(size_t n) {
        Bytes b(n);
        for (auto& x : b) x = static_cast<uint8_t>(rng());
        return b;
    }
    TPaddingRandom Source() {
        return [this](uint8_t* Buffer, uint32_t Count) {
            for (uint32_t i = 0; i < Count; ++i) Buffer[i] = static_cast<uint8_t>(rng());
        };
    }
    uint32_t Between(uint32_t low, uint32_t high) { return low + rng() % (high - low + 1); }
    static constexpr int Rounds = 300;
};

TEST_F(RSAPaddingOracle, OAEPAgainstOpenSSL) {
    const struct {
        const TPaddingDigest* digest;
        const EVP_MD* md;
    } hashes[] = {{&Sha1, EVP_sha1()}, {&Md5, EVP_md5()}};
    for (const auto& hash : hashes) {
        const uint32_t h = hash.digest->Length;
        for (int round = 0; round < Rounds; ++round) {
            const uint32_t m = Between(2 * h + 1, 300);
            const Bytes data = Random(Between(0, m - 2 * h - 1)), label = Random(rng() % 3 == 0 ? 0 : Between(1, 40));
            const auto len = static_cast<uint32_t>(data.size());
            const auto labelLen = static_cast<int>(label.size());
            SCOPED_TRACE(testing::Message() << "h " << h << " m " << m << " data " << len);

            Bytes em(m), out(m + 1);
            ASSERT_TRUE(EmeEncodeOaep(data.data(), len, m, label.data(), labelLen, *hash.digest, Source(), em.data()));
            ASSERT_EQ(RSA_padding_check_PKCS1_OAEP_mgf1(out.data(), m + 1, em.data(), m, m + 1, label.data(), labelLen,
                                                        hash.md, hash.md),
                      static_cast<int>(len));
            EXPECT_EQ(Hex(out.data(), len), Hex(data));

            // OpenSSL's block has the leading zero octet that the kit's encoded block leaves out.
            Bytes theirs(m + 1);
            ASSERT_EQ(RSA_padding_add_PKCS1_OAEP_mgf1(theirs.data(), m + 1, data.data(), len, label.data(), labelLen,
                                                      hash.md, hash.md),
                      1);
            ASSERT_EQ(theirs[0], 0);
            uint32_t length = 0;
            uint8_t* plain = nullptr;
            ASSERT_TRUE(EmeDecodeOaep(theirs.data() + 1, m, label.data(), labelLen, *hash.digest, length, plain));
            EXPECT_EQ(Hex(plain, length), Hex(data));
            EXPECT_EQ(plain + length, theirs.data() + m + 1);
        }
    }
}

TEST_F(RSAPaddingOracle, EncryptionBlockAgainstOpenSSL) {
    for (int round = 0; round < Rounds; ++round) {
        const uint32_t m = Between(11, 300);
        const Bytes data = Random(Between(0, m - 10));
        const auto len = static_cast<uint32_t>(data.size());
        Bytes em(m), out(m + 1);
        ASSERT_TRUE(EmeEncodePkcs1(data.data(), len, m, Source(), em.data()));
        ASSERT_EQ(RSA_padding_check_PKCS1_type_2(out.data(), m + 1, em.data(), m, m + 1), static_cast<int>(len));
        EXPECT_EQ(Hex(out.data(), len), Hex(data));

        Bytes theirs(m + 1);
        ASSERT_EQ(RSA_padding_add_PKCS1_type_2(theirs.data(), m + 1, data.data(), len), 1);
        uint32_t length = 0;
        uint8_t* plain = nullptr;
        ASSERT_TRUE(EmeDecodePkcs1(theirs.data() + 1, m, length, plain));
        EXPECT_EQ(Hex(plain, length), Hex(data));
    }
}

TEST_F(RSAPaddingOracle, SignatureBlockAgainstOpenSSL) {
    const char* oids[] = {"1.2.840.113549.2.2", "1.2.840.113549.2.5", "1.3.14.3.2.26", "1.2.840.113549.2.7"};
    for (int round = 0; round < Rounds; ++round) {
        const String oid = oids[rng() % 4];
        const String digestHex = Hex(Random(Between(1, 64)));
        const String info = EmsaDigestInfo(oid, digestHex);
        const uint32_t m = Between(static_cast<uint32_t>(info.size()) + 11, 300);
        const String block = EmsaEncodePkcs1(info, m);
        ASSERT_EQ(block.size(), m);

        Bytes theirs(m + 1), out(m + 1);
        ASSERT_EQ(RSA_padding_add_PKCS1_type_1(theirs.data(), m + 1, reinterpret_cast<const uint8_t*>(info.data()),
                                               static_cast<int>(info.size())),
                  1);
        EXPECT_EQ(Hex(theirs.data() + 1, m), StrToHexStr(block));
        ASSERT_EQ(RSA_padding_check_PKCS1_type_1(out.data(), m + 1, reinterpret_cast<const uint8_t*>(block.data()), m,
                                                 m + 1),
                  static_cast<int>(info.size()));

        String readOid, readHex;
        ASSERT_TRUE(EmsaDecodePkcs1(reinterpret_cast<const uint8_t*>(block.data()), m, readOid, readHex));
        EXPECT_EQ(readOid, oid);
        EXPECT_EQ(readHex, digestHex);
    }
}

// ---- The rules of each padding --------------------------------------------------------------------

// The padding octets come from one draw of the whole run, then one draw per octet that came out 00h.
TEST(RSAPadding, EncryptionPaddingRedrawsZeroOctets) {
    const Bytes draws = HexBytes("000100020304050600" "00" "07" "08" "09");
    Bytes em(12);
    const uint8_t data = 0xAB;
    ASSERT_TRUE(EmeEncodePkcs1(&data, 1, 12, Fixed(draws), em.data()));
    EXPECT_EQ(Hex(em), "0207010802030405060900AB");
}

// An encoder refuses a block one octet too short for its data and leaves the output alone.
TEST(RSAPadding, EncodersNeedRoomForTheirPadding) {
    const Bytes data(5, 0x33);
    for (uint32_t m : {14u, 15u}) {
        Bytes em(m, 0xEE);
        EXPECT_EQ(EmeEncodePkcs1(data.data(), 5, m, Fixed(Bytes(m, 1)), em.data()), m == 15) << m;
        if (m == 14) {
            EXPECT_EQ(em, Bytes(m, 0xEE));
        }
    }
    for (uint32_t m : {45u, 46u}) {
        Bytes em(m, 0xEE);
        EXPECT_EQ(EmeEncodeOaep(data.data(), 5, m, nullptr, 0, Sha1, Fixed(Bytes(20, 1)), em.data()), m == 46) << m;
        if (m == 45) {
            EXPECT_EQ(em, Bytes(m, 0xEE));
        }
    }
    const String info(30, 'i');
    EXPECT_EQ(EmsaEncodePkcs1(info, 31), "");
    EXPECT_EQ(StrToHexStr(EmsaEncodePkcs1(info, 32)), "0100" + StrToHexStr(info));
}

// Version 1.5 encryption blocks: 02h, at least 8 non-zero padding octets, 00h, the data.
TEST(RSAPadding, EncryptionBlockDecoding) {
    const struct {
        const char* block;
        const char* data;  // null: refused
    } cases[] = {
        {"02112233445566778800CAFE", "CAFE"},
        {"0211223344556677880000", "00"},    // the first 00h ends the padding
        {"021122334455667788", nullptr},     // no end of the padding
        {"0211223344556677FF00", ""},       // no data
        {"02112233445566778899AA00CAFE", "CAFE"},
        {"02112233445566770011CAFE", nullptr},  // 7 padding octets
        {"021122330044556677880011", nullptr},  // a 00h within the first 8 octets
        {"0200CAFE", nullptr},  // no padding at all
        {"02FF00", nullptr},
        {"0200", nullptr},
        {"01112233445566778800CAFE", nullptr},
        {"00021122334455667788", nullptr},
        {"02", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        Bytes em = HexBytes(c.block);
        uint32_t length = 0;
        uint8_t* data = nullptr;
        const bool ok = EmeDecodePkcs1(em.data(), static_cast<uint32_t>(em.size()), length, data);
        EXPECT_EQ(ok, c.data != nullptr) << c.block;
        if (ok && c.data) {
            EXPECT_EQ(Hex(data, length), c.data) << c.block;
        }
    }
}

// OAEP blocks built by hand around a chosen DB: the parameter digest, a 00h run and the 01h decide.
TEST(RSAPadding, OAEPDecoding) {
    const Bytes pHash = HexBytes(Hex(ExtractDigestSHA1("P", 1).data(), 20));
    const struct {
        const char* afterHash;  // the rest of DB, hex
        const char* param;
        const char* data;  // null: refused
    } cases[] = {
        {"000001CAFE", "P", "CAFE"},
        {"01CAFE", "P", "CAFE"},  // no 00h run
        {"01", "P", ""},          // the shortest block: 2h + 1 octets
        {"000001CAFE", "Q", nullptr},
        {"00000000", "P", nullptr},  // the run reaches the end
        {"0002CAFE", "P", nullptr},
    };
    for (const auto& c : cases) {
        Bytes db = pHash;
        const Bytes rest = HexBytes(c.afterHash);
        db.insert(db.end(), rest.begin(), rest.end());
        Bytes em(20, 0x5A);
        GenerateAndXorMask(em.data(), 20, static_cast<uint32_t>(db.size()), Sha1, db.data());
        GenerateAndXorMask(db.data(), static_cast<uint32_t>(db.size()), 20, Sha1, em.data());
        em.insert(em.end(), db.begin(), db.end());

        uint32_t length = 0;
        uint8_t* data = nullptr;
        const bool ok = EmeDecodeOaep(em.data(), static_cast<uint32_t>(em.size()), c.param, 1, Sha1, length, data);
        EXPECT_EQ(ok, c.data != nullptr) << c.afterHash << " " << c.param;
        if (ok && c.data) {
            EXPECT_EQ(Hex(data, length), c.data);
        }
    }
    Bytes tooShort(40);
    uint32_t length = 0;
    uint8_t* data = nullptr;
    EXPECT_FALSE(EmeDecodeOaep(tooShort.data(), 40, "", 0, Sha1, length, data));
}

// Signature blocks: any run of FFh, even none, then exactly one DER element naming an identifier and
// a digest. What the element holds beyond those two is the caller's to compare.
TEST(RSAPadding, SignatureBlockDecoding) {
    const String info = StrToHexStr(EmsaDigestInfo("1.2.840.113549.2.5", "00112233445566778899AABBCCDDEEFF"));
    const String noNull = "301E300A06082A864886F70D02050410" "00112233445566778899AABBCCDDEEFF";
    const struct {
        String block;
        bool ok;
    } cases[] = {
        {"01FFFFFFFF00" + info, true},
        {"0100" + info, true},    // no FFh
        {"01FF00" + noNull, true},  // the NULL is not looked at
        {"01FF00" + info + "00", false},  // an octet after the element
        {"00FF00" + info, false},
        {"01FFFE" + info, false},
        {"01FF00", false},          // nothing after the separator
        {"01FFFF", false},
        {"01FF00" + info.substr(0, info.size() - 2), false},  // truncated element
        {"01FF0030030401AA", false},                         // no algorithm identifier
        {"", false},
    };
    for (const auto& c : cases) {
        const Bytes block = HexBytes(c.block);
        String oid, hex;
        EXPECT_EQ(EmsaDecodePkcs1(block.data(), static_cast<uint32_t>(block.size()), oid, hex), c.ok) << c.block;
        if (c.ok) {
            EXPECT_EQ(oid, "1.2.840.113549.2.5");
            EXPECT_EQ(hex, "00112233445566778899AABBCCDDEEFF");
        }
    }
}

}  // namespace
