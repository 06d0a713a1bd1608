// Interoperability with OpenSSL: real and generated certificates and keys round-trip octet for
// octet, random trees read the same in both readers, and edited trees stay valid encodings.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <dirent.h>

#include <memory>
#include <random>

#include "DerTestSupport.h"

using namespace kx;
using dertest::Encoding;
using dertest::OpenSSLPicture;
using dertest::Picture;
using kxtest::ToHex;

namespace {

// Lets a unique_ptr release an OpenSSL object through that object's own free function.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

// The encoder is an i2d-style call. Given a pointer to null, OpenSSL allocates the output itself.
// The result is copied out and the buffer freed, and a failure (length 0 or less) gives an empty
// vector.
template <typename F>
std::vector<uint8_t> I2d(F encode) {
    unsigned char* out = nullptr;
    const int length = encode(&out);
    if (length <= 0) return {};
    std::vector<uint8_t> octets(out, out + length);
    OPENSSL_free(out);
    return octets;
}

// OpenSSL output is already in shortest form, so here the reader must consume every octet, the
// writer must give back the input unchanged, and both readers must see the same tree.
void ExpectRoundTrip(const std::vector<uint8_t>& der) {
    ASSERT_FALSE(der.empty());
    TDerNode node;
    EXPECT_EQ(node.LoadFromBuffer(der.data(), static_cast<int32_t>(der.size())),
              static_cast<int32_t>(der.size()));
    EXPECT_EQ(node.GetDERCode(), ToHex(der));
    EXPECT_EQ(Picture(node), OpenSSLPicture(der));
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Passing the certificate as both issuer and subject lets "hash" compute the subject key
    // identifier from the certificate's own public key.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_NE(ext, nullptr);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Builds a self-signed certificate: issuer name equals subject name, it is valid for one year from
// now, and it carries four extensions in a fixed order (basic constraints, key usage, subject
// alternative name, subject key identifier). The edit test depends on that order.
X509Ptr MakeCertificate(EVP_PKEY* key, const EVP_MD* digest) {
    X509Ptr cert(X509_new());
    // A version value of 2 means X.509 v3, which is needed for extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 0x1234567);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    const auto addEntry = [name](const char* field, int type, const char* value) {
        X509_NAME_add_entry_by_txt(name, field, type, reinterpret_cast<const unsigned char*>(value), -1, -1, 0);
    };
    addEntry("C", MBSTRING_ASC, "NL");
    addEntry("O", MBSTRING_ASC, "Test Org");
    addEntry("CN", MBSTRING_UTF8, "t\xC3\xA9st");  // a UTF8String
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
    AddExtension(cert.get(), NID_subject_alt_name, "DNS:example.test,email:a@example.test");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    X509_sign(cert.get(), key, digest);
    return cert;
}

// Keys and the RSA certificate are made once per suite. They are static and held through heap
// pointers, created in SetUpTestSuite and deleted in TearDownTestSuite in reverse order.
class GeneratedMaterial : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Rsa = new PKey(EVP_RSA_gen(1024));
        Ec = new PKey(EVP_EC_gen("P-256"));
        Certificate = new X509Ptr(MakeCertificate(Rsa->get(), EVP_sha256()));
    }
    static void TearDownTestSuite() {
        delete Certificate;
        delete Ec;
        delete Rsa;
    }
    // Encodes the certificate again on each call.
    static std::vector<uint8_t> CertificateDer() {
        return I2d([](unsigned char** out) { return i2d_X509(Certificate->get(), out); });
    }

    static PKey* Rsa;
    static PKey* Ec;
    static X509Ptr* Certificate;
};

PKey* GeneratedMaterial::Rsa = nullptr;
PKey* GeneratedMaterial::Ec = nullptr;
X509Ptr* GeneratedMaterial::Certificate = nullptr;

}  // namespace

// Each key is checked in three encodings. i2d_PublicKey is used for RSA only, and a second
// certificate is signed with the EC key and SHA-384.
TEST_F(GeneratedMaterial, KeysAndCertificatesRoundTrip) {
    for (EVP_PKEY* key : {Rsa->get(), Ec->get()}) {
        ExpectRoundTrip(I2d([key](unsigned char** out) { return i2d_PrivateKey(key, out); }));
        ExpectRoundTrip(I2d([key](unsigned char** out) { return i2d_PUBKEY(key, out); }));
        PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
        ExpectRoundTrip(I2d([info](unsigned char** out) { return i2d_PKCS8_PRIV_KEY_INFO(info, out); }));
        PKCS8_PRIV_KEY_INFO_free(info);
    }
    ExpectRoundTrip(I2d([](unsigned char** out) { return i2d_PublicKey(Rsa->get(), out); }));
    ExpectRoundTrip(CertificateDer());
    X509Ptr ecCert = MakeCertificate(Ec->get(), EVP_sha384());
    ExpectRoundTrip(I2d([&](unsigned char** out) { return i2d_X509(ecCert.get(), out); }));
}

TEST_F(GeneratedMaterial, EditedCertificateStaysReadableByOpenSSL) {
    TDerNode root;
    root.SetDERCode(ToHex(CertificateDer()));
    TDerNode* tbs = root.GetChild(0);
    // In the TBS sequence, child 7 is the explicit extensions wrapper and its child 0 is the list
    // of extensions.
    const int32_t extensionsBefore = tbs->GetChild(7)->GetChild(0)->GetChildCount();

    // A longer serial number, one more name attribute long enough to push lengths into longer
    // forms, one extension less.
    const std::string serial = "01" + std::string(38, '7');
    tbs->GetChild(1)->SetIntVal(serial);
    TDerNode* attribute = tbs->GetChild(5)->AddChild();
    attribute->SetTag(17);
    TDerNode* pair = attribute->AddChild();
    pair->AddChild()->SetOIDVal("2.5.4.11");
    pair->AddChild()->SetStrVal(std::string(300, 'U'));
    // Index 1 is key usage, from the order MakeCertificate added the extensions, which the check
    // for NID_key_usage confirms.
    delete tbs->GetChild(7)->GetChild(0)->DeleteChild(1);
    // Replaces the signature bits. d2i_X509 parses without verifying the signature.
    root.GetChild(2)->SetBitVal("ABCDEF");

    const auto edited = Encoding(root);
    const unsigned char* p = edited.data();
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(edited.size())));
    ASSERT_NE(cert, nullptr);
    // OpenSSL must have consumed exactly the whole encoding.
    EXPECT_EQ(p, edited.data() + edited.size());
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(cert.get()), nullptr);
    char* serialHex = BN_bn2hex(bn);
    EXPECT_EQ(std::string(serialHex), serial);
    OPENSSL_free(serialHex);
    BN_free(bn);
    // C, O and CN plus the new OU.
    EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(cert.get())), 4);
    EXPECT_EQ(X509_get_ext_count(cert.get()), extensionsBefore - 1);
    EXPECT_EQ(X509_get_ext_by_NID(cert.get(), NID_key_usage, -1), -1);
    // OpenSSL writes back exactly what it read.
    EXPECT_EQ(I2d([&](unsigned char** out) { return i2d_X509(cert.get(), out); }), edited);

    TDerNode again;
    again.SetDERCode(root.GetDERCode());
    EXPECT_EQ(Picture(again), Picture(root));
}

TEST(DerOpenSSL, SystemCertificatesRoundTrip) {
    const char* folder = "/etc/ssl/certs";
    DIR* dir = opendir(folder);
    if (!dir) GTEST_SKIP() << "no " << folder;
    int checked = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Only names ending in ".pem" with at least one character before the suffix are read.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".pem") != 0) continue;
        const std::string path = std::string(folder) + "/" + name;
        BIO* bio = BIO_new_file(path.c_str(), "r");
        if (!bio) continue;
        char *pemName = nullptr, *header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        // Only the first PEM block of each file is checked.
        if (PEM_read_bio(bio, &pemName, &header, &data, &length) == 1) {
            SCOPED_TRACE(path);
            ExpectRoundTrip(std::vector<uint8_t>(data, data + length));
            ++checked;
        }
        OPENSSL_free(pemName);
        OPENSSL_free(header);
        OPENSSL_free(data);
        BIO_free(bio);
    }
    closedir(dir);
    // Counts as skipped rather than passed when nothing could be read.
    if (checked == 0) GTEST_SKIP() << "no PEM certificates in " << folder;
}

namespace {

// Random trees over every class, low and high tags, content sizes around the length-form limits,
// empty constructed nodes and indefinite-length constructed nodes.
class RandomTrees {
public:
    explicit RandomTrees(uint32_t seed) : FRandom(seed) {}

    // Nodes at depth 4 or below always get primitive content, which bounds the tree's height.
    // Otherwise one time in four gives content, one in twelve an empty constructed node, and the
    // rest get 1 to 4 children, with an indefinite length one time in six.
    void Fill(TDerNode& node, int depth) {
        node.SetTagClass(Pick(4));
        node.SetTag(RandomTag());
        const int shape = depth >= 4 ? 0 : Pick(4);
        if (shape == 0) {
            SetRandomContent(node);
        } else if (shape == 1 && Pick(3) == 0) {
            node.SetConstructedForm(true);
        } else {
            const int count = 1 + Pick(4);
            for (int i = 0; i < count; ++i) Fill(*node.AddChild(), depth + 1);
            if (Pick(6) == 0) node.SetUnlimited(true);
        }
    }

    // One edit of a random kind on a random node of the tree.
    void Edit(TDerNode& root) {
        std::vector<TDerNode*> nodes;
        Collect(&root, nodes);
        TDerNode* node = nodes[static_cast<size_t>(Pick(static_cast<int>(nodes.size())))];
        switch (Pick(5)) {
            case 0:
                if (!node->GetConstructed()) SetRandomContent(*node);
                break;
            case 1:
                if (node->GetLevel() < 6) Fill(*node->AddChild(), 4);
                break;
            case 2:
                if (node->GetChildCount() > 1)
                    delete node->DeleteChild(Pick(node->GetChildCount()));
                break;
            case 3:
                node->SetTag(RandomTag());
                break;
            default:
                if (node->GetChildCount() > 0 && node->GetLevel() < 6)
                    Fill(*node->InsertChild(Pick(node->GetChildCount() + 1)), 4);
                break;
        }
    }

private:
    // The modulo gives a value from 0 to n-1.
    int Pick(int n) { return static_cast<int>(FRandom() % static_cast<uint32_t>(n)); }

    // Never 0: an empty universal element of tag 0 is the end-of-contents marker.
    int32_t RandomTag() {
        static const int32_t kTags[] = {1, 2, 4, 16, 17, 30, 31, 127, 128, 16383, 16384, 2097152, 268435456};
        // Half the time a low tag 1 to 30. Otherwise one of these, which sit on either side of
        // each change in the number of base-128 groups.
        return Pick(2) ? 1 + Pick(30) : kTags[Pick(sizeof kTags / sizeof kTags[0])];
    }

    void SetRandomContent(TDerNode& node) {
        // Sizes on both sides of the 128 and 256 length-form limits. Two times in three the size
        // is 0 to 39 instead.
        static const int kSizes[] = {0, 1, 2, 127, 128, 129, 255, 256, 257};
        const int size = Pick(3) ? Pick(40) : kSizes[Pick(sizeof kSizes / sizeof kSizes[0])];
        std::vector<uint8_t> content(static_cast<size_t>(size));
        for (auto& octet : content) octet = static_cast<uint8_t>(FRandom());
        node.SetData(content.data(), size);
    }

    // Lists nodes in preorder, the root first.
    static void Collect(TDerNode* node, std::vector<TDerNode*>& nodes) {
        nodes.push_back(node);
        for (int32_t i = 0; i < node->GetChildCount(); ++i) Collect(node->GetChild(i), nodes);
    }

    std::mt19937 FRandom;
};

// Both readers must agree on the octets the tree writes, and re-reading those octets must give the
// same tree and the same hex.
void ExpectBothReadersAgree(const TDerNode& tree) {
    const auto octets = Encoding(tree);
    EXPECT_EQ(OpenSSLPicture(octets), Picture(tree));
    TDerNode parsed;
    parsed.SetDERCode(tree.GetDERCode());
    EXPECT_EQ(Picture(parsed), Picture(tree));
    EXPECT_EQ(parsed.GetDERCode(), tree.GetDERCode());
}

}  // namespace

TEST(DerOpenSSL, RandomTreesReadTheSameInBothReaders) {
    RandomTrees random(20261216);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        TDerNode tree;
        random.Fill(tree, 0);
        ExpectBothReadersAgree(tree);
        // Stops at the first failing tree so one fault does not repeat hundreds of times.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(DerOpenSSL, EditedParsedTreesStayValid) {
    RandomTrees random(7);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        TDerNode built;
        random.Fill(built, 0);
        TDerNode tree;
        // Edits are made to a tree that was read from octets, not to one built in code.
        tree.SetDERCode(built.GetDERCode());
        for (int edit = 0; edit < 5; ++edit) random.Edit(tree);
        ExpectBothReadersAgree(tree);
        if (::testing::Test::HasFailure()) break;
    }
}
