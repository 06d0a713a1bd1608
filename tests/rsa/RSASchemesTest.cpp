// The RSA encryption schemes and signatures, against OpenSSL and the published OAEP vectors.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/objects.h>
#include <openssl/rsa.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "KXCryptoComp.h"
#include "KXDER.h"
#include "KXGtMath.h"
#include "KXUtils.h"
#include "RSACryptography.h"
#include "TestErrors.h"
#include "TestFiles.h"
#include "TestVectors.h"

using namespace kx;

namespace {

// Deleter for std::unique_ptr, so every RSAPtr releases its OpenSSL key with RSA_free when it goes
// out of scope.
struct RSADeleter {
    void operator()(RSA* r) const { RSA_free(r); }
};
using RSAPtr = std::unique_ptr<RSA, RSADeleter>;

// Copies the hex text from BN_bn2hex into a String before freeing OpenSSL's buffer. The text is
// uppercase with no prefix, which is the form the component's AssignPublicKey and AssignPrivateKey
// take.
String BNHex(const BIGNUM* n) {
    char* text = BN_bn2hex(n);
    String hex = text;
    OPENSSL_free(text);
    return hex;
}

// Generates a key of the given size and public exponent. A failed generation is recorded through
// EXPECT_EQ, but the key object is still returned.
RSAPtr GenerateKey(int bits, unsigned long e) {
    RSAPtr rsa(RSA_new());
    std::unique_ptr<BIGNUM, decltype(&BN_free)> exponent(BN_new(), BN_free);
    BN_set_word(exponent.get(), e);
    EXPECT_EQ(RSA_generate_key_ex(rsa.get(), bits, exponent.get(), nullptr), 1);
    return rsa;
}

// Loads an OpenSSL key into the component, both halves.
void LoadKey(TKX_RSACryptography* c, const RSA* rsa) {
    // Both halves share the modulus n: the public half takes e and the private half takes d, so
    // the component's private operation is a plain power of d with no CRT values.
    c->AssignPublicKey(BNHex(RSA_get0_n(rsa)), BNHex(RSA_get0_e(rsa)));
    c->AssignPrivateKey(BNHex(RSA_get0_n(rsa)), BNHex(RSA_get0_d(rsa)));
}

// Copies a stream's bytes into a String so binary results can be compared with OpenSSL output and
// file contents.
String Raw(TMemoryStream* s) { return String(reinterpret_cast<const char*>(s->GetMemory()), static_cast<size_t>(s->GetSize())); }

// Fixture for the RSA scheme tests: the two OpenSSL keys are generated once for the whole suite,
// and each test gets a fresh RSA1 component, with the 1024-bit key loaded, plus SHA-1 and MD5
// digest components.
class RSASchemes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Key3 uses public exponent 3. ForgedFramesAreRefused needs it, because a small exponent
        // is what makes a loosely parsed signature frame forgeable.
        Key1024.reset(GenerateKey(1024, 65537).release());
        Key3.reset(GenerateKey(1024, 3).release());
    }
    static void TearDownTestSuite() {
        Key1024.reset();
        Key3.reset();
    }

    // The components are created with Owner as their owner, and the test never deletes the raw
    // pointers itself. LoadKey runs last because it needs the suite keys that SetUpTestSuite has
    // already made.
    RSASchemes() : Owner(nullptr) {
        RSA1 = new TKX_RSACryptography(&Owner);
        RSA1->SetName("RSA1");
        SHA1 = new TKX_DigestSHA1(&Owner);
        MD5 = new TKX_DigestMDX(&Owner);
        LoadKey(RSA1, Key1024.get());
    }

    // Static keys are shared by every test in the suite, so the tests only read them.
    static inline RSAPtr Key1024, Key3;
    vcl::TComponent Owner;
    TKX_RSACryptography* RSA1;
    TKX_DigestSHA1* SHA1;
    TKX_DigestMDX* MD5;
};

}  // namespace

// With a 1024-bit key, k = 128 octets. PKCS#1 v1.5 carries k - 11 = 117 octets a block, OAEP with
// SHA-1 carries k - 2*20 - 2 = 86, and plain carries k - 1 = 127. One octet more needs a second
// block.
TEST_F(RSASchemes, BlockSizesOfA1024BitKey) {
    struct Case {
        TRSAEncryptionScheme scheme;
        uint32_t perBlock;
    } cases[] = {{esPkcs1, 117}, {esOaep, 86}, {esPlain, 127}};
    RSA1->SetEncryptingDigest(SHA1);
    for (const auto& c : cases) {
        RSA1->SetEncryptionScheme(c.scheme);
        String one(c.perBlock, 'a'), two(c.perBlock + 1, 'a');
        // Results are hex, two characters per octet, so one block comes out as 256 characters and
        // two blocks as 512.
        EXPECT_EQ(RSA1->EncryptString(one).size(), 2u * 128);
        EXPECT_EQ(RSA1->EncryptString(two).size(), 2u * 256);
        // Plain blocks decrypt to whole encoded blocks, so only the padded schemes give the data back.
        if (c.scheme != esPlain) {
            // GetEncryptedDataHex still holds the two-block result of the second EncryptString, so
            // this decrypts the longer input.
            EXPECT_EQ(RSA1->DecryptHexString(RSA1->GetEncryptedDataHex()), StrToHexStr(two));
        }
    }
}

// Each round checks both directions: OpenSSL's private decryption of the kit's ciphertext, and the
// kit's decryption of OpenSSL's public encryption, for random data of 1 to maxData octets.
TEST_F(RSASchemes, OpenSSLDecryptsWhatTheKitEncryptsAndTheOtherWayRound) {
    RSA1->SetEncryptingDigest(SHA1);
    std::mt19937 rng(5);
    struct Case {
        TRSAEncryptionScheme scheme;
        int padding;
        uint32_t maxData;
    } cases[] = {{esPkcs1, RSA_PKCS1_PADDING, 117}, {esOaep, RSA_PKCS1_OAEP_PADDING, 86}};
    for (const auto& c : cases) {
        RSA1->SetEncryptionScheme(c.scheme);
        for (int round = 0; round < 5; ++round) {
            // The length lies in 1..maxData, so every message fits in one block. The random bytes
            // can include zeros, which must survive the padding.
            String data(1 + rng() % c.maxData, '\0');
            for (char& ch : data) ch = static_cast<char>(rng());
            RSA1->EncryptString(data);
            String cipher = Raw(RSA1->GetEncryptedData());
            ASSERT_EQ(cipher.size(), 128u);
            std::vector<unsigned char> plain(128);
            // RSA_private_decrypt returns the recovered length, which must equal the original
            // exactly. This shows the padding was stripped, not just parsed.
            int n = RSA_private_decrypt(128, reinterpret_cast<const unsigned char*>(cipher.data()), plain.data(),
                                        Key1024.get(), c.padding);
            ASSERT_EQ(n, static_cast<int>(data.size()));
            EXPECT_EQ(String(reinterpret_cast<char*>(plain.data()), n), data);

            std::vector<unsigned char> theirs(128);
            ASSERT_EQ(RSA_public_encrypt(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                                         theirs.data(), Key1024.get(), c.padding),
                      128);
            // The padded schemes are randomised, so OpenSSL's ciphertext differs from the kit's.
            // Only the recovered plain text is compared.
            EXPECT_EQ(RSA1->DecryptHexString(BytesToHexStr(theirs.data(), 128)), StrToHexStr(data));
        }
    }
}

// Each section is one key pair: its first vector holds the key, the others one message each.
TEST_F(RSASchemes, PublishedOAEPVectorsWithFixedSeeds) {
    RSA1->SetEncryptingDigest(SHA1);
    RSA1->SetEncryptionScheme(esOaep);
    int vectors = 0;
    // Each vector is a key/value record. A record with a Modulus starts a new key pair, and the
    // message records after it use that key.
    for (const kxtest::TVector& v : kxtest::ReadVectors("rsa/rsa_oaep.txt")) {
        if (v.Has("Modulus")) {
            RSA1->AssignPublicKey(v["Modulus"], v["PublicExponent"]);
            RSA1->AssignPrivateKey(v["Modulus"], v["PrivateExponent"]);
            continue;
        }
        // Fixing the OAEP seed makes encryption deterministic, so the ciphertext can be compared
        // exactly with the published one.
        RSA1->SetSeedHexStr(v["Seed"]);
        // UpperCase is needed because the kit writes uppercase hex, while the vector file need
        // not.
        EXPECT_EQ(RSA1->EncryptHexString(v["Plaintext"]), vcl::UpperCase(v["Ciphertext"])) << v.where;
        EXPECT_EQ(RSA1->DecryptHexString(v["Ciphertext"]), vcl::UpperCase(v["Plaintext"])) << v.where;
        ++vectors;
    }
    // Counts only the message records, so a file that was cut short or parsed wrongly fails here.
    EXPECT_EQ(vectors, 60);
}

TEST_F(RSASchemes, SeedAndParameterRules) {
    RSA1->SetEncryptingDigest(SHA1);
    RSA1->SetEncryptionScheme(esOaep);
    const String first = RSA1->EncryptString("data");
    // With no seed set, each encryption draws a new random seed, so two encryptions of the same
    // data differ, and the seed reads back empty.
    EXPECT_NE(RSA1->EncryptString("data"), first);  // a fresh seed for every block
    EXPECT_EQ(RSA1->GetSeedHexStr(), "");
    // Forty hex characters give 20 octets, the SHA-1 output length, which is the OAEP seed size
    // for this digest.
    RSA1->SetSeedHexStr(String(40, 'a'));
    const String fixed = RSA1->EncryptString("data");
    EXPECT_EQ(RSA1->EncryptString("data"), fixed);

    // The encoding parameter (the OAEP label) enters the padding, so decrypting under a different
    // label must fail to decode instead of returning data.
    RSA1->SetEncodingParam("label");
    const String labelled = RSA1->EncryptString("data");
    RSA1->SetEncodingParam("other");
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA1->DecryptHexString(labelled); }), "RSA decode error: 'RSA1'");
    int seedChanges = 0;
    RSA1->SetOnChangeSeed([&](vcl::TObject*) { ++seedChanges; });
    // The seed is compared without regard to case, so setting the same hex in lowercase or
    // uppercase does not count as a change and fires no event.
    RSA1->SetSeedHexStr(String(40, 'A'));  // the same hex in another case
    EXPECT_EQ(seedChanges, 0);

    RSA1->SetEncryptionScheme(esPkcs1);
    // PKCS#1 v1.5 padding is random too, so repeated encryptions differ.
    EXPECT_NE(RSA1->EncryptString("data"), RSA1->EncryptString("data"));
    // The RSA component refuses in-place ciphering: the setter leaves the property false.
    RSA1->SetCipherInPlace(true);
    EXPECT_FALSE(RSA1->GetCipherInPlace());
}

// The plain scheme has no padding to strip. The 2-octet input is right-aligned in a 127-octet
// block, so decryption returns 254 hex characters, 250 of them zeros. The ciphertext is one
// 128-octet block, or 256 hex characters.
TEST_F(RSASchemes, PlainSchemeKeepsLeadingZeros) {
    RSA1->SetEncryptionScheme(esPlain);
    const String cipher = RSA1->EncryptHexString("1234");
    EXPECT_EQ(cipher.size(), 256u);
    EXPECT_EQ(RSA1->DecryptHexString(cipher), String(250, '0') + "1234");
}

// A padded block is only what an encoder writes: its leading octet 00h, and a ciphertext below n (c + n
// would otherwise decrypt as c). Each fault is made from a good ciphertext, which decrypts unchanged.
TEST_F(RSASchemes, DecryptionRefusesBlocksNoEncoderWrites) {
    RSA1->SetEncryptingDigest(SHA1);
    const RSA* key = Key1024.get();
    const String error = "RSA decode error: 'RSA1'";
    for (TRSAEncryptionScheme scheme : {esPkcs1, esOaep, esPlain}) {
        RSA1->SetEncryptionScheme(scheme);
        SCOPED_TRACE(static_cast<int>(scheme));
        // A ciphertext c with c + n still k octets long, found among encryptions of differing data.
        std::unique_ptr<BIGNUM, decltype(&BN_free)> c(nullptr, BN_free);
        // Encrypts different 2-octet inputs until it finds a ciphertext c for which c + n still
        // fits in 128 octets, meaning c < 2^1024 - n. The bound of 1000 attempts stops the loop if
        // no such c turns up.
        for (int i = 0; !c || BN_num_bytes(c.get()) > 128; ++i) {
            ASSERT_LT(i, 1000);
            BIGNUM* parsed = nullptr;
            BN_hex2bn(&parsed, RSA1->EncryptHexString(BytesToHexStr(&i, 2)).c_str());
            c.reset(parsed);
            ASSERT_EQ(BN_add(c.get(), c.get(), RSA_get0_n(key)), 1);
        }
        // c + n is congruent to c modulo n, so it would decrypt to the same block. It must be
        // refused because it is not below the modulus.
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA1->DecryptHexString(BNHex(c.get())); }), error);
        // A plain block has no leading octet to check, so only the range test applies to it.
        if (scheme == esPlain) continue;

        // Recovers the raw encoded block with OpenSSL, without padding. Its leading octet is 00h
        // for both padded schemes.
        RSA1->EncryptHexString("CAFE");
        std::vector<unsigned char> block(128), again(128);
        const String raw = Raw(RSA1->GetEncryptedData());
        ASSERT_EQ(RSA_private_decrypt(128, reinterpret_cast<const unsigned char*>(raw.data()), block.data(),
                                      const_cast<RSA*>(key), RSA_NO_PADDING),
                  128);
        // Each variant is re-encrypted without padding. With 00h the block is unchanged and must
        // decode to CAFE. With 01h it is still below n, but no encoder writes it, so it must be
        // refused.
        for (unsigned char leading : {0x00, 0x01}) {
            block[0] = leading;
            ASSERT_EQ(RSA_public_encrypt(128, block.data(), again.data(), const_cast<RSA*>(key), RSA_NO_PADDING), 128);
            const String changed = BytesToHexStr(again.data(), 128);
            if (leading == 0)
                EXPECT_EQ(RSA1->DecryptHexString(changed), "CAFE");
            else
                EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA1->DecryptHexString(changed); }), error);
        }
    }
}

// Each minimum is one bit above the scheme's fixed overhead: 42 octets (336 bits) for OAEP with
// SHA-1, 11 octets for PKCS#1 and 1 octet for plain. The first case shows that OAEP without a
// digest fails on the digest, even with a large key.
TEST_F(RSASchemes, ErrorsAndEvents) {
    struct Case {
        TRSAEncryptionScheme scheme;
        bool digest;
        int bits;
        const char* message;
    } cases[] = {
        {esOaep, false, 1024, "RSA1 must have EncryptionDigest component property assigned to operate on OAEP scheme"},
        {esOaep, true, 256, "RSA key too short (256 bits). OAEP encryption scheme needs at least 337 bits"},
        {esPkcs1, false, 80, "RSA key too short (80 bits). Pkcs1 encryption scheme needs at least 89 bits"},
        {esPlain, false, 8, "RSA key too short (8 bits). Plain encryption scheme needs at least 9 bits"},
    };
    for (const auto& c : cases) {
        TKX_RSACryptography rsa(nullptr);
        rsa.SetName("RSA1");
        // Small moduli: any odd number of the size will do for the size checks.
        String modulus = "C" + String(static_cast<size_t>(c.bits / 4 - 2), '0') + "1";
        rsa.AssignPublicKey(modulus, "03");
        rsa.AssignPrivateKey(modulus, "03");
        rsa.SetEncryptionScheme(c.scheme);
        if (c.digest) rsa.SetEncryptingDigest(SHA1);
        // Encryption and decryption must both report the same message. The decryption input is one
        // block of zeros, (bits + 7) / 8 octets long.
        for (int direction = 0; direction < 2; ++direction) {
            EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] {
                          if (direction == 0)
                              rsa.EncryptString("x");
                          else
                              rsa.DecryptHexString(String(static_cast<size_t>((c.bits + 7) / 8 * 2), '0'));
                      }),
                      c.message);
        }
    }

    // The plain scheme's smallest modulus, 9 bits (17 * 19, e = 5, d = 173), carries one octet a block.
    TKX_RSACryptography smallest(nullptr);
    // 0x143 = 323 = 17 * 19, and 5 * 173 = 865 = 3 * 288 + 1, where 288 = 16 * 18. k is 2 octets,
    // so each block carries 1 octet, and two input octets give two 2-octet blocks, or 8 hex
    // characters.
    smallest.AssignPublicKey("0143", "05");
    smallest.AssignPrivateKey("0143", "AD");
    smallest.SetEncryptionScheme(esPlain);
    const String twoBlocks = smallest.EncryptHexString("ABCD");
    EXPECT_EQ(twoBlocks.size(), 8u);
    EXPECT_EQ(smallest.DecryptHexString(twoBlocks), "ABCD");

    // A ciphertext that is not whole blocks is refused before any block.
    int blocks = 0;
    // 258 hex characters are 129 octets, which is not a whole number of 128-octet blocks, so the
    // error must come before the first block event fires.
    RSA1->SetOnBeforeDecryptBlock([&](vcl::TObject*, void*, uint32_t, uint32_t) { ++blocks; });
    EXPECT_THROW(RSA1->DecryptHexString(String(256 + 2, '0')), ErrorCipher);
    EXPECT_EQ(blocks, 0);

    std::vector<std::tuple<bool, uint32_t, uint32_t>> events;
    // Before-events report input offsets and sizes, and after-events report output offsets and
    // sizes. With 118 octets under PKCS#1 the input splits into 117 + 1, and the output is two
    // 128-octet blocks at 0 and 128.
    RSA1->SetOnBeforeEncryptBlock([&](vcl::TObject*, void*, uint32_t offset, uint32_t size) {
        events.emplace_back(false, offset, size);
    });
    RSA1->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint32_t offset, uint32_t size) {
        events.emplace_back(true, offset, size);
    });
    RSA1->EncryptString(String(118, 'x'));
    EXPECT_EQ(events, (std::vector<std::tuple<bool, uint32_t, uint32_t>>{
                          {false, 0, 117}, {true, 0, 128}, {false, 117, 1}, {true, 128, 128}}));
    events.clear();
    // Empty input gives empty output and no block at all, so no events fire.
    EXPECT_EQ(RSA1->EncryptString(""), "");
    EXPECT_TRUE(events.empty());
}

// ---- Signatures ---------------------------------------------------------------------------------

TEST_F(RSASchemes, MD5SignaturesInteroperateWithOpenSSL) {
    RSA1->SetSigningDigest(MD5);
    const String data = "abc";
    // SignString returns hex. Converting it back gives the raw signature octets that OpenSSL
    // takes.
    const String signature = HexStrToStr(RSA1->SignString(data));
    ASSERT_EQ(signature.size(), 128u);  // the modulus length, leading zeros kept
    unsigned char md[16];
    MD5->CalcDigestOfString(data);
    std::memcpy(md, MD5->GetDigest(), 16);
    // RSA_verify with NID_md5 rebuilds the standard DigestInfo for MD5, so this passes only if the
    // kit's frame matches it byte for byte.
    EXPECT_EQ(RSA_verify(NID_md5, md, 16, reinterpret_cast<const unsigned char*>(signature.data()), 128, Key1024.get()), 1);

    String oid, hex;
    // The overload with out-parameters reports the digest identifier named in the signature and
    // the digest in hex. 900150983CD2… is the well-known MD5 of "abc".
    RSA1->VerifySignature(data.data(), 3, signature.data(), 128, oid, hex);
    EXPECT_EQ(oid, "1.2.840.113549.2.5");
    EXPECT_EQ(hex, "900150983CD24FB0D6963F7D28E17F72");

    std::vector<unsigned char> theirs(128);
    unsigned int length = 0;
    ASSERT_EQ(RSA_sign(NID_md5, md, 16, theirs.data(), &length, Key1024.get()), 1);
    TKX_RSACryptography verifier(nullptr);  // no digest linked: the signature names its own
    verifier.AssignPublicKey(BNHex(RSA_get0_n(Key1024.get())), BNHex(RSA_get0_e(Key1024.get())));
    // The overload without out-parameters throws ErrorCipher on failure, so returning normally is
    // the pass condition.
    verifier.VerifySignature(data.data(), 3, theirs.data(), length);
}

// Signatures naming the standard identifiers of SHA-1 and RIPEMD-160: the kit verifies OpenSSL's, and
// OpenSSL verifies the kit's made with a digest component carrying the standard identifier.
TEST_F(RSASchemes, StandardDigestIdentifiersInteroperateWithOpenSSL) {
    TKX_DigestRIPEMD160 ripemd(nullptr);
    struct Case {
        int nid;
        TKX_Digest* digest;
        const char* oid;
    };
    const Case cases[] = {{NID_sha1, SHA1, "1.3.14.3.2.26"}, {NID_ripemd160, &ripemd, "1.3.36.3.2.1"}};
    const String data = "abc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oid);
        // Gives the digest component the standard identifier. The fixture's SHA1 is rebuilt for
        // each test, so the change does not leak into other tests.
        c.digest->SetObjectID(c.oid);
        c.digest->CalcDigestOfString(data);
        // SHA-1 and RIPEMD-160 both produce 20 octets, so one length serves both cases.
        const String md(reinterpret_cast<const char*>(c.digest->GetDigest()), 20);
        const auto* mdOctets = reinterpret_cast<const unsigned char*>(md.data());

        std::vector<unsigned char> theirs(128);
        unsigned int length = 0;
        ASSERT_EQ(RSA_sign(c.nid, mdOctets, 20, theirs.data(), &length, Key1024.get()), 1);
        TKX_RSACryptography verifier(nullptr);  // no digest linked: the signature names its own
        verifier.AssignPublicKey(BNHex(RSA_get0_n(Key1024.get())), BNHex(RSA_get0_e(Key1024.get())));
        String oid, hex;
        verifier.VerifySignature(data.data(), 3, theirs.data(), length, oid, hex);
        EXPECT_EQ(oid, c.oid);
        EXPECT_EQ(hex, c.digest->GetDigestHex());
        // Flipping one bit in the middle of the signature, or verifying different data, must both
        // be refused.
        theirs[length / 2] ^= 1;
        EXPECT_THROW(verifier.VerifySignature(data.data(), 3, theirs.data(), length, oid, hex), ErrorCipher);
        EXPECT_THROW(verifier.VerifySignature("abd", 3, theirs.data(), length, oid, hex), ErrorCipher);

        // Signing with the component that carries the standard identifier must give a DigestInfo
        // that OpenSSL accepts for the same NID.
        RSA1->SetSigningDigest(c.digest);
        const String mine = HexStrToStr(RSA1->SignString(data));
        EXPECT_EQ(RSA_verify(c.nid, mdOctets, 20, reinterpret_cast<const unsigned char*>(mine.data()), 128,
                             Key1024.get()),
                  1);
    }
}

// The standard SHA-1 identifier leads to sha1WithRSAEncryption; the kit's own stays the one that
// sha1WithRSAEncryption leads back to.
TEST_F(RSASchemes, SigningMapNamesBothSHA1Identifiers) {
    // 1.2.840.113549.1.1.5 is sha1WithRSAEncryption. Both SHA-1 identifiers map to it, but the
    // reverse lookup returns only the kit's own.
    EXPECT_EQ(RSA1->GetSignatureByDigestOID("1.3.14.3.2.26"), "1.2.840.113549.1.1.5");
    EXPECT_EQ(RSA1->GetSignatureByDigestOID("1.2.840.113549.2.7"), "1.2.840.113549.1.1.5");
    EXPECT_EQ(RSA1->GetDigestOIDBySignature("1.2.840.113549.1.1.5"), "1.2.840.113549.2.7");
    SHA1->SetObjectID("1.3.14.3.2.26");
    RSA1->SetSigningDigest(SHA1);
    EXPECT_EQ(RSA1->GetSignatureAlgorithm(), "1.2.840.113549.1.1.5");
    // Digest creation does not use the signing map, so the standard identifier creates nothing.
    EXPECT_EQ(CreateDigest("1.3.14.3.2.26"), nullptr);  // creation keeps the kit's own table
}

TEST_F(RSASchemes, SignatureChecksAndMessages) {
    RSA1->SetSigningDigest(SHA1);
    const String data = "message";
    const String signature = HexStrToStr(RSA1->SignString(data));
    String oid, hex;
    // With the digest unlinked, verification takes the digest from the DigestInfo in the signature
    // and reports the kit's SHA-1 identifier.
    RSA1->SetSigningDigest(nullptr);
    RSA1->VerifySignature(data.data(), static_cast<uint32_t>(data.size()), signature.data(), 128, oid, hex);
    EXPECT_EQ(oid, "1.2.840.113549.2.7");

    auto expectError = [&](const String& d, const String& s, const char* message) {
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] {
                      RSA1->VerifySignature(d.data(), static_cast<uint32_t>(d.size()), s.data(),
                                            static_cast<uint32_t>(s.size()));
                  }),
                  message);
    };
    // The data differs in one character, so the frame parses but the digest does not match.
    expectError("messagf", signature, "RSA verify error: 'RSA1'");
    expectError(data, "", "Signature is null: 'RSA1'");
    String tampered = signature;
    // Changing any signature octet makes the recovered block look random, so it fails the 01 FF…00
    // DER frame check before any digest compare.
    tampered[5] ^= 1;
    expectError(data, tampered, "Invalid signature format: 'RSA1'. Must be $01<$FF><DER>$00");
    // The number must be below the modulus.
    expectError(data, HexStrToStr(BNHex(RSA_get0_n(Key1024.get()))),
                "Invalid signature format: 'RSA1'. Must be $01<$FF><DER>$00");

    // Without a linked digest the map chooses it from the stored algorithm.
    RSA1->SetSignatureAlgorithm("1.2.840.113549.1.1.4");
    RSA1->SignString(data);
    RSA1->VerifySignature(data.data(), static_cast<uint32_t>(data.size()), RSA1->GetSignatureValue()->GetMemory(),
                          static_cast<uint32_t>(RSA1->GetSignatureValue()->GetSize()), oid, hex);
    EXPECT_EQ(oid, "1.2.840.113549.2.5");
    // An identifier missing from the map cannot be signed with.
    RSA1->SetSignatureAlgorithm("1.2.3");
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA1->SignString(data); }),
              "Trying to sign by unknown algorithm: '1.2.3'");

    TKX_DigestRIPEMD160 ripemd(nullptr);
    ripemd.SetName("Ripe");
    RSA1->SetSigningDigest(&ripemd);
    // A linked digest must carry an object ID before it can be used to sign.
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA1->SignString(data); }),
              "Signing digest 'Ripe' must have valid object ID");
    // Signing succeeds with an identifier the map does not know, but verification cannot map that
    // identifier back to a digest, so it reports the identifier.
    ripemd.SetObjectID("1.3.36.3.2.9");  // an identifier no table knows
    const String ripeSignature = HexStrToStr(RSA1->SignString(data));
    expectError(data, ripeSignature, "Unknown digest algorithm OID: 1.3.36.3.2.9");
    RSA1->SetSigningDigest(nullptr);
}

// Blocks signed with the private key but framed otherwise than the kit writes them must be refused,
// with a small public exponent too (where loose parsing lets anyone forge).
TEST_F(RSASchemes, ForgedFramesAreRefused) {
    TKX_RSACryptography rsa(nullptr);
    rsa.SetName("RSA1");
    LoadKey(&rsa, Key3.get());
    const String data = "abc";
    const String md5 = "900150983CD24FB0D6963F7D28E17F72";
    const String algorithm = "300C06082A864886F70D02050500";  // MD5 with NULL parameters
    // Builds a DER DigestInfo: a SEQUENCE of the algorithm, an OCTET STRING of 16 octets (tag 04,
    // length 10h) and any extra bytes. The length uses one octet, which is valid while the body
    // stays under 128 octets.
    auto info = [&](const String& alg, const String& digest, const String& extra) {
        String octets = "0410" + digest;
        String body = alg + octets + extra;
        return "30" + vcl::IntToHex(body.size() / 2, 2) + body;
    };
    // Works on the raw block with no padding, so the test controls every octet of the frame.
    auto sign = [&](const String& blockHex) {
        // The block raised to d by the giant arithmetic: a signature the key's owner made.
        GiantInt x = NewGiantInt(), d = NewGiantInt(), n = NewGiantInt();
        HexToGiantInt(blockHex, x);
        HexToGiantInt(BNHex(RSA_get0_d(Key3.get())), d);
        HexToGiantInt(BNHex(RSA_get0_n(Key3.get())), n);
        powermodg(x, d, n);
        String hex;
        GiantIntToHex(x, false, hex);
        FreeGiantInt(x);
        FreeGiantInt(d);
        FreeGiantInt(n);
        return HexStrToStr(hex);
    };
    // Builds a block of 01, ffCount octets of FFh, 00 and the DigestInfo. The leading 00h of the
    // k-octet block is left out, which is why m is 127.
    auto frame = [&](size_t ffCount, const String& di) { return "01" + String(ffCount * 2, 'F') + "00" + di; };
    const size_t m = 127;
    const String good = info(algorithm, md5, "");
    // good is 2 + 14 + 18 = 34 octets, so fullPad = 127 - 34 - 2 = 91, and the kit's frame fills
    // all m octets.
    const size_t fullPad = m - good.size() / 2 - 2;
    rsa.VerifySignature(data.data(), 3, sign(frame(fullPad, good)).data(), 128);  // the kit's own frame

    // Each forgery keeps m octets: short padding followed by trailing zeros, four extra octets
    // inside the DigestInfo, parameters left out (two octets shorter), or different parameters
    // (two octets longer). The padding count changes by the same amount to make up for it.
    const std::vector<String> forged = {
        frame(8, info(algorithm, md5, "")) + String((fullPad - 8) * 2, '0'),               // garbage after
        frame(fullPad - 4, info(algorithm, md5, "00000000")),                                 // extra content
        frame(fullPad + 2, info("300A06082A864886F70D0205", md5, "")),                      // no NULL
        frame(fullPad - 2, info("300E06082A864886F70D020504020000", md5, "")),              // other params
    };
    for (const String& block : forged) {
        // Checks each length so the only difference from the good frame is the framing itself.
        ASSERT_EQ(block.size(), m * 2) << block;
        EXPECT_THROW(rsa.VerifySignature(data.data(), 3, sign(block).data(), 128), ErrorCipher) << block;
    }
    // Blocks that end at their separator hold no DigestInfo at all.
    for (const String& block : {String("0100"), String("01FFFF00"), frame(m - 2, "")}) {
        const String signature = sign(block);
        EXPECT_THROW(rsa.VerifySignature(data.data(), 3, signature.data(), static_cast<uint32_t>(signature.size())),
                     ErrorCipher)
            << block;
    }
}

// Files and streams go through in pieces of whole blocks; what they give is what the buffer path
// gives: the same blocks for the deterministic plain scheme, the same plain text back for the
// padded ones, the same signature, for sizes around the block and piece boundaries.
TEST_F(RSASchemes, FilesInPiecesMatchTheBufferPath) {
    const std::string in = kxtest::TempPath("rsa_stream_in"), out = kxtest::TempPath("rsa_stream_out");
    RSA1->SetEncryptingDigest(SHA1);
    // Pieces of 300 octets make files of 301 and 701 octets cross piece boundaries as well as
    // block boundaries.
    RSA1->SetStreamChunkSize(300);  // two blocks of the padded schemes, two of plain
    std::mt19937 rng(12);
    for (TRSAEncryptionScheme scheme : {esPlain, esPkcs1, esOaep}) {
        RSA1->SetEncryptionScheme(scheme);
        // The sizes sit on and around OAEP's 86, PKCS#1's 117, plain's 127 and the piece size,
        // plus zero.
        for (size_t size : {0, 1, 85, 86, 117, 127, 235, 300, 701}) {
            SCOPED_TRACE("scheme " + std::to_string(scheme) + " size " + std::to_string(size));
            String data(size, '\0');
            for (char& ch : data) ch = static_cast<char>(rng());
            if (scheme == esPlain && size > 0) data[0] = 0;  // a plain block must stay below n
            kxtest::WriteFile(in, data);
            RSA1->EncryptFile(in, out);
            const String cipher = kxtest::ReadFile(out);
            // EncryptFile also leaves its result in GetEncryptedData, byte for byte the same as
            // the file.
            EXPECT_EQ(Raw(RSA1->GetEncryptedData()), cipher);
            if (scheme == esPlain) {
                // Only the plain scheme is deterministic, so only there can the file ciphertext
                // equal a fresh buffer encryption.
                EXPECT_EQ(StrToHexStr(cipher), RSA1->EncryptString(data));
            }
            RSA1->DecryptHexString(StrToHexStr(cipher));
            const String memoryPlain = Raw(RSA1->GetDecryptedData());
            // Input and output are the same path, so decryption must read the file completely
            // before it overwrites it.
            RSA1->DecryptFile(out, out);
            EXPECT_EQ(kxtest::ReadFile(out), memoryPlain);
            // Plain decryption returns whole zero-filled blocks, so only the padded schemes give
            // back the original data.
            if (scheme != esPlain) {
                EXPECT_EQ(memoryPlain, data);
            }
        }
    }
    // Signatures over the piecewise digest, forced below the in-memory size.
    RSA1->SetSigningDigest(SHA1);
    // The first run keeps the default limit. A limit of 0 forces the piecewise digest, and both
    // must give the buffer path's signature.
    for (int64_t limit : {RSA1->GetResultStreamMaxSize(), int64_t{0}}) {
        RSA1->SetResultStreamMaxSize(limit);
        const String data(1000, 'q');
        kxtest::WriteFile(in, data);
        RSA1->SignFile(in);
        const String signature = Raw(RSA1->GetSignatureValue());
        // PKCS#1 signatures are deterministic, so the file signature must equal SignString's hex.
        EXPECT_EQ(StrToHexStr(signature), RSA1->SignString(data));
        RSA1->VerifyFileSignature(in, signature.data(), static_cast<uint32_t>(signature.size()));
        // Appending one octet changes the digest, so the same signature must now be refused.
        kxtest::WriteFile(in, data + "!");
        EXPECT_THROW(RSA1->VerifyFileSignature(in, signature.data(), static_cast<uint32_t>(signature.size())),
                     ErrorCipher);
    }
    // Deletes the temporary files so no later run sees them.
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}
