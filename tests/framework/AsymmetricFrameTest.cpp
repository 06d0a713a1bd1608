// The asymmetric frame: readiness, key change events, the signing and verification entry points with
// their events and the signature stream, key files, the digest map, SignatureAlgorithm, and links
// that are cleared when the linked component goes away.
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KXCryptoComp.h"
#include "KXDER.h"
#include "KXUtils.h"

using namespace kx;

namespace {

// A stand-in algorithm that shows what the frame hands it: the "signature" of the data is the data
// reversed, and verification accepts exactly that.
class TMirrorAsym : public TKX_AsymCryptography {
public:
    using TKX_AsymCryptography::TKX_AsymCryptography;

    uint32_t GetKeyMinByteLen() override { return 0; }
    uint32_t GetKeyMaxByteLen() override { return 0; }
    // Key byte lengths are half the hex text's length, so "3003020101" (10 digits) counts as 5
    // bytes.
    int32_t GetPublicKeyByteLen() override { return static_cast<int32_t>(GetPublicKeyBitValue().size() / 2); }
    int32_t GetPrivateKeyByteLen() override { return static_cast<int32_t>(GetPrivateKeyBitValue().size() / 2); }

    // Each DoSign and DoVerify call records its data here, so a test can tell whether the frame
    // reached the algorithm.
    std::vector<std::string> Calls;

protected:
    // The encryption, piece and key-file hooks do nothing or pass data through unchanged; only
    // signing and verification behave here.
    void DoEncrypt(void*, uint32_t) override {}
    void DoDecrypt(void*, uint32_t) override {}
    uint32_t PieceGranule(bool) override { return 1; }
    void StartPieces(bool) override {}
    TPiece DoPiece(uint8_t* Data, uint32_t Size, uint64_t, bool, TMemoryStream*) override { return {Data, Size}; }
    void DoGenKeys(uint32_t) override {}
    void DoLoadKeys(const String&) override {}
    void DoSaveKeys(const String&) override {}

    // "fail" raises after the call is recorded but before FSignatureValue is cleared, so the
    // earlier signature survives a failed signing.
    void DoSign(const void* Data, uint32_t Size) override {
        const std::string data = Bytes(Data, Size);
        Calls.push_back("sign " + data);
        if (data == "fail") throw ErrorCipher("sign failed");
        const std::string reversed(data.rbegin(), data.rend());
        // Clearing first leaves the stream with this signature only, not the tail of a longer
        // earlier one.
        FSignatureValue->Clear();
        FSignatureValue->Write(reversed.data(), static_cast<int32_t>(reversed.size()));
    }

    void DoVerify(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize, String& DigestOID,
                  String& DigestHex) override {
        const std::string data = Bytes(Data, Size);
        Calls.push_back("verify " + data);
        // Both outputs are filled before the comparison, so they come back set even when the
        // mismatch raises.
        DigestOID = "1.2.3";
        DigestHex = StrToHexStr(data);
        if (std::string(data.rbegin(), data.rend()) != Bytes(SignData, SignSize)) throw ErrorCipher("mismatch");
    }

    // A message not in memory is "signed" by the reversed hex of its MD5 digest.
    void DoSignDigested(const TDigestFeed& Feed) override {
        // The signature is the reversed hex text of the digest that Feed writes into a fresh
        // digest component.
        const std::string digest = Digest(Feed);
        FSignatureValue->Clear();
        FSignatureValue->Write(digest.data(), static_cast<int32_t>(digest.size()));
    }
    void DoVerifyDigested(const TDigestFeed& Feed, const void* SignData, uint32_t SignSize, String& DigestOID,
                          String& DigestHex) override {
        DigestOID = "1.2.3";
        DigestHex = Digest(Feed);
        if (DigestHex != Bytes(SignData, SignSize)) throw ErrorCipher("mismatch");
    }

private:
    static std::string Digest(const TDigestFeed& Feed) {
        // The digest component has no owner and lives only for this call; Feed pushes the message
        // into it.
        TKX_DigestMDX md5(nullptr);
        Feed(&md5);
        const std::string hex = md5.GetDigestHex();
        return std::string(hex.rbegin(), hex.rend());
    }
    static std::string Bytes(const void* Data, uint32_t Size) {
        // A zero size gives an empty string without reading Data, which may then be null.
        return Size == 0 ? std::string() : std::string(static_cast<const char*>(Data), Size);
    }
};

std::string Temp(const std::string& name) {
    // Names get an "asym_" prefix inside the test temp directory.
    return kxtest::TempPath("asym_" + name);
}

class AsymmetricFrame : public ::testing::Test {
protected:
    AsymmetricFrame() {
        // The names appear in readiness errors such as "Mirror1 is not ready to sign". The
        // handlers append to Events in firing order; the verify handlers record only the two
        // sizes.
        Mirror->SetName("Mirror1");
        RSA->SetName("RSA1");
        Mirror->SetOnBeforeSign([this](vcl::TObject* sender, const void* data, uint32_t size) {
            EXPECT_EQ(sender, Mirror);
            Events.push_back("BeforeSign " + std::string(static_cast<const char*>(data), size));
        });
        Mirror->SetOnAfterSign([this](vcl::TObject*, const void* data, uint32_t size) {
            Events.push_back("AfterSign " + std::string(static_cast<const char*>(data), size));
        });
        Mirror->SetOnBeforeVerify([this](vcl::TObject*, const void*, uint32_t size, const void*, uint32_t signSize) {
            Events.push_back("BeforeVerify " + std::to_string(size) + " " + std::to_string(signSize));
        });
        Mirror->SetOnAfterVerify([this](vcl::TObject*, const void*, uint32_t size, const void*, uint32_t signSize) {
            Events.push_back("AfterVerify " + std::to_string(size) + " " + std::to_string(signSize));
        });
    }

    void GiveKeys() {
        Mirror->SetPublicKeyBitValue("3003020101");
        Mirror->SetPrivateKeyBitValue("3003020102");
    }

    // Owner is declared before the component pointers, so it exists when their initializers pass
    // it in; most components created with it are never deleted by the tests.
    vcl::TComponent Owner{nullptr};
    TMirrorAsym* Mirror = new TMirrorAsym(&Owner);
    TKX_RSACryptography* RSA = new TKX_RSACryptography(&Owner);
    std::vector<std::string> Events;
};

}  // namespace

TEST_F(AsymmetricFrame, ReadinessFollowsKeyPresenceAndIsTestedBeforeAnyEvent) {
    // The error names the component and is raised before any event or algorithm call, as the two
    // empty checks below show.
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Mirror->SignString("abc"); }), "Mirror1 is not ready to sign, must have valid private key");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->SignString("abc"); }), "RSA1 is not ready to sign, must have valid private key");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->VerifySignature("abc", 3, "x", 1); }),
              "RSA1 is not ready to verify signature, must have valid public key");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->EncryptString("abc"); }), "RSA1 is not ready to encrypt, must have valid key");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->DecryptHexString("00"); }), "RSA1 is not ready to decrypt, must have valid key");
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Mirror->VerifySignature("abc", 3, "cba", 3); }),
              "Mirror1 is not ready to verify signature, must have valid public key");
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(Mirror->Calls.empty());

    // A public key alone makes the component ready to encrypt and verify; decrypting and signing
    // also need the private key, and setting "" takes readiness away again.
    Mirror->SetPublicKeyBitValue("3003020101");
    EXPECT_TRUE(Mirror->IsReadyToEncrypt());
    EXPECT_TRUE(Mirror->IsReadyToVerify());
    EXPECT_FALSE(Mirror->IsReadyToDecrypt());
    EXPECT_FALSE(Mirror->IsReadyToSign());
    Mirror->SetPrivateKeyBitValue("3003020102");
    EXPECT_TRUE(Mirror->IsReadyToDecrypt());
    EXPECT_TRUE(Mirror->IsReadyToSign());
    Mirror->SetPublicKeyBitValue("");
    EXPECT_FALSE(Mirror->IsReadyToVerify());
}

TEST_F(AsymmetricFrame, KeyChangeEventsFireForADifferentTextOnly) {
    int publicChanges = 0, privateChanges = 0;
    Mirror->SetOnChangePublicKey([&](vcl::TObject* sender) {
        EXPECT_EQ(sender, Mirror);
        ++publicChanges;
    });
    Mirror->SetOnChangePrivateKey([&](vcl::TObject*) { ++privateChanges; });
    Mirror->SetPublicKeyBitValue("300302010a");
    // Setting the same text again fires no second event.
    Mirror->SetPublicKeyBitValue("300302010a");
    EXPECT_EQ(publicChanges, 1);
    Mirror->SetPublicKeyBitValue("300302010A");  // case counts
    EXPECT_EQ(publicChanges, 2);
    EXPECT_EQ(privateChanges, 0);
    Mirror->SetPrivateKeyBitValue("3003020105");
    EXPECT_EQ(privateChanges, 1);
}

TEST_F(AsymmetricFrame, EverySigningEntryPointSignsTheSameBytes) {
    GiveKeys();
    // SignString returns the signature as hex: "abc" reversed is "cba", which is 63 62 61.
    EXPECT_EQ(Mirror->SignString("abc"), "636261");
    Mirror->SignData("abc", 3);
    EXPECT_EQ(Mirror->GetSignatureValueHexStr(), "636261");
    // SignHexStr decodes its hex first, so "616263" signs "abc".
    EXPECT_EQ(Mirror->SignHexStr("616263"), "636261");
    vcl::TStringList lines;
    lines.Add("abc");
    // SignLines signs each line followed by CR LF, so "abc\r\n" reversed gives 0A 0D 63 62 61.
    EXPECT_EQ(Mirror->SignLines(&lines), "0A0D636261");  // the line and its CR LF
    vcl::TMemoryStream stream;
    stream.Write("xyz", 3);  // the position stays at the end: the whole stream is signed anyway
    Mirror->SignStream(&stream);
    // "xyz" reversed is 7A 79 78.
    EXPECT_EQ(Mirror->GetSignatureValueHexStr(), "7A7978");
    const std::string name = Temp("data.bin");
    std::ofstream(name, std::ios::binary) << "file";
    Mirror->SignFile(name);
    // The file's bytes "file" reversed give "elif", which is 65 6C 69 66.
    EXPECT_EQ(Mirror->GetSignatureValueHexStr(), "656C6966");
    // Empty data still fires both events, with empty text, and gives an empty signature.
    EXPECT_EQ(Mirror->SignString(""), "");
    std::remove(name.c_str());

    // Each of the seven signings fires exactly one Before/After pair carrying the bytes actually
    // signed.
    EXPECT_EQ(Events, (std::vector<std::string>{"BeforeSign abc", "AfterSign abc", "BeforeSign abc", "AfterSign abc",
                                                "BeforeSign abc", "AfterSign abc", "BeforeSign abc\r\n",
                                                "AfterSign abc\r\n", "BeforeSign xyz", "AfterSign xyz",
                                                "BeforeSign file", "AfterSign file", "BeforeSign ",
                                                "AfterSign "}));
}

TEST_F(AsymmetricFrame, AFailedSignatureFiresNoAfterEventAndKeepsTheLastSignature) {
    GiveKeys();
    Mirror->SignString("abc");
    Events.clear();
    // The algorithm's error passes through after BeforeSign; AfterSign is skipped.
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Mirror->SignString("fail"); }), "sign failed");
    EXPECT_EQ(Events, std::vector<std::string>{"BeforeSign fail"});
    EXPECT_EQ(Mirror->GetSignatureValueHexStr(), "636261");
    // Bad hex and a missing file raise before any event, so Events keeps its single entry.
    EXPECT_THROW(Mirror->SignHexStr("6G"), vcl::EConvertError);
    EXPECT_THROW(Mirror->SignFile(Temp("missing.bin")), vcl::EFOpenError);
    EXPECT_EQ(Events.size(), 1u);
}

TEST_F(AsymmetricFrame, VerificationOverloadsReachTheAlgorithmWithTheirEvents) {
    GiveKeys();
    String oid, hex;
    // The digest text comes from the algorithm: StrToHexStr("abc") is "616263".
    Mirror->VerifySignature("abc", 3, "cba", 3, oid, hex);
    EXPECT_EQ(oid, "1.2.3");
    EXPECT_EQ(hex, "616263");
    oid.clear();
    // The hex signature "636261" is decoded to "cba" before verifying.
    Mirror->VerifySignature("abc", 3, "636261", oid, hex);
    EXPECT_EQ(oid, "1.2.3");
    Mirror->VerifySignature("abc", 3, "cba", 3);
    const std::string name = Temp("verify.bin");
    std::ofstream(name, std::ios::binary) << "abcd";
    Mirror->VerifyFileSignature(name, "dcba", 4);
    Mirror->VerifyFileSignature(name, "dcba", 4, oid, hex);
    EXPECT_EQ(hex, "61626364");
    std::remove(name.c_str());
    // Five verifications make five Before/After pairs; the file's last pair shows all 4 bytes of
    // "abcd" were read.
    EXPECT_EQ(Events.size(), 10u);
    EXPECT_EQ(Events[8], "BeforeVerify 4 4");
    EXPECT_EQ(Events[9], "AfterVerify 4 4");

    Events.clear();
    EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Mirror->VerifySignature("abc", 3, "abc", 3); }), "mismatch");
    EXPECT_EQ(Events, std::vector<std::string>{"BeforeVerify 3 3"});
    // "XY" is not hex, so decoding fails before BeforeVerify.
    EXPECT_THROW(Mirror->VerifySignature("abc", 3, "XY", oid, hex), vcl::EConvertError);
    EXPECT_EQ(Events.size(), 1u);  // bad hex is refused before any event
    // No signing has happened in this test, so the signature value is still empty after all the
    // verifications.
    EXPECT_EQ(Mirror->GetSignatureValueHexStr(), "");  // verification never writes the signature
}

TEST_F(AsymmetricFrame, SignatureFilesRoundTrip) {
    GiveKeys();
    Mirror->SignString("signed text");
    const std::string name = Temp("signature.bin");
    Mirror->SaveSignatureToFile(name);
    auto* other = new TMirrorAsym(&Owner);
    other->LoadSignatureFromFile(name);
    EXPECT_EQ(other->GetSignatureValueHexStr(), Mirror->GetSignatureValueHexStr());
    std::remove(name.c_str());
    // A failed load raises and leaves the loaded signature as it was.
    EXPECT_THROW(other->LoadSignatureFromFile(name), vcl::EFOpenError);
    EXPECT_EQ(other->GetSignatureValueHexStr(), Mirror->GetSignatureValueHexStr());
}

TEST_F(AsymmetricFrame, KeyFilesHoldOneDERElement) {
    // Keys are set in lower case; after the export and import they read back in upper case.
    Mirror->SetPublicKeyBitValue("3007020200c3020103");
    Mirror->SetPrivateKeyBitValue("3007020200C3020107");
    const std::string publicName = Temp("public.der"), privateName = Temp("private.der");
    Mirror->ExportPublicKey(publicName);
    Mirror->ExportPrivateKey(privateName);
    auto* other = new TMirrorAsym(&Owner);
    other->ImportPublicKey(publicName);
    other->ImportPrivateKey(privateName);
    EXPECT_EQ(other->GetPublicKeyBitValue(), "3007020200C3020103");  // upper case after the round trip
    EXPECT_EQ(other->GetPrivateKeyBitValue(), "3007020200C3020107");

    // No key: the DER writer refuses the empty text and no file appears.
    const std::string emptyName = Temp("empty.der");
    std::remove(emptyName.c_str());
    auto* keyless = new TMirrorAsym(&Owner);
    EXPECT_THROW(keyless->ExportPublicKey(emptyName), EASN1Error);
    EXPECT_FALSE(std::filesystem::exists(emptyName));

    // One complete element, 30 03 02 01 05, followed by a stray 00 is refused, and the old public
    // key stays.
    std::ofstream(publicName, std::ios::binary) << std::string("\x30\x03\x02\x01\x05\x00", 6);
    EXPECT_THROW(other->ImportPublicKey(publicName), EASN1Error);
    EXPECT_EQ(other->GetPublicKeyBitValue(), "3007020200C3020103");
    std::remove(publicName.c_str());
    std::remove(privateName.c_str());
}

TEST_F(AsymmetricFrame, DigestMapLookupsGoBothWays) {
    struct Case {
        const char* digest;
        const char* signature;
    } cases[] = {
        {"1.2.840.113549.2.2", "1.2.840.113549.1.1.2"},
        {"1.2.840.113549.2.4", "1.2.840.113549.1.1.3"},
        {"1.2.840.113549.2.5", "1.2.840.113549.1.1.4"},
        {"1.2.840.113549.2.7", "1.2.840.113549.1.1.5"},
        {"2.16.840.1.101.3.4.2.4", "1.2.840.113549.1.1.14"},
        {"2.16.840.1.101.3.4.2.1", "1.2.840.113549.1.1.11"},
        {"2.16.840.1.101.3.4.2.2", "1.2.840.113549.1.1.12"},
        {"2.16.840.1.101.3.4.2.3", "1.2.840.113549.1.1.13"},
    };
    for (const Case& c : cases) {
        // Each pair must map in both directions through the default map.
        EXPECT_EQ(RSA->GetSignatureByDigestOID(c.digest), c.signature);
        EXPECT_EQ(RSA->GetDigestOIDBySignature(c.signature), c.digest);
    }
    // The standard SHA-1 identifier leads to the same algorithm, which leads back to the kit's own.
    EXPECT_EQ(RSA->GetSignatureByDigestOID("1.3.14.3.2.26"), "1.2.840.113549.1.1.5");
    // A digest identifier with no entry gives empty text, and so does empty input below.
    EXPECT_EQ(RSA->GetSignatureByDigestOID("1.3.36.3.2.1"), "");
    EXPECT_EQ(RSA->GetDigestOIDBySignature("1.3.36.3.3.1.2"), "");  // RSA with RIPEMD-160
    EXPECT_EQ(RSA->GetSignatureByDigestOID(""), "");
    EXPECT_EQ(RSA->GetDigestOIDBySignature(""), "");

    // A replaced map; names and values compare ignoring case, the first matching value wins.
    vcl::TStringList map;
    map.Add("a.digest=x.sig");
    map.Add("b.digest=X.SIG");
    // Setting the map replaces the defaults; the component then reports just the two given
    // entries.
    RSA->SetSigningDigestMap(&map);
    EXPECT_EQ(RSA->GetSigningDigestMap()->GetCount(), 2);
    EXPECT_EQ(RSA->GetSignatureByDigestOID("A.DIGEST"), "x.sig");
    // "x.SIG" matches both values ignoring case, and the first line wins, giving "a.digest".
    EXPECT_EQ(RSA->GetDigestOIDBySignature("x.SIG"), "a.digest");
    // The default entries are gone once the map is replaced.
    EXPECT_EQ(RSA->GetSignatureByDigestOID("1.2.840.113549.2.5"), "");
    // The frame itself starts with an empty map, while the RSA component comes with the default
    // entries.
    EXPECT_TRUE(Mirror->GetSigningDigestMap()->GetCount() == 0);  // the frame starts empty
}

TEST_F(AsymmetricFrame, SignatureAlgorithmFollowsALinkedSigningDigest) {
    auto* md5 = new TKX_DigestMDX(&Owner);
    md5->SetVersion(dgMD5);
    RSA->SetSignatureAlgorithm("1.2.3.4");
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "1.2.3.4");
    RSA->SetSigningDigest(md5);
    // With a digest linked, the result is the map's entry for the digest's identifier, not the
    // stored text.
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "1.2.840.113549.1.1.4");
    RSA->SetSignatureAlgorithm("9.9");
    // Setting a value while linked changes nothing visible, but the value is kept and returns once
    // the link is cleared.
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "1.2.840.113549.1.1.4");
    md5->SetVersion(dgMD2);  // the digest's identifier is read afresh
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "1.2.840.113549.1.1.2");
    md5->SetObjectID("1.3.36.3.2.1");  // not in the map
    // A linked digest missing from the map gives empty text, not the stored value.
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "");
    RSA->SetSigningDigest(nullptr);
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "9.9");
}

TEST_F(AsymmetricFrame, DigestLinksAreClearedWhenTheDigestIsDestroyed) {
    auto* sha1 = new TKX_DigestSHA1(&Owner);
    auto* md5 = new TKX_DigestMDX(&Owner);
    RSA->SetEncryptingDigest(sha1);
    RSA->SetSigningDigest(sha1);
    RSA->SetSignatureAlgorithm("stored");
    // Deleting the linked digest clears both links, and the stored algorithm text stays.
    delete sha1;
    EXPECT_EQ(RSA->GetEncryptingDigest(), nullptr);
    EXPECT_EQ(RSA->GetSigningDigest(), nullptr);
    EXPECT_EQ(RSA->GetSignatureAlgorithm(), "stored");

    // Moving one of two links away from a digest keeps the other one watched.
    auto* sha1b = new TKX_DigestSHA1(&Owner);
    RSA->SetEncryptingDigest(sha1b);
    RSA->SetSigningDigest(sha1b);
    // Moving only the signing link to md5 leaves the encrypting link still cleared when sha1b is
    // deleted.
    RSA->SetSigningDigest(md5);
    delete sha1b;
    EXPECT_EQ(RSA->GetEncryptingDigest(), nullptr);
    EXPECT_EQ(RSA->GetSigningDigest(), md5);

    // A prime generator link likewise; destroying the RSA component first leaves the others intact.
    auto* primes = new TKX_PrimeGenerator(&Owner);
    RSA->SetPrimeGenerator(primes);
    delete primes;
    EXPECT_EQ(RSA->GetPrimeGenerator(), nullptr);
    RSA->SetSigningDigest(md5);
    // md5 must keep working after the RSA component that linked it is deleted; its digest is 16
    // bytes long.
    delete RSA;
    md5->CalcDigestOfString("still here");
    EXPECT_EQ(md5->GetDigestByteLen(), 16);
}
