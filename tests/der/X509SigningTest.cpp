// Signing a certificate through a helper and verifying it through the temporary RSA verifier, with
// OpenSSL as the judge of the signatures.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>

#include <memory>

#include "KXCryptoComp.h"
#include "TestErrors.h"
#include "X509TestSupport.h"

namespace {

using kx::String;
using kx::TKX_X509Certificate;
using namespace x509test;

// Reads a named RSA number of the key and gives it as the uppercase hex of BN_bn2hex, padded with
// one leading 0 to an even length: the exponent 65537 comes out as 10001 and is returned as
// 010001.
String NumberHex(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    // BN_bn2hex allocates the text; it is freed with OPENSSL_free once copied into hex, and bn is
    // freed with BN_free.
    char* text = BN_bn2hex(bn);
    const String hex = text;
    OPENSSL_free(text);
    BN_free(bn);
    return hex.size() % 2 ? "0" + hex : hex;
}

// A certificate ready to be signed: everything but the algorithms, the key and the signature.
void FillUnsigned(TKX_X509Certificate& cert) {
    // Only fields of the to-be-signed part are set; algorithms, key and signature stay unset, so
    // tests can see what UpdateSignature or a setter puts there.
    cert.SetSerialNumber("1F2E3D4C");
    cert.GetIssuer()->Add("2.5.4.6=NL");
    cert.GetIssuer()->Add("2.5.4.3=Kit Test CA");
    cert.SetNotValidBefore("250101000000Z");
    cert.SetNotValidAfter("350101000000Z");
    cert.GetSubject()->Add("2.5.4.3=leaf.example");
    cert.GetSubject()->Add("1.2.840.113549.1.9.1=leaf@example.org");
    // Extension values are the extnValue hex followed by the critical octet, FF on this line and
    // 00 on the next.
    cert.GetExtensions()->Add("2.5.29.19=3000FF");
    cert.GetExtensions()->Add("2.5.29.15=0302078000");
}

// The certificate filled and signed by helper, which is unlinked again: what follows reads the
// certificate's own values.
void FillAndSign(TKX_X509Certificate& cert, kx::TKX_AsymCryptography& helper) {
    // The helper is linked only for the call and unlinked right after, so later getters and checks
    // use the values UpdateSignature copied into the certificate.
    FillUnsigned(cert);
    cert.SetSigningHelper(&helper);
    cert.UpdateSignature();
    cert.SetSigningHelper(nullptr);
}

bool OpenSSLVerifies(const TKX_X509Certificate& cert, EVP_PKEY* key) {
    // Gives false both when OpenSSL cannot parse the encoding and when X509_verify does not return
    // 1.
    X509Ptr x = ReadX509(FromHex(cert.GetDERCode()));
    return x && X509_verify(x.get(), key) == 1;
}

class X509Signing : public ::testing::Test {
protected:
    // One key is shared by every test of the suite. release hands ownership to the raw pointer,
    // which TearDownTestSuite frees and resets.
    static void SetUpTestSuite() { Key = NewRSAKey(1024).release(); }
    static void TearDownTestSuite() {
        EVP_PKEY_free(Key);
        Key = nullptr;
    }
    static EVP_PKEY* Key;
};
EVP_PKEY* X509Signing::Key = nullptr;

TEST_F(X509Signing, UpdateSignatureRefusesAMissingOrIncompleteHelper) {
    // Two signers with the same key, each with one required value emptied, so that each reaches
    // its own refusal.
    TOpenSSLSigner noObjectID(nullptr, Key), noAlgorithm(nullptr, Key);
    noObjectID.StoreObjectID("");
    noAlgorithm.SetSignatureAlgorithm("");
    struct Case {
        kx::TKX_AsymCryptography* helper;
        const char* message;
    };
    // Each case expects the exact message of the refusal it provokes.
    const Case cases[] = {
        {nullptr, "Signing helper is a must to sign certificates"},
        {&noObjectID, "Signing helper must have the valid object ID"},
        {&noAlgorithm, "Signing helper must have the valid signing algorithm"},
    };
    for (const Case& c : cases) {
        TKX_X509Certificate cert(nullptr);
        FillUnsigned(cert);
        cert.SetSigningHelper(c.helper);
        // The encoding is taken before the call, to show that a refused helper copies nothing into
        // the certificate.
        const String before = cert.GetDERCode();
        EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.UpdateSignature(); }), c.message);
        EXPECT_EQ(cert.GetDERCode(), before);  // nothing copied from a refused helper
        cert.SetSigningHelper(nullptr);
    }
}

TEST_F(X509Signing, UpdateSignatureCopiesTheHelperAndSignsTheToBeSignedPart) {
    TOpenSSLSigner helper(nullptr, Key);
    TKX_X509Certificate cert(nullptr);
    FillUnsigned(cert);
    // A key algorithm and a key are set beforehand, and UpdateSignature must replace both with the
    // helper's.
    cert.SetPublicKeyAlgorithm("1.2.3");
    cert.SetPublicKeyBitValue("3006020103020103");
    cert.SetSigningHelper(&helper);
    cert.UpdateSignature();
    cert.SetSigningHelper(nullptr);  // what follows reads the certificate's own values
    // The tbs algorithm and the outer algorithm both come from this helper's default, SHA-256 with
    // RSA.
    EXPECT_EQ(cert.GetSignature(), OIDSHA256WithRSA);
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDSHA256WithRSA);
    EXPECT_EQ(cert.GetPublicKeyAlgorithm(), OIDRSAEncryption);
    EXPECT_EQ(cert.GetPublicKeyBitValue(), helper.GetPublicKeyBitValue());
    EXPECT_EQ(cert.GetSignatureValue(), helper.GetSignatureValueHexStr());
    EXPECT_TRUE(OpenSSLVerifies(cert, Key));

    // Changing a tbs field after signing must make OpenSSL refuse the signature.
    cert.SetSerialNumber("1F2E3D4D");
    EXPECT_FALSE(OpenSSLVerifies(cert, Key));
}

TEST_F(X509Signing, HelperErrorsPropagateAfterTheCopy) {
    // A kit RSA helper given only the public numbers: it can supply its algorithm and key, but it
    // cannot sign.
    kx::TKX_RSACryptography helper(nullptr);
    // This name is the one the helper's error text below carries.
    helper.SetName("RSA1");
    helper.AssignPublicKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_E));
    TKX_X509Certificate cert(nullptr);
    FillUnsigned(cert);
    cert.SetSigningHelper(&helper);
    // The helper fails only after the certificate has taken its values, and its error comes
    // through unchanged.
    EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.UpdateSignature(); }),
              "RSA1 is not ready to sign, must have valid private key");
    cert.SetSigningHelper(nullptr);
    // The copied algorithms and key stay in the certificate; only the signature value is left
    // empty.
    EXPECT_EQ(cert.GetSignature(), helper.GetSignatureAlgorithm());
    EXPECT_EQ(cert.GetSignatureAlgorithm(), helper.GetSignatureAlgorithm());
    EXPECT_EQ(cert.GetPublicKeyBitValue(), helper.GetPublicKeyBitValue());
    EXPECT_EQ(cert.GetSignatureValue(), "");
}

TEST_F(X509Signing, VerifySignatureRefusesAnUnknownPublicKeyAlgorithm) {
    TKX_X509Certificate cert(nullptr);
    FillUnsigned(cert);
    // An identifier for which the kit has no verifier is refused by name.
    cert.SetPublicKeyAlgorithm("1.2.3.4");
    EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }),
              "Unknown or unsupported public key algorithm: '1.2.3.4'");
}

TEST_F(X509Signing, VerifierIsNamedInItsErrors) {
    for (const char* algorithm : {OIDRSAEncryption, "2.5.8.1.1"}) {
        TKX_X509Certificate cert(nullptr);
        FillUnsigned(cert);
        cert.SetPublicKeyAlgorithm(algorithm);
        EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }),
                  "VerifyingHelper is not ready to verify signature, must have valid public key");
    }
}

TEST_F(X509Signing, VerifySignatureAcceptsASignatureMadeByOpenSSL) {
    // OpenSSL signs with MD5 under the MD5-with-RSA identifier.
    TOpenSSLSigner signer(nullptr, Key, EVP_md5(), OIDMD5WithRSA);
    TKX_X509Certificate cert(nullptr);
    FillAndSign(cert, signer);
    ASSERT_TRUE(OpenSSLVerifies(cert, Key));
    // Cleared, so VerifySignature must set the name itself from the digest it finds in the
    // signature.
    cert.SetSignatureAlgorithm("");
    cert.VerifySignature();
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDMD5WithRSA);  // named after the digest in the signature

    // A changed serial makes the kit's verifier refuse, with its own name in the message.
    cert.SetSerialNumber("1F2E3D4D");
    EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }),
              "RSA verify error: 'VerifyingHelper'");
}

// The digest inside the signature must be the one the certificate's algorithm names. OpenSSL signs
// the to-be-signed part over one digest under the name of another (as a forger who holds a collision
// in a weak digest would); the kit refuses exactly what OpenSSL refuses and leaves the certificate
// as it was. A signature that agrees keeps its name, the older SHA-1-with-RSA identifier included.
TEST_F(X509Signing, SignatureDigestMustBeTheOneTheAlgorithmNames) {
    constexpr char sha1WithRSAAlternative[] = "1.3.14.3.2.29";
    // Each case gives the digest OpenSSL signs over, the identifier written into the certificate,
    // and whether OpenSSL accepts that pair.
    const struct {
        const EVP_MD* (*digest)();
        const char* algorithm;
        bool accepted;
    } cases[] = {
        {EVP_md5, OIDSHA256WithRSA, false},
        {EVP_sha1, OIDSHA256WithRSA, false},
        {EVP_sha256, OIDMD5WithRSA, false},
        {EVP_sha256, OIDSHA1WithRSA, false},
        {EVP_sha512, "1.2.840.113549.1.1.12", false},  // SHA-384 with RSA
        {EVP_md5, sha1WithRSAAlternative, false},
        {EVP_sha1, sha1WithRSAAlternative, true},
        {EVP_sha1, OIDSHA1WithRSA, true},
        {EVP_sha256, OIDSHA256WithRSA, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(EVP_MD_get0_name(c.digest())) + " named " + c.algorithm);
        // The signer hashes with c.digest but writes c.algorithm, so a mismatch puts one digest
        // inside a signature named after another.
        TOpenSSLSigner signer(nullptr, Key, c.digest(), c.algorithm);
        TKX_X509Certificate cert(nullptr);
        FillAndSign(cert, signer);
        const String before = cert.GetDERCode();
        // OpenSSL's judgement is checked first, so the accepted column is proven rather than
        // assumed.
        EXPECT_EQ(OpenSSLVerifies(cert, Key), c.accepted);
        // A sentinel: the check below expects this text to survive exactly when the signature is
        // refused.
        String digestOID = "untouched";
        // ErrorText yields "no exception of the expected type" when the call succeeds, which is
        // the expected outcome for accepted cases.
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.VerifySignature(digestOID); }),
                  c.accepted ? "no exception of the expected type" : "RSA verify error: 'VerifyingHelper'");
        EXPECT_EQ(digestOID == "untouched", !c.accepted);
        // Whether the signature is accepted or refused, the name stays the one written and the
        // encoding stays unchanged.
        EXPECT_EQ(cert.GetSignatureAlgorithm(), c.algorithm);
        EXPECT_EQ(cert.GetDERCode(), before);
    }
}

TEST_F(X509Signing, RSAHelperSignsWhatOpenSSLAndTheVerifierAccept) {
    // A kit RSA helper built from the suite key's numbers, n and e for the public key and n and d
    // for the private one, with MD5 with RSA chosen by its identifier.
    kx::TKX_RSACryptography helper(nullptr);
    helper.AssignPublicKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_E));
    helper.AssignPrivateKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_D));
    helper.SetSignatureAlgorithm(OIDMD5WithRSA);
    TKX_X509Certificate cert(nullptr);
    FillAndSign(cert, helper);
    EXPECT_EQ(cert.GetSignature(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetPublicKeyBitValue(), helper.GetPublicKeyBitValue());
    // OpenSSL's acceptance shows that the helper's key and signature encodings are the ones
    // OpenSSL expects.
    EXPECT_TRUE(OpenSSLVerifies(cert, Key));
    cert.VerifySignature();
    // Serial 01 replaces 1F2E3D4C, so the to-be-signed part no longer matches the signature.
    cert.SetSerialNumber("01");
    EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }),
              "RSA verify error: 'VerifyingHelper'");
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDMD5WithRSA);  // a failed check changes nothing
}

TEST_F(X509Signing, KitDigestsAndOtherKeys) {
    kx::TKX_RSACryptography helper(nullptr);
    helper.AssignPublicKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_E));
    helper.AssignPrivateKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_D));
    kx::TKX_DigestSHA1 sha1(nullptr);  // the kit's SHA-1 identifier, 1.2.840.113549.2.7
    // A linked digest object, not an identifier, decides the signature algorithm here.
    helper.SetSigningDigest(&sha1);
    TKX_X509Certificate cert(nullptr);
    FillAndSign(cert, helper);
    cert.VerifySignature();

    // The same certificate under another public key no longer verifies.
    EVP_PKEY* otherKey = NewRSAKey(1024).release();
    kx::TKX_RSACryptography other(nullptr);
    // Only the other key's public numbers are needed, and the key is freed once they are copied
    // into the helper.
    other.AssignPublicKey(NumberHex(otherKey, OSSL_PKEY_PARAM_RSA_N), NumberHex(otherKey, OSSL_PKEY_PARAM_RSA_E));
    EVP_PKEY_free(otherKey);
    // The signed certificate now carries another key, so its signature cannot verify.
    cert.SetPublicKeyBitValue(other.GetPublicKeyBitValue());
    // Only some error is required, since the message depends on where the check fails.
    EXPECT_NE(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }), "no error");
}

// Each SHA-2 digest signs a certificate two ways: as the linked signing digest, whose identifier
// the default map turns into the signature algorithm, and through the algorithm alone, whose digest
// the kit creates. OpenSSL reads the algorithm and accepts the signature; so does the kit.
TEST_F(X509Signing, SHA2SignaturesOpenSSLAccepts) {
    const struct {
        // make builds a new digest object on each call; signature is the identifier expected in
        // the certificate, and nid is the one OpenSSL must report for it.
        kx::TKX_Digest* (*make)();
        const char* signature;
        int nid;
    } cases[] = {
        {[]() -> kx::TKX_Digest* { return new kx::TKX_DigestSHA224(nullptr); }, "1.2.840.113549.1.1.14",
         NID_sha224WithRSAEncryption},
        {[]() -> kx::TKX_Digest* { return new kx::TKX_DigestSHA256(nullptr); }, "1.2.840.113549.1.1.11",
         NID_sha256WithRSAEncryption},
        {[]() -> kx::TKX_Digest* { return new kx::TKX_DigestSHA384(nullptr); }, "1.2.840.113549.1.1.12",
         NID_sha384WithRSAEncryption},
        {[]() -> kx::TKX_Digest* { return new kx::TKX_DigestSHA512(nullptr); }, "1.2.840.113549.1.1.13",
         NID_sha512WithRSAEncryption},
    };
    for (const auto& c : cases) {
        // The linked round signs through SetSigningDigest; the other round signs through
        // SetSignatureAlgorithm alone.
        for (bool linked : {true, false}) {
            SCOPED_TRACE(String(c.signature) + (linked ? " linked" : " by algorithm"));
            kx::TKX_RSACryptography helper(nullptr);
            helper.AssignPublicKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_E));
            helper.AssignPrivateKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_D));
            // The unique_ptr owns the digest for the round, while the helper is given only a raw
            // pointer, so the digest outlives FillAndSign.
            std::unique_ptr<kx::TKX_Digest> digest(c.make());
            if (linked)
                helper.SetSigningDigest(digest.get());
            else
                helper.SetSignatureAlgorithm(c.signature);
            TKX_X509Certificate cert(nullptr);
            FillAndSign(cert, helper);
            EXPECT_EQ(cert.GetSignatureAlgorithm(), c.signature);
            X509Ptr x = ReadX509(FromHex(cert.GetDERCode()));
            ASSERT_TRUE(x);
            // OpenSSL must map the written identifier to the matching SHA-2-with-RSA NID and
            // accept the signature with the suite key.
            EXPECT_EQ(X509_get_signature_nid(x.get()), c.nid);
            EXPECT_EQ(X509_verify(x.get(), Key), 1);
            // Cleared and then verified, so the kit must derive the same name from the digest
            // inside the signature.
            cert.SetSignatureAlgorithm("");
            cert.VerifySignature();
            EXPECT_EQ(cert.GetSignatureAlgorithm(), c.signature);  // named after the digest in the signature
        }
    }
}

}  // namespace

namespace {

// After the kit's RSA helper signed, any change to a field of the to-be-signed part breaks the
// signature.
TEST_F(X509Signing, EveryChangedFieldBreaksTheSignature) {
    kx::TKX_RSACryptography helper(nullptr);
    helper.AssignPublicKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_E));
    helper.AssignPrivateKey(NumberHex(Key, OSSL_PKEY_PARAM_RSA_N), NumberHex(Key, OSSL_PKEY_PARAM_RSA_D));
    helper.SetSignatureAlgorithm(OIDMD5WithRSA);
    // Each entry names a field and changes it in a certificate signed just before; the name tags
    // any failing expectation.
    const std::pair<const char*, std::function<void(TKX_X509Certificate&)>> changes[] = {
        {"version", [](TKX_X509Certificate& c) { c.SetVersion(1); }},
        {"serial", [](TKX_X509Certificate& c) { c.SetSerialNumber("1F2E3D4D"); }},
        {"issuer", [](TKX_X509Certificate& c) { c.GetIssuer()->Put(1, "2.5.4.3=Kit Test CB"); }},
        {"subject", [](TKX_X509Certificate& c) { c.GetSubject()->Delete(1); }},
        {"not before", [](TKX_X509Certificate& c) { c.SetNotValidBefore("250101000001Z"); }},
        {"not after", [](TKX_X509Certificate& c) { c.SetNotValidAfter("350101000000z"); }},
        {"extensions", [](TKX_X509Certificate& c) { c.GetExtensions()->Add("2.5.29.14=00040401020304"); }},
        {"public key", [](TKX_X509Certificate& c) {
             c.SetPublicKeyBitValue("300C020500C1A2B3C50203010001");
         }},
    };
    for (const auto& [field, change] : changes) {
        TKX_X509Certificate cert(nullptr);
        // Each change gets a fresh certificate, signed and shown to verify beforehand, so that
        // only that change can break it.
        FillAndSign(cert, helper);
        const String publicKey = cert.GetPublicKeyBitValue();
        cert.VerifySignature();
        change(cert);
        // With the key unchanged, the RSA verifier must run and refuse. A replaced key may fail
        // earlier with another message, so any error will do there.
        if (cert.GetPublicKeyBitValue() == publicKey) {
            EXPECT_EQ(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }),
                      "RSA verify error: 'VerifyingHelper'") << field;
        } else {
            EXPECT_NE(kxtest::ErrorText<vcl::Exception>([&] { cert.VerifySignature(); }), "no error") << field;
        }
    }
}

}  // namespace
