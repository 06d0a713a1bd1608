// The RSA component's key side: defaults, key giants, hex properties, generation, the key text file,
// key-pair DER files checked by OpenSSL, and form files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFiles.h"
#include "KXDER.h"
#include "RSATestSupport.h"
#include "TestErrors.h"

using namespace kx;
using namespace rsatest;

namespace {


class RSAKeys : public ::testing::Test {
protected:
    RSAKeys() {
        Owner.SetName("Data1");
        RSA->SetName("RSA1");
        Primes->SetName("Prime1");
    }

    // Fires the four key events into Events.
    void RecordKeyEvents() {
        RSA->SetOnBeforeGenKeys([this](vcl::TObject*) { Events.push_back("BeforeGenKeys"); });
        RSA->SetOnChangePublicKey([this](vcl::TObject*) { Events.push_back("ChangePublicKey"); });
        RSA->SetOnChangePrivateKey([this](vcl::TObject*) { Events.push_back("ChangePrivateKey"); });
        RSA->SetOnAfterGenKeys([this](vcl::TObject*) { Events.push_back("AfterGenKeys"); });
    }

    // The toy key p = 61, q = 53, e = 17, generated through a prime generator that hands out fixed
    // primes, so that every number is known: n = 3233, d = 2753.
    void GenerateToyKey() {
        std::vector<int32_t> primes = {61, 53};
        size_t next = 0;
        Primes->SetOnCustomGenPrime([primes, next](vcl::TObject*, GiantInt p, int32_t) mutable {
            itog(primes[next++ % 2], p);
        });
        RSA->SetPrimeGenerator(Primes);
        RSA->SetSmallPublicExp(17);
        RSA->GenerateKeys(2);
    }

    vcl::TComponent Owner{nullptr};
    TRSAProbe* RSA = new TRSAProbe(&Owner);
    TKX_PrimeGenerator* Primes = new TKX_PrimeGenerator(&Owner);
    std::vector<std::string> Events;
};

// One real key for the tests that only read it: generation is the slow part.
class GeneratedKey : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Owner = new vcl::TComponent(nullptr);
        Key = new TRSAProbe(Owner);
        Key->SetName("RSA1");
        auto* primes = new TKX_PrimeGenerator(Owner);
        Key->SetPrimeGenerator(primes);
        Key->SetSmallPublicExp(65537);
        Key->GenerateKeys(64);
    }
    static void TearDownTestSuite() { delete Owner; }

    static vcl::TComponent* Owner;
    static TRSAProbe* Key;
};
vcl::TComponent* GeneratedKey::Owner = nullptr;
TRSAProbe* GeneratedKey::Key = nullptr;

}  // namespace

TEST_F(RSAKeys, NewComponentDefaults) {
    EXPECT_EQ(RSA->GetObjectID(), "1.2.840.113549.1.1.1");
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "1.2.840.113549.1.1.5");
    EXPECT_EQ(RSA->GetSigningDigestMap()->GetText(),
              "1.2.840.113549.2.2=1.2.840.113549.1.1.2\r\n"
              "1.2.840.113549.2.4=1.2.840.113549.1.1.3\r\n"
              "1.2.840.113549.2.5=1.2.840.113549.1.1.4\r\n"
              "1.2.840.113549.2.7=1.2.840.113549.1.1.5\r\n"
              "1.3.14.3.2.26=1.2.840.113549.1.1.5\r\n"
              "2.16.840.1.101.3.4.2.4=1.2.840.113549.1.1.14\r\n"
              "2.16.840.1.101.3.4.2.1=1.2.840.113549.1.1.11\r\n"
              "2.16.840.1.101.3.4.2.2=1.2.840.113549.1.1.12\r\n"
              "2.16.840.1.101.3.4.2.3=1.2.840.113549.1.1.13\r\n");
    EXPECT_EQ(RSA->GetEncryptionScheme(), esPkcs1);
    EXPECT_EQ(RSA->GetSmallPublicExp(), 0);
    EXPECT_EQ(RSA->GetAbout()->GetProductName(), "RSA cryptography");
    for (const String& text : {RSA->GetKeyEHexStr(), RSA->GetKeyNPubHexStr(), RSA->GetKeyDHexStr(),
                               RSA->GetKeyNPrivHexStr(), RSA->GetPrimePHexStr(), RSA->GetPrimeQHexStr(),
                               RSA->GetSeedHexStr(), RSA->GetEncodingParam()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(RSA->GetKeyMaxByteLen(), 512u);
    EXPECT_EQ(RSA->GetKeyMinByteLen(), 12u);
    EXPECT_FALSE(RSA->IsReadyToEncrypt());
    EXPECT_FALSE(RSA->IsReadyToSign());
}

TEST_F(RSAKeys, KeyMinimumFollowsTheScheme) {
    auto* sha1 = new TKX_DigestSHA1(&Owner);
    auto* md5 = new TKX_DigestMDX(&Owner);
    md5->SetVersion(dgMD5);
    RSA->SetEncryptionScheme(esOaep);
    EXPECT_EQ(RSA->GetKeyMinByteLen(), 0u);  // no digest linked: OAEP cannot run at all
    RSA->SetEncryptingDigest(sha1);
    EXPECT_EQ(RSA->GetKeyMinByteLen(), 43u);
    RSA->SetEncryptingDigest(md5);
    EXPECT_EQ(RSA->GetKeyMinByteLen(), 35u);
    RSA->SetEncryptionScheme(esPlain);
    EXPECT_EQ(RSA->GetKeyMinByteLen(), 0u);
}

TEST_F(RSAKeys, AssignedKeysAreReadIntoTheGiants) {
    RecordKeyEvents();
    RSA->AssignPublicKey("00C3", "03");
    EXPECT_EQ(RSA->GetPublicKeyBitValue(), "3007020200C3020103");
    EXPECT_EQ(RSA->GetKeyNPubHexStr(), "00C3");
    EXPECT_EQ(RSA->GetPublicKeyByteLen(), 1);
    EXPECT_EQ(gtoi(RSA->KeyNPub()), 0xC3);
    EXPECT_EQ(gtoi(RSA->KeyE()), 3);
    EXPECT_EQ(Events, std::vector<std::string>{"ChangePublicKey"});

    // A modulus of 128 octets starting BBh and one of 129 starting 00 BBh are the same number.
    const std::string body(254, 'A');
    RSA->SetPublicKeyBitValue("308186028180BB" + body + "020103");
    std::string without = NumberHex(RSA->KeyNPub());
    RSA->SetPrivateKeyBitValue("308187028181" "00BB" + body + "020107");
    EXPECT_EQ(NumberHex(RSA->KeyNPriv()), without);
    EXPECT_EQ(without, "BB" + body);
    EXPECT_EQ(RSA->GetPublicKeyByteLen(), 128);
    EXPECT_EQ(RSA->GetPrivateKeyByteLen(), 128);
    EXPECT_EQ(gtoi(RSA->KeyD()), 7);

    // The master copy is the text: an unparsable value is stored, then rejected.
    EXPECT_THROW(RSA->SetPublicKeyBitValue("3003020105"), vcl::EListError);
    EXPECT_EQ(RSA->GetPublicKeyBitValue(), "3003020105");
    EXPECT_THROW(RSA->SetPublicKeyBitValue("300502"), EASN1Error);
    EXPECT_THROW(RSA->SetPrivateKeyBitValue("ZZ"), vcl::EConvertError);
}

TEST_F(RSAKeys, KeyHexPropertiesRewriteOneNumberOfTheirKey) {
    RSA->AssignPublicKey("00C3", "03");
    RSA->AssignPrivateKey("00C3", "1B");
    RecordKeyEvents();
    RSA->SetKeyNPubHexStr("00c3");  // the same text ignoring case
    RSA->SetKeyEHexStr("03");
    RSA->SetKeyDHexStr("1b");
    EXPECT_TRUE(Events.empty());

    RSA->SetKeyEHexStr("010001");
    EXPECT_EQ(RSA->GetPublicKeyBitValue(), "3009020200C30203010001");
    RSA->SetKeyNPubHexStr("0100000000000000000000000000000000000000000000000000000000000001");
    EXPECT_EQ(RSA->GetKeyEHexStr(), "010001");
    RSA->SetKeyDHexStr("3");  // an odd count of digits is the number 3, not 30h
    EXPECT_EQ(RSA->GetKeyDHexStr(), "03");
    EXPECT_EQ(gtoi(RSA->KeyD()), 3);
    RSA->SetKeyNPrivHexStr("FF");
    EXPECT_EQ(RSA->GetPrivateKeyBitValue(), "3007020200FF020103");
    EXPECT_EQ(Events, (std::vector<std::string>{"ChangePublicKey", "ChangePublicKey", "ChangePrivateKey",
                                                 "ChangePrivateKey"}));
    // A number written with padding is the same number: the bit value does not change.
    RSA->SetKeyEHexStr("00010001");
    EXPECT_EQ(Events.size(), 4u);
}

TEST_F(RSAKeys, PrimesAreIndependentState) {
    RSA->AssignPrimes("3D", "35");
    EXPECT_EQ(RSA->GetPrimePHexStr(), "0000003D");  // whole 32-bit digits
    EXPECT_EQ(RSA->GetPrimeQHexStr(), "00000035");
    RecordKeyEvents();
    RSA->SetPrimePHexStr("0B");
    RSA->SetPrimeQHexStr("");
    EXPECT_EQ(RSA->GetPrimePHexStr(), "0000000B");
    EXPECT_EQ(RSA->GetPrimeQHexStr(), "");
    RSA->AssignPublicKey("00C3", "03");  // new keys leave the primes alone
    EXPECT_EQ(RSA->GetPrimePHexStr(), "0000000B");
    EXPECT_EQ(Events, std::vector<std::string>{"ChangePublicKey"});
}

TEST_F(RSAKeys, CalcKeyPairComputesModulusAndPrivateExponent) {
    RSA->AssignPublicKey("", "11");
    RSA->AssignPrimes("3D", "35");
    EXPECT_TRUE(RSA->CalcKeyPair());
    EXPECT_EQ(gtoi(RSA->KeyNPub()), 3233);
    EXPECT_EQ(gtoi(RSA->KeyNPriv()), 3233);
    EXPECT_EQ(gtoi(RSA->KeyD()), 2753);
    EXPECT_EQ(RSA->GetKeyDHexStr(), "");  // the bit values are not changed

    // e = 3 and p = 7: 3 divides p - 1, so there is no inverse and d holds the gcd.
    RSA->AssignPublicKey("", "03");
    RSA->AssignPrimes("07", "0B");
    EXPECT_FALSE(RSA->CalcKeyPair());
    EXPECT_EQ(gtoi(RSA->KeyD()), 3);
}

TEST_F(RSAKeys, TestKeyPairTellsMatchingKeysApart) {
    EXPECT_FALSE(RSA->TestKeyPair());  // no keys
    GenerateToyKey();
    EXPECT_TRUE(RSA->TestKeyPair());
    RSA->SetKeyDHexStr("0AC3");
    // Wrong exponents can still map a few numbers to themselves; over many draws one fails.
    bool anyFailed = false;
    for (int i = 0; i < 50 && !anyFailed; ++i) anyFailed = !RSA->TestKeyPair();
    EXPECT_TRUE(anyFailed);
}

TEST_F(RSAKeys, GenerationWithFixedPrimesGivesTheKnownKey) {
    RecordKeyEvents();
    GenerateToyKey();
    EXPECT_EQ(Events, (std::vector<std::string>{"BeforeGenKeys", "ChangePublicKey", "ChangePrivateKey",
                                                 "AfterGenKeys"}));
    EXPECT_EQ(RSA->GetKeyNPubHexStr(), "0CA1");
    EXPECT_EQ(RSA->GetKeyNPrivHexStr(), "0CA1");
    EXPECT_EQ(RSA->GetKeyEHexStr(), "11");
    EXPECT_EQ(RSA->GetKeyDHexStr(), "0AC1");
    EXPECT_EQ(RSA->GetPrimePHexStr(), "0000003D");
    EXPECT_EQ(RSA->GetPrimeQHexStr(), "00000035");
}

TEST_F(RSAKeys, GenerationRetriesUntilTheExponentIsInvertible) {
    // With e = 3 the pair (7, 11) fails (3 divides 6); the next pair (11, 17) is taken.
    std::vector<int32_t> primes = {7, 11, 11, 17};
    size_t next = 0;
    Primes->SetOnCustomGenPrime([&](vcl::TObject*, GiantInt p, int32_t) { itog(primes[next++], p); });
    RSA->SetPrimeGenerator(Primes);
    RSA->SetSmallPublicExp(3);
    RSA->GenerateKeys(1);
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(gtoi(RSA->KeyNPub()), 187);
    EXPECT_EQ(gtoi(RSA->KeyD()), 107);  // 3 * 107 = 321 = 2 * 160 + 1
}

TEST_F(RSAKeys, GenerationAsksForHalfSizedPrimes) {
    std::vector<int32_t> sizes;
    Primes->SetOnBeforeGenPrime([&](vcl::TObject*, GiantInt) { sizes.push_back(0); });
    Primes->SetOnAfterGenPrime([&](vcl::TObject*, GiantInt p) { sizes.back() = bitlen(p); });
    RSA->SetPrimeGenerator(Primes);
    RSA->GenerateKeys(16);  // 128 bits, a random prime exponent of the full size
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 128);
    EXPECT_EQ(bitlen(RSA->KeyE()), 128);
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], 64);
    const int32_t bits = bitlen(RSA->KeyNPub());
    EXPECT_TRUE(bits == 127 || bits == 128) << bits;
    EXPECT_TRUE(RSA->TestKeyPair());
}

TEST_F(RSAKeys, GenerationRefusals) {
    RecordKeyEvents();
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->GenerateKeys(64); }),
              "RSA must have PrimeGenerator component property assigned to generate keys");
    RSA->SetPrimeGenerator(Primes);
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->GenerateKeys(0); }),
              "RSA key size of 0 bytes is out of range: must be 1 to 512 bytes");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->GenerateKeys(513); }),
              "RSA key size of 513 bytes is out of range: must be 1 to 512 bytes");
    RSA->SetSmallPublicExp(65536);
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->GenerateKeys(64); }),
              "RSA public exponent 65536 is even: it has no inverse for any key");
    EXPECT_EQ(RSA->GetPublicKeyBitValue(), "");
    // Only the before event of each attempt fired.
    EXPECT_EQ(Events, std::vector<std::string>(4, "BeforeGenKeys"));
}

TEST_F(RSAKeys, SmallPublicExpAndSchemeSettersFireOnChangeOnly) {
    int fired = 0;
    RSA->SetOnChangeSmallPubExp([&](vcl::TObject*) { ++fired; });
    RSA->SetOnChangeScheme([&](vcl::TObject*) { ++fired; });
    RSA->SetOnChangeEncodingParam([&](vcl::TObject*) { ++fired; });
    RSA->SetOnChangeSeed([&](vcl::TObject*) { ++fired; });
    RSA->SetSmallPublicExp(0);
    RSA->SetEncryptionScheme(esPkcs1);
    RSA->SetEncodingParam("");
    RSA->SetSeedHexStr("");
    EXPECT_EQ(fired, 0);
    RSA->SetSmallPublicExp(3);
    RSA->SetEncryptionScheme(esOaep);
    RSA->SetEncodingParam("label");
    RSA->SetSeedHexStr("aabb");
    EXPECT_EQ(fired, 4);
    RSA->SetSeedHexStr("AABB");
    EXPECT_EQ(RSA->GetSeedHexStr(), "AABB");
    RSA->SetCipherInPlace(true);
    EXPECT_FALSE(RSA->GetCipherInPlace());
    EXPECT_EQ(fired, 4);
}

TEST_F(RSAKeys, KeyTextFileRoundTripsAndReadsOneModulusForBoth) {
    GenerateToyKey();
    const std::string name = TempFile("keys.txt");
    RSA->SaveKeysToFile(name);
    EXPECT_EQ(kxtest::ReadFile(name), "npub=0CA1\r\nnpriv=0CA1\r\nd=0AC1\r\ne=11\r\n");

    auto* copy = new TRSAProbe(&Owner);
    copy->LoadKeysFromFile(name);
    EXPECT_EQ(copy->GetPublicKeyBitValue(), RSA->GetPublicKeyBitValue());
    EXPECT_EQ(copy->GetPrivateKeyBitValue(), RSA->GetPrivateKeyBitValue());

    // "n" serves both keys, names in any case and order, other lines ignored.
    kxtest::WriteFile(name, "comment=x\r\nD=0AC1\nN=0ca1\r\nnpub=99\r\nE=11\r\n");
    auto* third = new TRSAProbe(&Owner);
    third->LoadKeysFromFile(name);
    EXPECT_EQ(third->GetPublicKeyBitValue(), RSA->GetPublicKeyBitValue());
    EXPECT_EQ(third->GetPrivateKeyBitValue(), RSA->GetPrivateKeyBitValue());

    // Missing names give no key.
    kxtest::WriteFile(name, "npub=0CA1\r\ne=11\r\n");
    third->LoadKeysFromFile(name);
    EXPECT_EQ(third->GetPrivateKeyBitValue(), "");
    EXPECT_TRUE(third->IsReadyToEncrypt());
    EXPECT_FALSE(third->IsReadyToDecrypt());
    std::remove(name.c_str());
}

TEST_F(GeneratedKey, HasTheStatedSizesAndPassesItsOwnTest) {
    const int32_t bits = bitlen(Key->KeyNPub());
    EXPECT_TRUE(bits == 511 || bits == 512) << bits;
    UniqueGiantInt prime = MakeGiantInt();
    for (const String& hex : {Key->GetPrimePHexStr(), Key->GetPrimeQHexStr()}) {
        HexToGiantInt(hex, prime.get());
        EXPECT_EQ(bitlen(prime.get()), 256);
    }
    EXPECT_EQ(Key->GetKeyEHexStr(), "010001");
    EXPECT_EQ(Key->GetKeyNPubHexStr(), Key->GetKeyNPrivHexStr());
    EXPECT_EQ(Key->GetKeyNPubHexStr().substr(0, 2) == "00", bits == 512);
    EXPECT_EQ(Key->GetKeyNPubHexStr(), MinimalIntegerHex(Key->GetKeyNPubHexStr()));
    EXPECT_EQ(Key->GetKeyDHexStr(), MinimalIntegerHex(Key->GetKeyDHexStr()));
    EXPECT_EQ(Key->GetPublicKeyByteLen(), (bits + 7) / 8);
    EXPECT_TRUE(Key->TestKeyPair());
}

TEST_F(GeneratedKey, DERExportPassesOpenSSLsCheckWithTheSameNumbers) {
    const std::string name = TempFile("pair.der");
    Key->ExportKeyPairToDER(name);
    const std::string der = kxtest::ReadFile(name);
    PKey key = ReadPrivateKeyDER(std::vector<uint8_t>(der.begin(), der.end()));
    ASSERT_TRUE(key);
    EXPECT_TRUE(OpenSSLAcceptsKey(key.get()));
    ExpectSameNumbers(key.get(), *Key);

    // The public key bit value is an RSAPublicKey to OpenSSL.
    const std::vector<uint8_t> publicDER = kxtest::FromHex(Key->GetPublicKeyBitValue());
    const unsigned char* p = publicDER.data();
    PKey publicKey(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(publicDER.size())));
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(p, publicDER.data() + publicDER.size());
    EXPECT_EQ(OpenSSLNumber(publicKey.get(), OSSL_PKEY_PARAM_RSA_N), NumberHex(Key->KeyNPub()));
    EXPECT_EQ(OpenSSLNumber(publicKey.get(), OSSL_PKEY_PARAM_RSA_E), "10001");

    auto* copy = new TRSAProbe(Owner);
    copy->ImportKeyPairFromDER(name);
    EXPECT_EQ(copy->GetPublicKeyBitValue(), Key->GetPublicKeyBitValue());
    EXPECT_EQ(copy->GetPrivateKeyBitValue(), Key->GetPrivateKeyBitValue());
    EXPECT_EQ(copy->GetPrimePHexStr(), Key->GetPrimePHexStr());
    EXPECT_EQ(copy->GetPrimeQHexStr(), Key->GetPrimeQHexStr());
    EXPECT_TRUE(copy->TestKeyPair());
    delete copy;
    std::remove(name.c_str());
}

TEST_F(RSAKeys, ALargerKeyPassesOpenSSLsCheck) {
    RSA->SetPrimeGenerator(Primes);
    RSA->SetSmallPublicExp(65537);
    RSA->GenerateKeys(128);
    const int32_t bits = bitlen(RSA->KeyNPub());
    EXPECT_TRUE(bits == 1023 || bits == 1024) << bits;
    EXPECT_EQ(RSA->GetKeyNPubHexStr().size(), bits == 1024 ? 258u : 256u);
    EXPECT_TRUE(RSA->TestKeyPair());
    PKey key = ReadPrivateKeyDER(kxtest::FromHex(RSAKeyPairToBitStr(RSA->GetKeyNPubHexStr(), RSA->GetKeyEHexStr(),
                                                                    RSA->GetKeyDHexStr(), RSA->GetPrimePHexStr(),
                                                                    RSA->GetPrimeQHexStr())));
    ASSERT_TRUE(key);
    EXPECT_TRUE(OpenSSLAcceptsKey(key.get()));
    ExpectSameNumbers(key.get(), *RSA);
}

TEST_F(GeneratedKey, KeyPairWrittenWithPaddedIntegersStillLoads) {
    // e as the four octets 00 01 00 01; d, p and q with their top bit set and no sign octet.
    auto unsigned_ = [](const String& hex) { return hex.compare(0, 2, "00") == 0 ? hex.substr(2) : hex; };
    TDerNode pair;
    pair.AddChild()->SetIntVal("00");
    pair.AddChild()->SetIntVal(Key->GetKeyNPubHexStr());
    pair.AddChild()->SetIntVal("00010001");
    for (const String& hex : {Key->GetKeyDHexStr(), MinimalIntegerHex(Key->GetPrimePHexStr()),
                              MinimalIntegerHex(Key->GetPrimeQHexStr())})
        pair.AddChild()->SetIntVal(unsigned_(hex));
    const std::string name = TempFile("padded.der");
    pair.SaveToFile(name);
    auto* copy = new TRSAProbe(Owner);
    copy->ImportKeyPairFromDER(name);
    EXPECT_EQ(copy->GetKeyEHexStr(), "010001");
    EXPECT_EQ(copy->GetPublicKeyBitValue(), Key->GetPublicKeyBitValue());
    EXPECT_EQ(copy->GetPrivateKeyBitValue(), Key->GetPrivateKeyBitValue());
    EXPECT_EQ(compg(copy->KeyD(), Key->KeyD()), 0);
    EXPECT_EQ(copy->GetPrimePHexStr(), Key->GetPrimePHexStr());
    EXPECT_TRUE(copy->TestKeyPair());
    delete copy;
    std::remove(name.c_str());
}

TEST_F(RSAKeys, ExportRefusesMissingOrMismatchedKeys) {
    const std::string name = TempFile("refused.der");
    std::remove(name.c_str());
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->ExportKeyPairToDER(name); }), "RSA1 has no RSA key pair to export");
    RSA->AssignPublicKey("00C3", "03");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->ExportKeyPairToDER(name); }),
              "RSA1 cannot export the RSA key pair: its public and private moduli differ");
    RSA->AssignPrivateKey("00C5", "07");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->ExportKeyPairToDER(name); }),
              "RSA1 cannot export the RSA key pair: its public and private moduli differ");
    EXPECT_FALSE(std::filesystem::exists(name));

    // The same modulus with and without a leading zero octet is one number: it exports.
    RSA->SetPrivateKeyBitValue("30060201C3020107");
    RSA->ExportKeyPairToDER(name);
    TDerNode pair;
    pair.LoadFromFile(name);
    EXPECT_EQ(pair.GetChildCount(), 6);
    EXPECT_EQ(pair.GetChild(1)->GetIntVal(), "00C3");
    EXPECT_EQ(pair.GetChild(3)->GetIntVal(), "07");
    std::remove(name.c_str());
}

TEST_F(RSAKeys, FormFileRoundTripsKeysPrimesSettingsAndLinks) {
    RegisterComponentClasses();
    GenerateToyKey();
    auto* sha1 = new TKX_DigestSHA1(&Owner);
    sha1->SetName("SHA1");
    RSA->SetSigningDigest(sha1);
    RSA->SetEncryptionScheme(esOaep);
    RSA->SetEncodingParam("label");
    RSA->SetSeedHexStr("00112233");
    const String text = vcl::WriteComponentText(&Owner);
    EXPECT_NE(text.find("PublicKeyBitValue = '300702020CA1020111'"), String::npos) << text;
    EXPECT_NE(text.find("PrimePHexStr = '0000003D'"), String::npos);
    EXPECT_EQ(text.find("KeyNPubHexStr"), String::npos);  // views of the bit values are not stored
    EXPECT_NE(text.find("PrimeGenerator = Prime1"), String::npos);

    vcl::TComponent copy(nullptr);
    vcl::ReadComponentText(text, &copy, nullptr);
    auto* read = dynamic_cast<TKX_RSACryptography*>(copy.FindComponent("RSA1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKeyNPubHexStr(), "0CA1");
    EXPECT_EQ(read->GetKeyDHexStr(), "0AC1");
    EXPECT_EQ(read->GetPrimeQHexStr(), "00000035");
    EXPECT_EQ(read->GetSmallPublicExp(), 17);
    EXPECT_EQ(read->GetEncryptionScheme(), esOaep);
    EXPECT_EQ(read->GetEncodingParam(), "label");
    EXPECT_EQ(read->GetSeedHexStr(), "00112233");
    EXPECT_EQ(read->GetPrimeGenerator(), copy.FindComponent("Prime1"));
    EXPECT_EQ(read->GetSigningDigest(), copy.FindComponent("SHA1"));
    EXPECT_TRUE(read->TestKeyPair());
    EXPECT_EQ(vcl::WriteComponentText(&copy), text);
}
