// Certificates against OpenSSL: every certificate of the system's CA store shown on the
// certificate page as OpenSSL reads it and parsed on the DER page into as many elements as
// OpenSSL's parser lists; and a certificate made and signed on the page, read and verified by
// OpenSSL.
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "DemoTestSupport.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace demo;
using namespace demo::test;

namespace {

const char kCertStore[] = "/etc/ssl/certs";
const char kNoStore[] = "no certificates in /etc/ssl/certs (ca-certificates)";

const char* const kIssuerFields[] = {"EditCertCN", "EditCertC",  "EditCertL",    "EditCertST",
                                     "EditCertO",  "EditCertOU", "EditCertEMail"};
const char* const kSubjectFields[] = {"EditCertSubCN", "EditCertSubC",  "EditCertSubL",    "EditCertSubST",
                                      "EditCertSubO",  "EditCertSubOU", "EditCertSubEMail"};
const int kNameNids[] = {NID_commonName,       NID_countryName,           NID_localityName,     NID_stateOrProvinceName,
                         NID_organizationName, NID_organizationalUnitName, NID_pkcs9_emailAddress};
const char* const kValidFrom[] = {"EditCertValidFromY", "EditCertValidFromM", "EditCertValidFromD",
                                  "EditCertValidFromH", "EditCertValidFromN", "EditCertValidFromS"};
const char* const kValidTo[] = {"EditCertValidToY", "EditCertValidToM", "EditCertValidToD",
                                "EditCertValidToH", "EditCertValidToN", "EditCertValidToS"};

// The page's signature items by OpenSSL's number for their algorithm, with the data module's digest
// component that makes RSAforCert sign with it. SHA1forRSA carries the kit's own label for SHA-1,
// which other tools do not take in a signature, and MDXforRSA signs MD2 and MD4 only after a version
// change: those items are only looked up.
struct TSignatureItem {
    int Nid;
    const char* Button;
    const char* Digest;
};
const TSignatureItem kSignatureItems[] = {
    {NID_md2WithRSAEncryption, "rbCertSignMD2", nullptr},
    {NID_md4WithRSAEncryption, "rbCertSignMD4", nullptr},
    {NID_md5WithRSAEncryption, "rbCertSignMD5", "MDXforRSA"},
    {NID_sha1WithRSAEncryption, "rbCertSignSHA1", nullptr},
    {NID_sha224WithRSAEncryption, "rbCertSignSHA224", "SHA224forRSA"},
    {NID_sha256WithRSAEncryption, "rbCertSignSHA256", "SHA256forRSA"},
    {NID_sha384WithRSAEncryption, "rbCertSignSHA384", "SHA384forRSA"},
    {NID_sha512WithRSAEncryption, "rbCertSignSHA512", "SHA512forRSA"},
};

const char kOtherItem[] = "rbCertSignOther";

// The item the page must check for a certificate OpenSSL reads with this signature algorithm.
const char* SignatureButton(int Nid) {
    for (const TSignatureItem& item : kSignatureItems)
        if (item.Nid == Nid) return item.Button;
    return kOtherItem;
}

QString OidText(int Nid) {
    char oid[128];
    OBJ_obj2txt(oid, sizeof oid, OBJ_nid2obj(Nid), 1);
    return QString::fromLatin1(oid);
}

struct TX509Free {
    void operator()(X509* X) const { X509_free(X); }
};
using TX509 = std::unique_ptr<X509, TX509Free>;

TX509 ReadPem(const QString& File) {
    BIO* bio = BIO_new_file(File.toLocal8Bit().constData(), "r");
    if (bio == nullptr) return nullptr;
    TX509 x(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return x;
}

QString Hex(const unsigned char* Data, int Length) {
    return QByteArray(reinterpret_cast<const char*>(Data), Length).toHex().toUpper();
}

// The serial number's INTEGER content octets, as the certificate carries them.
QString SerialContent(X509* X) {
    unsigned char* der = nullptr;
    const int length = i2d_ASN1_INTEGER(X509_get_serialNumber(X), &der);
    const int header = der[1] < 0x80 ? 2 : 2 + (der[1] & 0x7F);
    const QString hex = Hex(der + header, length - header);
    OPENSSL_free(der);
    return hex;
}

// The six numbers the validity fields show: two digits each, but the whole year of a
// GeneralizedTime.
QStringList TimeFields(const ASN1_TIME* Time) {
    const QByteArray text(reinterpret_cast<const char*>(Time->data), Time->length);
    const int yearDigits = Time->type == V_ASN1_UTCTIME ? 2 : 4;
    QStringList fields{QString::number(text.left(yearDigits).toInt())};
    for (int i = 0; i < 5; ++i) fields << QString::number(text.mid(yearDigits + 2 * i, 2).toInt());
    return fields;
}

// The certificate's octets in the kit's hex.
String DerHex(X509* X) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(X, &der);
    const String hex = kx::BytesToHexStr(der, length);
    OPENSSL_free(der);
    return hex;
}

QStringList Fields(TDemoWindow& W, const char* const (&Names)[6]) {
    QStringList texts;
    for (const char* name : Names) texts << W.Text(name);
    return texts;
}

// The value of the first attribute of the type in Name (the one a name list's lookup finds), as
// its octets; null when there is none.
QString FirstAttribute(X509_NAME* Name, int Nid) {
    const int found = X509_NAME_get_index_by_NID(Name, Nid, -1);
    if (found < 0) return QString();
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(Name, found));
    return QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)), ASN1_STRING_length(value));
}

// The elements OpenSSL's parser lists for the encoding: one line each.
int ParsedElements(X509* X) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(X, &der);
    BIO* out = BIO_new(BIO_s_mem());
    ASN1_parse_dump(out, der, length, 0, 0);
    char* text = nullptr;
    const long size = BIO_get_mem_data(out, &text);
    const int lines = static_cast<int>(QByteArray(text, static_cast<int>(size)).count('\n'));
    BIO_free(out);
    OPENSSL_free(der);
    return lines;
}

int CountItems(const QTreeWidgetItem* Item) {
    int count = 1;
    for (int i = 0; i < Item->childCount(); ++i) count += CountItems(Item->child(i));
    return count;
}

QString KeyAlgorithm(X509* X) {
    ASN1_OBJECT* algorithm = nullptr;
    X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(X));
    char oid[128];
    OBJ_obj2txt(oid, sizeof oid, algorithm, 1);
    return QString::fromLatin1(oid);
}

QString RsaModulus(X509* X) {
    BIGNUM* n = nullptr;
    EVP_PKEY_get_bn_param(X509_get0_pubkey(X), "n", &n);
    char* hex = BN_bn2hex(n);
    const QString text = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    BN_free(n);
    return text;
}

QString Unpadded(QString Hex) {
    Hex.remove(' ').remove('\n');
    while (Hex.startsWith("00")) Hex.remove(0, 2);
    return Hex;
}

void CheckCertificate(TDemoWindow& W, const QString& File, X509* X) {
    W.Dialogs.FileAnswers.push_back(File.toStdString());  // the name as the file system has it
    W.Click("btnLoadCert");
    QVERIFY2(W.Dialogs.Boxes.empty(), W.Dialogs.Boxes.empty() ? "" : W.Dialogs.Boxes.back().Text.c_str());
    // The page counts versions as the certificate writes them: a missing element is 0.
    const long version = X509_get_version(X);
    QCOMPARE(W.Text("EditCertVersion"), QString::number(version == 0 ? 0 : version + 1));
    QCOMPARE(W.Text("EditCertSerialNumber"), SerialContent(X));
    QCOMPARE(Fields(W, kValidFrom), TimeFields(X509_get0_notBefore(X)));
    QCOMPARE(Fields(W, kValidTo), TimeFields(X509_get0_notAfter(X)));
    // Showing a certificate changes none of its octets.
    QCOMPARE(W.Data.Find<kx::TKX_X509Certificate>("Cert1")->GetDERCode(), DerHex(X));
    for (int i = 0; i < 7; ++i) {
        // A field whose attribute the certificate lacks keeps what it showed.
        const QString issuer = FirstAttribute(X509_get_issuer_name(X), kNameNids[i]);
        if (!issuer.isNull()) QCOMPARE(W.Text(kIssuerFields[i]), issuer);
        const QString subject = FirstAttribute(X509_get_subject_name(X), kNameNids[i]);
        if (!subject.isNull()) QCOMPARE(W.Text(kSubjectFields[i]), subject);
    }
    // "Other" empties the identifier field when it becomes the selection, as a click on it does.
    const int signature = X509_get_signature_nid(X);
    const char* const button = SignatureButton(signature);
    QVERIFY2(W.Checked(button), button);
    if (button != kOtherItem) QCOMPARE(W.Text("EditCertSignOID"), OidText(signature));
    const QString algorithm = KeyAlgorithm(X);
    if (algorithm == "1.2.840.113549.1.1.1") {
        QCOMPARE(Unpadded(W.Memo("MemoCertPKMod")), RsaModulus(X));
    } else {
        QCOMPARE(W.Text("EditCertPKAlgorithm"), algorithm);
        QCOMPARE(W.Memo("MemoCertPKMod"), QString());
        QVERIFY(W.Status().startsWith("Only RSA keys are shown"));
    }

    W.Dialogs.FileAnswers.push_back(File.toStdString());
    W.Click("btnParseDerFile");
    auto* tree = W.Find<QTreeWidget>("TreeViewDer");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(CountItems(tree->topLevelItem(0)), ParsedElements(X));
}

}  // namespace

class CertStoreTest : public QObject {
    Q_OBJECT

private slots:
    void caStore() {
        const QDir store(kCertStore);
        const QStringList files = store.entryList({"*.pem"}, QDir::Files);
        if (files.isEmpty()) QSKIP(kNoStore);
        TDemoWindow w;
        int nonRsa = 0;
        for (const QString& name : files) {
            const QString file = store.filePath(name);
            TX509 x = ReadPem(file);
            if (!x) continue;
            if (KeyAlgorithm(x.get()) != "1.2.840.113549.1.1.1") ++nonRsa;
            CheckCertificate(w, file, x.get());
            if (QTest::currentTestFailed()) qFatal("%s", qPrintable(file));
        }
        qInfo("%lld certificates, %d with keys other than RSA", static_cast<long long>(files.size()), nonRsa);
    }

    // The whole store as one chain, a SEQUENCE of every certificate (a few hundred kilobytes): one
    // item for each element of each certificate, under the one top-level item.
    void storeAsChain() {
        const QDir store(kCertStore);
        const QStringList files = store.entryList({"*.pem"}, QDir::Files);
        if (files.isEmpty()) QSKIP(kNoStore);
        QByteArray content;
        int elements = 1;
        for (const QString& name : files) {
            TX509 x = ReadPem(store.filePath(name));
            if (!x) continue;
            unsigned char* der = nullptr;
            const int length = i2d_X509(x.get(), &der);
            content.append(reinterpret_cast<const char*>(der), length);
            OPENSSL_free(der);
            elements += ParsedElements(x.get());
        }
        QByteArray chain = QByteArray::fromHex("3083");
        for (int shift : {16, 8, 0}) chain += char(content.size() >> shift);
        chain += content;
        QVERIFY(chain.size() > 100000);
        QTemporaryDir dir;
        WriteFile(dir.filePath("chain.der"), chain);
        TDemoWindow w;
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("chain.der")));
        w.Click("btnParseDerFile");
        auto* tree = w.Find<QTreeWidget>("TreeViewDer");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->childCount(), files.size());
        QCOMPARE(CountItems(tree->topLevelItem(0)), elements);
    }

    // Made and signed on the page with the issuer as the subject, saved as PEM: OpenSSL reads it
    // and verifies its signature with the key it carries, the page's. The stored settings sign with
    // MD5 whatever item is chosen; the SHA-2 rows give RSAforCert that signing digest first. Loaded
    // again, the certificate checks its algorithm's item.
    void signedOnPage_data() {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("nid");
        for (const TSignatureItem& item : kSignatureItems)
            if (item.Digest != nullptr) QTest::newRow(item.Button) << item.Digest << item.Button << item.Nid;
    }

    void signedOnPage() {
        QFETCH(QString, digest);
        QFETCH(QString, button);
        QFETCH(int, nid);
        QTemporaryDir dir;
        TDemoWindow w;
        const char* const values[] = {"Kit Test", "NL", "Delft", "ZH", "Kit", "Demo", "kit@example.org"};
        for (int i = 0; i < 7; ++i) {
            w.SetText(kIssuerFields[i], values[i]);
            w.SetText(kSubjectFields[i], values[i]);
        }
        w.SetText("EditCertSerialNumber", "0123456789");
        const char* const from[] = {"24", "1", "2", "3", "4", "5"};
        const char* const to[] = {"34", "12", "31", "23", "59", "59"};
        for (int i = 0; i < 6; ++i) {
            w.SetText(kValidFrom[i], from[i]);
            w.SetText(kValidTo[i], to[i]);
        }
        w.Data.Find<kx::TKX_RSACryptography>("RSAforCert")
            ->SetSigningDigest(w.Data.Find<kx::TKX_Digest>(qPrintable(digest)));
        w.Click(qPrintable(button));
        QCOMPARE(w.Text("EditCertSignOID"), OidText(nid));
        w.Click("BtnCertUpdateSign");
        QCOMPARE(w.Text("EditCertSignOID"), OidText(nid));
        QVERIFY(w.Checked(qPrintable(button)));
        const QString file = dir.filePath("self.pem");
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("BtnSaveCert");
        QVERIFY(w.Dialogs.Boxes.empty());

        TX509 x = ReadPem(file);
        QVERIFY(x);
        QCOMPARE(X509_get_signature_nid(x.get()), nid);
        QCOMPARE(X509_verify(x.get(), X509_get0_pubkey(x.get())), 1);
        QCOMPARE(X509_NAME_cmp(X509_get_issuer_name(x.get()), X509_get_subject_name(x.get())), 0);
        QCOMPARE(FirstAttribute(X509_get_subject_name(x.get()), NID_commonName), QString("Kit Test"));
        QCOMPARE(FirstAttribute(X509_get_subject_name(x.get()), NID_pkcs9_emailAddress), QString("kit@example.org"));
        QCOMPARE(SerialContent(x.get()), QString("0123456789"));
        QCOMPARE(Unpadded(w.Memo("MemoCertPKMod")), RsaModulus(x.get()));
        QCOMPARE(TimeFields(X509_get0_notAfter(x.get())), QStringList({"34", "12", "31", "23", "59", "59"}));
        TDemoWindow fresh;
        fresh.Dialogs.FileAnswers.push_back(FromQ(file));
        fresh.Click("btnLoadCert");
        QVERIFY(fresh.Checked(qPrintable(button)));
        QCOMPARE(fresh.Text("EditCertSignOID"), OidText(nid));
        // A changed octet of the signed part no longer verifies.
        w.SetText("EditCertSerialNumber", "0123456788");
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("BtnSaveCert");
        x = ReadPem(file);
        QVERIFY(X509_verify(x.get(), X509_get0_pubkey(x.get())) != 1);
    }
};

QTEST_MAIN(CertStoreTest)
#include "CertStoreTest.moc"
