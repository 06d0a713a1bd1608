// The window's start and the digest, coding and log pages driven through their controls.
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include "DemoTestSupport.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace demo;
using namespace demo::test;

namespace {


// Splitting with SkipEmptyParts drops the blank piece a trailing newline leaves, so a cleared log
// gives an empty list rather than one empty line.
QStringList LogLines(TDemoWindow& W) { return W.Memo("MemoLog").split('\n', Qt::SkipEmptyParts); }

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT

private slots:
    void windowStart() {
        TDemoWindow w;
        QCOMPARE(w.Form.windowTitle(), QString("Test crypto algorithms"));
        auto* pages = w.Find<QTabWidget>("Pages1");
        QCOMPARE(pages->tabPosition(), QTabWidget::South);
        QStringList captions, names;
        for (int i = 0; i < pages->count(); ++i) {
            captions << pages->tabText(i);
            names << pages->widget(i)->objectName();
        }
        // Captions and object names are compared in tab order, so moving a page fails both lists;
        // the log page's object name does not follow the "Tab" plus caption pattern of the others.
        QCOMPARE(captions, QStringList({"Symmetric", "RSA", "Digest", "Coding", "X509 certificate", "DER", "Log"}));
        QCOMPARE(names,
                 QStringList({"TabSymmetric", "TabRSA", "TabDigest", "TabCoding", "TabX509", "TabDer", "TabSheet3"}));
        QCOMPARE(w.Status(), QString());
    }

    // Every component of the data module, read from its form file with its stored settings.
    void dataModule() {
        TDemoWindow w;
        TData1& d = w.Data;
        // A fresh module holds no symmetric key until one is generated, so each cipher's key hex
        // string starts empty.
        for (const char* name : {"DES1", "RC21", "RC41", "RC51", "Blowfish1", "CAST1", "IDEA1", "Safer1", "SkipJack1", "AES1"})
            QVERIFY2(d.Find<kx::TKX_SymmCryptography>(name)->GetKeyHexStr().empty(), name);
        QCOMPARE(d.MDX1->GetObjectID(), String("1.2.840.113549.2.2"));
        // MDX1 is one component serving several MD variants; its version selects which one, and
        // the MD2 object ID above goes with that version.
        QCOMPARE(d.MDX1->GetVersion(), kx::dgMD2);
        QCOMPARE(d.SHA1->GetObjectID(), String("1.2.840.113549.2.7"));
        auto* random = d.Find<kx::TKX_RandomGenerator>("KX_RandomGenerator1");
        QCOMPARE(random->GetEventHandlerName("OnAfterGenRandom"), String("KX_RandomGenerator1AfterGenRandom"));
        // The prime generator shares the module's own random generator rather than owning one.
        QCOMPARE(d.Find<kx::TKX_PrimeGenerator>("KX_PrimeGenerator1")->GetRandomGenerator(), random);
        QCOMPARE(d.Find<kx::TKX_DigestMDX>("MDXforRSA")->GetObjectID(), String("1.2.840.113549.2.5"));
        d.Find<kx::TKX_DigestRIPEMD160>("RIPEMDforRSA");
        for (const char* name : {"SHA256", "SHA256forRSA"})
            QCOMPARE(d.Find<kx::TKX_DigestSHA256>(name)->GetObjectID(), String("2.16.840.1.101.3.4.2.1"));
        for (const char* name : {"SHA224", "SHA224forRSA"}) d.Find<kx::TKX_DigestSHA224>(name);
        for (const char* name : {"SHA384", "SHA384forRSA"}) d.Find<kx::TKX_DigestSHA384>(name);
        for (const char* name : {"SHA512", "SHA512forRSA"}) d.Find<kx::TKX_DigestSHA512>(name);
        for (const char* name : {"RSA1", "RSAforCert"}) {
            auto* rsa = d.Find<kx::TKX_RSACryptography>(name);
            QCOMPARE(rsa->GetObjectID(), String("1.2.840.113549.1.1.1"));
            QCOMPARE(rsa->GetKeyEHexStr(), String("11"));  // 17
            // 128 octets of public key is a 1024-bit modulus.
            QCOMPARE(rsa->GetPublicKeyByteLen(), 128);
            QCOMPARE(rsa->GetSignatureAlgorithm(), String("1.2.840.113549.1.1.4"));
            QCOMPARE(rsa->GetPrimeGenerator(), d.Find<kx::TKX_PrimeGenerator>("KX_PrimeGenerator1"));
            // The stored pair works: what the public key encrypts, the private key decrypts.
            const String message = "stored key pair";
            // The ciphertext comes back as text that DecryptHexString accepts, and the decrypted
            // result is itself hex, so HexStrToStr turns it back into the message before the
            // comparison.
            const String cipherText = rsa->EncryptString(message);
            QCOMPARE(kx::HexStrToStr(rsa->DecryptHexString(cipherText)), message);
        }
        auto* cert = d.Find<kx::TKX_X509Certificate>("Cert1");
        QCOMPARE(cert->GetPEMTitle(), String("CERTIFICATE"));
        QCOMPARE(cert->GetSigningHelper(), d.Find<kx::TKX_AsymCryptography>("RSAforCert"));
        // The stored certificate, before a window shows it, is what a new one writes with
        // RSAforCert's key: 216 octets.
        auto* rsaForCert = d.Find<kx::TKX_RSACryptography>("RSAforCert");
        // A certificate built from nothing but RSAforCert's public key is the reference that the
        // stored form must match octet for octet.
        kx::TKX_X509Certificate initial(nullptr);
        initial.SetPublicKeyBitValue(rsaForCert->GetPublicKeyBitValue());
        // A second module is built on its own, so its Cert1 has not been touched by a window and
        // shows only what the form file stored.
        const TData1 stored(nullptr);
        const String storedCode = stored.Find<kx::TKX_X509Certificate>("Cert1")->GetDERCode();
        QCOMPARE(storedCode, initial.GetDERCode());
        // The DER code is a hex string, two characters per octet, so 216 octets make 432
        // characters.
        QCOMPARE(storedCode.size(), size_t(2 * 216));
        QCOMPARE(cert->GetPublicKeyBitValue(), rsaForCert->GetPublicKeyBitValue());
        QCOMPARE(rsaForCert->GetPublicKeyBitValue().size(), size_t(276));
        QCOMPARE(rsaForCert->GetPrivateKeyBitValue().size(), size_t(534));
        QVERIFY(rsaForCert->TestKeyPair());
    }

    // The handler bound by name from the form file shows key-generation progress.
    void generationProgress() {
        TDemoWindow w;
        kx::GiantInt rnd = kx::NewGiantInt();
        // Generating a random number runs the handler bound by name in the form file, and that
        // handler writes the elapsed-time text into the status bar; the status is checked only
        // after the call returns.
        w.Data.Find<kx::TKX_RandomGenerator>("KX_RandomGenerator1")->GenerateRandom(rnd, 64, true, true);
        // The giant integer is released here because the test created it and only needed the
        // generation side effect.
        kx::FreeGiantInt(rnd);
        QVERIFY2(w.Status().startsWith("Generating RSA key...  ("), qPrintable(w.Status()));
        QVERIFY(w.Status().endsWith(" sec elapsed)"));
    }

    void digests_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("digest");
        // "abc": RFC 1319, RFC 1320, RFC 1321, FIPS 180-1, the RIPEMD-160 paper and FIPS 180-4.
        QTest::newRow("MD2") << "rbMD2" << "DA853B0D3F88D99B30283A69E6DED6BB";
        QTest::newRow("MD4") << "rbMD4" << "A448017AAF21D8525FC10AE87AA6729D";
        QTest::newRow("MD5") << "rbMD5" << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("SHA-1") << "rbSHA1" << "A9993E364706816ABA3E25717850C26C9CD0D89D";
        QTest::newRow("RIPEMD-160") << "rbRipEmd" << "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC";
        QTest::newRow("SHA-224") << "rbSHA224" << "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7";
        QTest::newRow("SHA-256") << "rbSHA256" << "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
        QTest::newRow("SHA-384") << "rbSHA384"
                                 << "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED"
                                    "8086072BA1E7CC2358BAECA134C825A7";
        QTest::newRow("SHA-512") << "rbSHA512"
                                 << "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                                    "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
    }
    // "abc" as text, then as hex "616263", then as a file: the same digest each time.
    void digests() {
        QFETCH(QString, radio);
        QFETCH(QString, digest);
        QTemporaryDir dir;
        TDemoWindow w;
        // Each row picks its algorithm by clicking its radio button, so the digest buttons act on
        // whichever algorithm was chosen last.
        w.Click(radio.toLatin1().constData());
        w.SetText("EditDgData", "abc");
        w.Click("btDigest");
        QCOMPARE(w.Memo("EditDigest"), digest);
        // Switching the input to hex rewrites the field's text, so "abc" becomes "616263" and the
        // same three octets are digested again.
        w.Click("rbDgDataHex");
        QCOMPARE(w.Text("EditDgData"), QString("616263"));
        // The field is cleared before each run so the comparison proves a new digest was written
        // and not that the previous one stayed.
        w.Find<QPlainTextEdit>("EditDigest")->clear();
        w.Click("btDigest");
        QCOMPARE(w.Memo("EditDigest"), digest);
        // Switching back to text turns "616263" into "abc" again, so the file run starts from the
        // same input text.
        w.Click("rbDgDataStr");
        QCOMPARE(w.Text("EditDgData"), QString("abc"));
        WriteFile(dir.filePath("abc.txt"), "abc");
        w.Find<QPlainTextEdit>("EditDigest")->clear();
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("abc.txt")));
        // The file action reads the chosen file's three octets and must give the same digest as
        // the text and hex runs.
        w.Click("tbFileDigest");
        QCOMPARE(w.Memo("EditDigest"), digest);
        QCOMPARE(w.Status(), QString());
    }

    void digestErrors() {
        TDemoWindow w;
        w.Click("rbDgDataHex");
        // "XY" are not hex digits, so the digest fails: an error shows in the status bar and no
        // digest is written.
        w.SetText("EditDgData", "61XY");
        w.Click("btDigest");
        QVERIFY(!w.Status().isEmpty());
        QCOMPARE(w.Memo("EditDigest"), QString());
        w.SetMemo("EditDigest", "stale");
        // Choosing another algorithm clears any digest shown, here the text "stale", and switches
        // the shared MDX1 component to MD5.
        w.Click("rbMD5");
        QCOMPARE(w.Memo("EditDigest"), QString());
        QCOMPARE(w.Data.MDX1->GetVersion(), kx::dgMD5);
    }

    void base64() {
        TDemoWindow w;
        w.SetText("EditCodeSource", "foobar");
        // One click encodes the source into EditEncoded and decodes that back into EditDecoded, so
        // "foobar" round-trips through "Zm9vYmFy".
        w.Click("btEncode");
        QCOMPARE(w.Text("EditEncoded"), QString("Zm9vYmFy"));
        QCOMPARE(w.Text("EditDecoded"), QString("foobar"));
        QVERIFY(w.Find<QLineEdit>("EditDecoded")->isReadOnly());
        w.SetText("EditEncoded", "Zm9v*");
        // The asterisk, code 0x2a, is rejected; the status names it and EditDecoded keeps the
        // "foobar" from before.
        w.Click("btDecode");
        QCOMPARE(w.Status(), QString("Invalid base64 character code: 0x2a"));
        QCOMPARE(w.Text("EditDecoded"), QString("foobar"));
    }

    // "a.txt" encodes to "a.b64", which decodes to "a.tmp".
    void base64Files() {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.txt"), "foobar");
        TDemoWindow w;
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.txt")));
        // The encoded file is written beside the input with its extension replaced by ".b64", and
        // decoding that file writes ".tmp".
        w.Click("tbEncodeFile");
        QCOMPARE(ReadFile(dir.filePath("a.b64")), QByteArray("Zm9vYmFy"));
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.b64")));
        w.Click("tbDecodeFile");
        QCOMPARE(ReadFile(dir.filePath("a.tmp")), QByteArray("foobar"));
        QCOMPARE(w.Status(), QString());
    }

    void logLines() {
        TDemoWindow w;
        QVERIFY(!w.Checked("cbLogBlocks"));
        w.Click("btGenSymKey");
        w.SetMemo("MemoSym1", "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
        // The encrypt button also decrypts, so both the encrypt and decrypt event lines are
        // expected.
        w.Click("btEncryptSym");
        const QStringList lines = LogLines(w);
        for (const char* expected : {"DES: BeforeGenKeys", "DES: AfterGenKeys", "DES: PostValidateKey", "DES: ChangeKey",
                                     "DES: ChangeInitVector", "DES: BeforeEncrypt", "DES: AfterEncrypt",
                                     "DES: BeforeDecrypt", "DES: AfterDecrypt"})
            QVERIFY2(lines.contains(expected), expected);
        QVERIFY(!lines.join('\n').contains("Block"));
        // With block logging off, nothing is logged between BeforeEncrypt and AfterEncrypt.
        QCOMPARE(lines.indexOf("DES: AfterEncrypt"), lines.indexOf("DES: BeforeEncrypt") + 1);

        w.Click("cbLogBlocks");
        w.Click("tbClearLog");
        QCOMPARE(w.Memo("MemoLog"), QString());
        w.Click("btEncryptSym");
        const QStringList blocks = LogLines(w);
        // Sixteen octets are two DES blocks of eight, so each block event appears twice.
        QCOMPARE(blocks.count("DES: BeforeEncryptBlock"), 2);
        QCOMPARE(blocks.count("DES: AfterDecryptBlock"), 2);
        QCOMPARE(blocks.indexOf("DES: BeforeEncryptBlock"), blocks.indexOf("DES: BeforeEncrypt") + 1);

        // The second click turns block logging off again; the run after it must log no block
        // lines.
        w.Click("cbLogBlocks");
        w.Click("tbClearLog");
        w.Click("btEncryptSym");
        QVERIFY(!w.Memo("MemoLog").contains("Block"));

        w.Click("tbClearLog");
        w.SetText("EditDgData", "abc");
        w.Click("btDigest");
        w.SetText("EditCodeSource", "foobar");
        w.Click("btEncode");
        // Only the digest and Base64 components log here, in call order, and the encode button's
        // decode step adds its own pair.
        QCOMPARE(LogLines(w), QStringList({"MDX: BeforeCalcDigest", "MDX: AfterCalcDigest", "Base64: BeforeEncode",
                                           "Base64: AfterEncode", "Base64: BeforeDecode", "Base64: AfterDecode"}));
    }

    // The memo keeps the last lines only.
    void logLimit() {
        TDemoWindow w;
        w.Click("btGenSymKey");
        w.Click("cbLogBlocks");
        // 41,600 hex digits are 20,800 octets, 2,600 eight-octet DES blocks, each adding block
        // lines for both encryption and decryption.
        w.SetMemo("MemoSym1", ToQ(String(2 * 2600 * 8, '0')));  // 2600 blocks: over 10,000 block lines
        w.Click("btEncryptSym");
        const QStringList lines = LogLines(w);
        // The memo is cut to its last 10,000 lines, so the final line is still the closing
        // AfterDecrypt event.
        QCOMPARE(lines.size(), 10000);
        QCOMPARE(lines.last(), QString("DES: AfterDecrypt"));
    }
};

QTEST_MAIN(PagesTest)
#include "PagesTest.moc"
