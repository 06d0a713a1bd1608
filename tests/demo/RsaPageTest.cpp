// The RSA page driven through its controls: start state, schemes and their digest, data round
// trips, key generation on its worker thread (done, failed, cancelled), key, key-pair, signature and
// encrypted files, and what the openssl program makes of the files the page writes.
#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DemoTestSupport.h"
#include "RSACryptography.h"

using namespace demo;
using namespace demo::test;

namespace {

kx::TKX_RSACryptography* RSA1(TDemoWindow& W) { return W.Data.Find<kx::TKX_RSACryptography>("RSA1"); }

bool Generating(TDemoWindow& W) { return !W.Find("btGenRsaKey")->isEnabled(); }

// Starts generation of Size bytes with the small exponent Exponent and waits, answering the
// window's events, until it ends.
void Generate(TDemoWindow& W, const QString& Size, const QString& Exponent) {
    W.SetText("EditRsaKeyLen", Size);
    W.SetText("EditSmallPubExp", Exponent);
    W.Click("btGenRsaKey");
    QTRY_VERIFY_WITH_TIMEOUT(!Generating(W), 120000);
}

// The four key memos' texts.
QStringList KeyMemos(TDemoWindow& W) {
    return {W.Memo("MemoRSAPubMod"), W.Memo("MemoRSAPubExp"), W.Memo("MemoRSAPrivMod"), W.Memo("MemoRSAPrivExp")};
}

QString OpenSsl() { return QStandardPaths::findExecutable("openssl"); }

// Runs openssl with Arguments; its exit code, with its output in Output.
int RunOpenSsl(const QStringList& Arguments, QByteArray& Output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(OpenSsl(), Arguments);
    process.waitForFinished(-1);
    Output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

class RsaPageTest : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        TDemoWindow w;
        QVERIFY(w.Checked("rbPkcs"));
        QCOMPARE(RSA1(w)->GetEncryptionScheme(), kx::esPkcs1);
        QVERIFY(!w.Shown("PanelShemeDigest"));
        QCOMPARE(w.Find<QLabel>("LabelRsaKeyLim")->text(), QString("32 to 512 bytes"));
        QCOMPARE(w.Text("EditRsaKeyLen"), QString("32"));
        QCOMPARE(w.Text("EditSmallPubExp"), QString("0"));
        QVERIFY(!w.Shown("btCancelRsaGen"));
        QVERIFY(w.Checked("rbRsaDataHex"));
        const QString modulus = w.Memo("MemoRSAPubMod").remove(' ').remove('\n');
        QCOMPARE(modulus.size(), 256);
        QVERIFY(!modulus.startsWith("00"));
        QCOMPARE(w.Memo("MemoRSAPubExp"), QString("11"));
        QCOMPARE(w.Memo("MemoRSAPrivMod"), w.Memo("MemoRSAPubMod"));
        QCOMPARE(w.Memo("MemoRSAPubMod").split('\n').size(), 8);
        QCOMPARE(w.Memo("MemoRSAPrivExp").remove(' ').remove('\n').size(), 256);
        auto* digests = w.Find<QComboBox>("cbRsaDigest");
        QStringList items;
        for (int i = 0; i < digests->count(); ++i) items << digests->itemText(i);
        QCOMPARE(items, QStringList({"MD2", "MD4", "MD5", "SHA-1", "RIPEMD-160", "SHA-224", "SHA-256", "SHA-384",
                                     "SHA-512"}));
        QVERIFY(QFontInfo(w.Find<QPlainTextEdit>("MemoOaepSeed")->font()).fixedPitch());
    }

    void schemes_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("size");
        QTest::newRow("OAEP") << "rbOaep" << int(kx::esOaep) << "64 to 512 bytes" << "64";
        QTest::newRow("Plain") << "rbPlain" << int(kx::esPlain) << "32 to 512 bytes" << "32";
    }
    // OAEP shows the digest panel with the stored SHA-1 and empties the result memos.
    void schemes() {
        QFETCH(QString, radio);
        QFETCH(int, scheme);
        QFETCH(QString, limit);
        QFETCH(QString, size);
        TDemoWindow w;
        w.SetMemo("MemoRsa2", "00");
        w.SetMemo("MemoRsa3", "01");
        w.Click(radio.toLatin1().constData());
        QCOMPARE(int(RSA1(w)->GetEncryptionScheme()), scheme);
        QCOMPARE(w.Find<QLabel>("LabelRsaKeyLim")->text(), limit);
        QCOMPARE(w.Text("EditRsaKeyLen"), size);
        const bool oaep = scheme == kx::esOaep;
        QCOMPARE(w.Shown("PanelShemeDigest"), oaep);
        QCOMPARE(w.Memo("MemoRsa2").isEmpty(), oaep);
        if (oaep) QCOMPARE(w.Find<QComboBox>("cbRsaDigest")->currentText(), QString("SHA-1"));
        w.Click("rbPkcs");
        QCOMPARE(RSA1(w)->GetEncryptionScheme(), kx::esPkcs1);
        QVERIFY(!w.Shown("PanelShemeDigest"));
        QCOMPARE(w.Text("EditRsaKeyLen"), QString("32"));
    }

    // The MD items set MDXforRSA's version, which is also the signing digest.
    void schemeDigest() {
        TDemoWindow w;
        w.Click("rbOaep");
        auto* list = w.Find<QComboBox>("cbRsaDigest");
        auto* mdx = w.Data.Find<kx::TKX_DigestMDX>("MDXforRSA");
        const struct {
            int Item;
            const char* Digest;
        } cases[] = {{1, "MDXforRSA"},    {4, "RIPEMDforRSA"}, {0, "MDXforRSA"},    {3, "SHA1forRSA"},
                     {5, "SHA224forRSA"}, {6, "SHA256forRSA"}, {7, "SHA384forRSA"}, {8, "SHA512forRSA"},
                     {2, "MDXforRSA"}};
        for (const auto& c : cases) {
            w.SetMemo("MemoRsa2", "00");
            list->setCurrentIndex(c.Item);
            emit list->activated(c.Item);
            QCOMPARE(RSA1(w)->GetEncryptingDigest(), w.Data.Find<kx::TKX_Digest>(c.Digest));
            if (c.Item <= 2) QCOMPARE(int(mdx->GetVersion()), c.Item);
            QCOMPARE(w.Memo("MemoRsa2"), QString());
        }
        // Going to OAEP again shows what is linked.
        list->setCurrentIndex(1);
        emit list->activated(1);
        w.Click("rbPkcs");
        w.Click("rbOaep");
        QCOMPARE(list->currentText(), QString("MD4"));
        // Every scheme digest encrypts and decrypts with the stored key of 1023 bits, but SHA-512,
        // whose OAEP needs 16 * 64 + 17 bits.
        w.SetMemo("MemoRsa1", "00 11 22 33");
        for (int item = 0; item < list->count(); ++item) {
            list->setCurrentIndex(item);
            emit list->activated(item);
            w.SetMemo("MemoRsa3", "");
            w.Click("btEncryptRsa");
            const bool fits = list->currentText() != "SHA-512";
            QCOMPARE(w.Memo("MemoRsa3"), fits ? QString("00 11 22 33") : QString());
            if (!fits)
                QCOMPARE(w.Status(), QString("RSA key too short (1023 bits). OAEP encryption scheme needs at least 1041 bits"));
        }
    }

    // Str mode under PKCS1: 128 bytes of cipher text, the text back, random padding.
    void textRoundTrip() {
        TDemoWindow w;
        w.Click("rbRsaDataStr");
        w.SetMemo("MemoRsa1", "Hello");
        w.Click("btEncryptRsa");
        QCOMPARE(w.Status(), QString());
        QCOMPARE(w.Memo("MemoRsa2").split('\n').size(), 8);
        const QString first = w.Memo("MemoRsa2").remove(' ').remove('\n');
        QCOMPARE(first.size(), 256);
        QCOMPARE(w.Memo("MemoRsa3"), QString("Hello"));
        w.Click("btEncryptRsa");
        QVERIFY(w.Memo("MemoRsa2").remove(' ').remove('\n') != first);
        QCOMPARE(w.Memo("MemoRsa3"), QString("Hello"));
        QCOMPARE(w.Memo("MemoOaepSeed"), QString());
        // Back to hex: the message and its round trip as the hex of their lines.
        w.Click("rbRsaDataHex");
        QCOMPARE(w.Memo("MemoRsa1"), QString("48656C6C6F"));
        QCOMPARE(w.Memo("MemoRsa3"), QString("48656C6C6F"));
    }

    void schemeRoundTrips_data() {
        QTest::addColumn<QString>("radio");
        QTest::newRow("PKCS1") << "rbPkcs";
        QTest::newRow("OAEP") << "rbOaep";
        QTest::newRow("Plain") << "rbPlain";
    }
    // Hex data of several blocks comes back under every scheme, and again from the shown cipher text.
    void schemeRoundTrips() {
        QFETCH(QString, radio);
        TDemoWindow w;
        w.Click(radio.toLatin1().constData());
        // Plain blocks carry no length, so the message fills two of the stored key's 127-byte blocks.
        const QString message = RandomBytes(254).toHex().toUpper();
        w.SetMemo("MemoRsa1", message);
        w.Click("btEncryptRsa");
        QCOMPARE(w.Status(), QString());
        for (bool again : {false, true}) {
            if (again) {
                w.SetMemo("MemoRsa3", "");
                w.Click("btDecryptRsa");
            }
            QCOMPARE(w.Memo("MemoRsa3").remove(' ').remove('\n'), message);
        }
    }

    // OAEP: an empty seed memo stays empty (a random seed per block); a typed seed is kept and
    // makes the cipher text repeat.
    void oaepSeed() {
        TDemoWindow w;
        w.Click("rbOaep");
        w.SetMemo("MemoRsa1", "0102030405");
        w.Click("btEncryptRsa");
        QCOMPARE(w.Memo("MemoOaepSeed"), QString());
        const QString random = w.Memo("MemoRsa2");
        w.Click("btEncryptRsa");
        QVERIFY(w.Memo("MemoRsa2") != random);
        const QString seed = "000102030405060708090A0B0C0D0E0F10111213";
        w.SetMemo("MemoOaepSeed", seed);
        w.Click("btEncryptRsa");
        const QString first = w.Memo("MemoRsa2");
        QCOMPARE(w.Memo("MemoOaepSeed").remove(' ').remove('\n'), seed);
        w.Click("btEncryptRsa");
        QCOMPARE(w.Memo("MemoRsa2"), first);
        QCOMPARE(w.Memo("MemoRsa3"), QString("01 02 03 04 05"));
    }

    // Keys that do not take stop "Encrypt": nothing is encrypted under keys other than those shown.
    void encryptStopsOnKeyError() {
        TDemoWindow w;
        w.SetMemo("MemoRsa1", "0102");
        w.SetMemo("MemoRsa2", "AA");
        w.SetMemo("MemoRSAPubMod", "");
        w.Click("btEncryptRsa");
        QVERIFY2(!w.Status().isEmpty(), "the key error is shown");
        QCOMPARE(w.Memo("MemoRsa2"), QString("AA"));
        QCOMPARE(w.Memo("MemoRsa3"), QString());
    }

    // A line that is not hex converts nothing: both memos keep their hex and Hex is checked again.
    void strConversionIsAllOrNothing() {
        TDemoWindow w;
        w.SetMemo("MemoRsa1", "414243\nZZ");
        w.SetMemo("MemoRsa3", "4142");
        w.Click("rbRsaDataStr");
        QVERIFY(w.Checked("rbRsaDataHex"));
        QCOMPARE(w.Memo("MemoRsa1"), QString("414243\nZZ"));
        QCOMPARE(w.Memo("MemoRsa3"), QString("4142"));
        QCOMPARE(w.Dialogs.Boxes.back().DlgType, vcl::mtError);
        w.SetMemo("MemoRsa1", "414243\n44");
        w.Click("rbRsaDataStr");
        QCOMPARE(w.Memo("MemoRsa1"), QString("ABC\nD"));
        QCOMPARE(w.Memo("MemoRsa3"), QString("AB"));
    }

    void clearButtons() {
        TDemoWindow w;
        for (const char* memo : {"MemoRsa1", "MemoRsa2", "MemoRsa3", "MemoOaepSeed"}) w.SetMemo(memo, "00");
        const String publicKey = RSA1(w)->GetPublicKeyBitValue();
        w.Click("btClearRSAKey");
        QCOMPARE(KeyMemos(w), QStringList({"", "", "", ""}));
        QCOMPARE(w.Memo("MemoOaepSeed"), QString());
        QCOMPARE(RSA1(w)->GetPublicKeyBitValue(), publicKey);
        w.Click("btClearRsaData");
        for (const char* memo : {"MemoRsa1", "MemoRsa2", "MemoRsa3"}) QCOMPARE(w.Memo(memo), QString());
    }

    // Exponent 3 shows as its minimal integer; the pair tests good; "Update" kept it.
    void generateSmallExponent() {
        TDemoWindow w;
        Generate(w, "32", "3");
        QVERIFY2(QRegularExpression("^Generating RSA key done\\.  \\(\\d+\\.\\d\\d sec elapsed\\)$")
                     .match(w.Status())
                     .hasMatch(),
                 qPrintable(w.Status()));
        QCOMPARE(w.Memo("MemoRSAPubExp"), QString("03"));
        QCOMPARE(RSA1(w)->GetPublicKeyByteLen(), 32);
        // The modulus is a DER integer's content: a leading 00 when its top bit is set.
        const QString modulus = w.Memo("MemoRSAPubMod").remove(' ').remove('\n');
        QCOMPARE(modulus.size(), modulus.startsWith("00") ? 66 : 64);
        QVERIFY(!w.Shown("btCancelRsaGen"));
        QVERIFY(w.Find("tbTestRsaKey")->isEnabled());
        w.Click("tbTestRsaKey");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("RSA keys OK"));
        QCOMPARE(w.Dialogs.Boxes.back().DlgType, vcl::mtInformation);
        // Under OAEP with SHA-1 a 256-bit key is too short.
        w.Click("rbOaep");
        w.SetMemo("MemoRsa1", "01");
        w.Click("btEncryptRsa");
        QVERIFY2(w.Status().startsWith("RSA key too short (25"), qPrintable(w.Status()));
        QVERIFY(w.Status().endsWith(" bits). OAEP encryption scheme needs at least 337 bits"));
    }

    // An exponent that is not hex becomes 0: a random prime exponent of the full size.
    void generateExponentNotHex() {
        TDemoWindow w;
        Generate(w, "32", "xyz");
        QCOMPARE(w.Text("EditSmallPubExp"), QString("0"));
        QCOMPARE(RSA1(w)->GetSmallPublicExp(), 0);
        QVERIFY(w.Memo("MemoRSAPubExp").remove(' ').size() >= 60);
        w.Click("tbTestRsaKey");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("RSA keys OK"));
    }

    // A failed start or run shows its error and leaves the keys.
    void generateErrors_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("exponent");
        QTest::addColumn<QString>("status");
        QTest::newRow("size not a number") << "abc" << "0" << "'abc' is not a valid integer value";
        QTest::newRow("size too large") << "513" << "0" << "RSA key size of 513 bytes is out of range: must be 1 to 512 bytes";
        QTest::newRow("even exponent") << "32" << "10" << "RSA public exponent 16 is even: it has no inverse for any key";
    }
    void generateErrors() {
        QFETCH(QString, size);
        QFETCH(QString, exponent);
        QFETCH(QString, status);
        TDemoWindow w;
        const QStringList keys = KeyMemos(w);
        Generate(w, size, exponent);
        QCOMPARE(w.Status(), status);
        QCOMPARE(KeyMemos(w), keys);
        w.Click("tbTestRsaKey");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("RSA keys OK"));
    }

    // A long generation: the window answers, the actions wait, and "Cancel" leaves RSA1 as it was.
    void cancelGeneration() {
        TDemoWindow w;
        kx::TKX_RSACryptography* rsa = RSA1(w);
        const String publicKey = rsa->GetPublicKeyBitValue(), privateKey = rsa->GetPrivateKeyBitValue();
        const String p = rsa->GetPrimeP(), q = rsa->GetPrimeQ();
        const QStringList keys = KeyMemos(w);
        w.SetText("EditRsaKeyLen", "512");
        w.Click("btGenRsaKey");
        QVERIFY(Generating(w));
        QVERIFY(w.Shown("btCancelRsaGen"));
        for (const char* action : {"btEncryptRsa", "tbSignFile", "btnImportRSAKeyPair", "rbOaep", "btUpdRsaKey"})
            QVERIFY2(!w.Find(action)->isEnabled(), action);
        // The certificate page signs with a component that shares the generators: it waits too.
        for (const char* action : {"btnLoadCert", "BtnSaveCert", "BtnCertUpdateSign", "BtnVerifySignature"})
            QVERIFY2(!w.Find(action)->isEnabled(), action);
        // The progress reaches the status bar through the window's own event loop.
        QTRY_VERIFY_WITH_TIMEOUT(w.Status().startsWith("Generating RSA key...  ("), 60000);
        w.Click("btCancelRsaGen");
        QTRY_VERIFY_WITH_TIMEOUT(!Generating(w), 60000);
        QCOMPARE(w.Status(), QString("Generating RSA key cancelled."));
        QVERIFY(!w.Shown("btCancelRsaGen"));
        for (const char* action : {"btnLoadCert", "BtnSaveCert", "BtnCertUpdateSign", "BtnVerifySignature"})
            QVERIFY2(w.Find(action)->isEnabled(), action);
        QCOMPARE(rsa->GetPublicKeyBitValue(), publicKey);
        QCOMPARE(rsa->GetPrivateKeyBitValue(), privateKey);
        QCOMPARE(rsa->GetPrimeP(), p);
        QCOMPARE(rsa->GetPrimeQ(), q);
        QCOMPARE(KeyMemos(w), keys);
        // The working numbers are those of the stored pair again.
        w.SetMemo("MemoRsa1", "CAFE");
        w.Click("btEncryptRsa");
        QCOMPARE(w.Memo("MemoRsa3"), QString("CA FE"));
        w.Click("tbTestRsaKey");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("RSA keys OK"));
        // The request ended with the generation: the random generator serves again, and so does "Generate".
        kx::GiantInt rnd = kx::NewGiantInt();
        w.Data.Find<kx::TKX_RandomGenerator>("KX_RandomGenerator1")->GenerateRandom(rnd, 64, true, true);
        kx::FreeGiantInt(rnd);
        Generate(w, "32", "3");
        QVERIFY(w.Status().startsWith("Generating RSA key done."));
    }

    // Closing the window during a generation stops it.
    void closeWhileGenerating() {
        auto w = std::make_unique<TDemoWindow>();
        w->SetText("EditRsaKeyLen", "512");
        w->Click("btGenRsaKey");
        QTRY_VERIFY_WITH_TIMEOUT(w->Status().startsWith("Generating RSA key...  ("), 60000);
        w.reset();
    }

    // The key text file: saved under its default extension, loaded back into the memos.
    void keyFiles() {
        QTemporaryDir dir;
        TDemoWindow w;
        const QStringList keys = KeyMemos(w);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("k")));
        w.Click("btSaveRsaKey");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), QString("RSA keys (*.keyrsa)|*.keyrsa"));
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().DefaultExt), QString("keyrsa"));
        QVERIFY(QFile::exists(dir.filePath("k.keyrsa")));
        w.Click("btClearRSAKey");
        w.Form.ShowStatus(0, "before");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("k.keyrsa")));
        w.Click("btLoadRsaKey");
        QCOMPARE(w.Status(), QString());
        QCOMPARE(KeyMemos(w), keys);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("absent.keyrsa")));
        w.Click("btLoadRsaKey");
        QVERIFY(w.Status().startsWith("Cannot open file"));
    }

    void keyPairFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("PEM") << "k.pem";
        QTest::newRow("DER") << "k.DER";
    }
    // Exported and imported again, the pair is back; other extensions do nothing.
    void keyPairFiles() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        TDemoWindow w;
        const QStringList keys = KeyMemos(w);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath(name)));
        w.Click("btnExportRSAKeyPair");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), QString("DER files (*.der)|*.der|PEM files (*.pem)|*.pem"));
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().DefaultExt), QString("der"));
        QVERIFY(QFile::exists(dir.filePath(name)));
        Generate(w, "32", "3");
        QVERIFY(KeyMemos(w) != keys);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath(name)));
        w.Click("btnImportRSAKeyPair");
        QCOMPARE(w.Status(), QString());
        QCOMPARE(KeyMemos(w), keys);
        // Another extension: no file, no status change, no keys changed.
        w.Form.ShowStatus(0, "before");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("k.txt")));
        w.Click("btnExportRSAKeyPair");
        QVERIFY(!QFile::exists(dir.filePath("k.txt")));
        WriteFile(dir.filePath("k.txt"), "not keys");
        w.Form.ShowStatus(0, "before");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("k.txt")));
        w.Click("btnImportRSAKeyPair");
        QCOMPARE(w.Status(), QString("before"));
        QCOMPARE(KeyMemos(w), keys);
    }

    // "a.txt" signs into "a.sig", verifies, and fails once changed.
    void signAndVerify() {
        QTemporaryDir dir;
        const QString file = dir.filePath("a.txt");
        WriteFile(file, RandomBytes(777));
        TDemoWindow w;
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("tbSignFile");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), "Look for the signature in the file: " + dir.filePath("a.sig"));
        QCOMPARE(w.Status(), QString("Signed with MD5"));
        QCOMPARE(ReadFile(dir.filePath("a.sig")).size(), 128);
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("tbVerifyFile");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("Signature OK! (MD5)"));
        QCOMPARE(w.Status(), QString());
        WriteFile(file, "changed");
        const size_t boxes = w.Dialogs.Boxes.size();
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("tbVerifyFile");
        QCOMPARE(w.Status(), QString("RSA verify error: 'RSA1'"));
        QCOMPARE(w.Dialogs.Boxes.size(), boxes);
    }

    // Choosing MD2 for OAEP also signs with MD2, and the status says so.
    void signingDigestFollowsList() {
        QTemporaryDir dir;
        const QString file = dir.filePath("b.txt");
        WriteFile(file, "data");
        TDemoWindow w;
        w.Click("rbOaep");
        auto* list = w.Find<QComboBox>("cbRsaDigest");
        list->setCurrentIndex(0);
        emit list->activated(0);
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("tbSignFile");
        QCOMPARE(w.Status(), QString("Signed with MD2"));
        QCOMPARE(RSA1(w)->GetSignatureAlgorithm(), String("1.2.840.113549.1.1.2"));
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("tbVerifyFile");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("Signature OK! (MD2)"));
    }

    // "a.txt" encrypts to "a.rsa", which decrypts to "a.tmp", equal to the original.
    void fileEncryption() {
        QTemporaryDir dir;
        const QByteArray original = RandomBytes(1001);
        WriteFile(dir.filePath("a.txt"), original);
        TDemoWindow w;
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.txt")));
        w.Click("tbEncryptRsaFile");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), QString("All files (*.*)|*.*"));
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), "Encrypted file is: " + dir.filePath("a.rsa"));
        QCOMPARE(w.Status(), QString());
        QVERIFY(ReadFile(dir.filePath("a.rsa")).size() > original.size());
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.rsa")));
        w.Click("tbDecryptRsaFile");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), QString("RSA encrypted files (*.rsa)|*.rsa|All files (*.*)|*.*"));
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().DefaultExt), QString("rsa"));
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), "Decrypted file is: " + dir.filePath("a.tmp"));
        QCOMPARE(ReadFile(dir.filePath("a.tmp")), original);
    }

    // Hex lines are saved as their bytes, and text as text; the active tab's memo is the one used.
    void dataFiles() {
        QTemporaryDir dir;
        TDemoWindow w;
        w.SetMemo("MemoRsa1", "00 01 FF\n80");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("d.bin")));
        w.Click("btSaveRSAData");
        QCOMPARE(ReadFile(dir.filePath("d.bin")), QByteArray("\x00\x01\xFF\x80", 4));
        w.Find<QTabWidget>("PageControlRSA")->setCurrentIndex(1);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("d.bin")));
        w.Click("btLoadRSAData");
        QCOMPARE(w.Memo("MemoRsa2"), QString("00 01 FF 80"));
        w.Click("btClearRsaData");
        w.Click("rbRsaDataStr");
        w.Find<QTabWidget>("PageControlRSA")->setCurrentIndex(0);
        w.SetMemo("MemoRsa1", "line one\nline two");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("t.txt")));
        w.Click("btSaveRSAData");
        QCOMPARE(ReadFile(dir.filePath("t.txt")), QByteArray("line one\r\nline two\r\n"));
    }

    // RSA1's and the prime generator's events reach the log; each prime candidate only while
    // "Log block events" is checked.
    void logLines() {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.txt"), "data");
        TDemoWindow w;
        w.Dialogs.FileAnswers = {FromQ(dir.filePath("a.txt")), FromQ(dir.filePath("a.txt"))};
        w.Click("tbSignFile");
        w.Click("tbVerifyFile");
        w.Data.Find<kx::TKX_RSACryptography>("RSA1")->SetObjectID("1.2.3");
        QStringList lines = w.Memo("MemoLog").split('\n');
        for (const char* line : {"RSA: beforeSign", "RSA: AfterSign", "RSA: BeforeVerify", "RSA: AfterVerify",
                                    "RSA: object ID changed: 1.2.3"})
            QVERIFY2(lines.contains(line), qPrintable(line));
        w.Click("tbClearLog");
        Generate(w, "32", "3");
        lines = w.Memo("MemoLog").split('\n');
        QVERIFY(lines.contains("RSA: public key changed"));
        QVERIFY(lines.contains("RSA: private key changed"));
        // Two primes, and two more for every pair that exponent 3 has no inverse for.
        const qsizetype primes = lines.filter(QRegularExpression("^Found prime: (00)?[0-9A-F]{32}$")).size();
        QVERIFY(primes >= 2 && primes % 2 == 0);
        QVERIFY(lines.filter("Check random is prime: ").isEmpty());
        w.Click("cbLogBlocks");
        w.Click("tbClearLog");
        Generate(w, "32", "3");
        QVERIFY(w.Memo("MemoLog").split('\n').filter(QRegularExpression("^Check random is prime: (00)?[0-9A-F]{32}$")).size() >= 2);
    }

    // The openssl program checks the exported pairs and decrypts what the page encrypted.
    void openSslReadsThePagesFiles() {
        if (OpenSsl().isEmpty()) QSKIP("no openssl program");
        QTemporaryDir dir;
        TDemoWindow w;
        for (const char* name : {"k.pem", "k.der"}) {
            w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath(name)));
            w.Click("btnExportRSAKeyPair");
        }
        QByteArray output;
        QCOMPARE(RunOpenSsl({"rsa", "-check", "-noout", "-in", dir.filePath("k.pem")}, output), 0);
        QVERIFY2(output.contains("RSA key ok"), output.constData());
        QCOMPARE(RunOpenSsl({"rsa", "-check", "-noout", "-inform", "DER", "-in", dir.filePath("k.der")}, output), 0);
        QVERIFY2(output.contains("RSA key ok"), output.constData());
        // One PKCS1 block: at most the modulus's 128 bytes less 11.
        const QByteArray original = RandomBytes(100);
        WriteFile(dir.filePath("a.txt"), original);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.txt")));
        w.Click("tbEncryptRsaFile");
        QCOMPARE(RunOpenSsl({"pkeyutl", "-decrypt", "-inkey", dir.filePath("k.pem"), "-in", dir.filePath("a.rsa"),
                             "-out", dir.filePath("o.bin")},
                            output),
                 0);
        QCOMPARE(ReadFile(dir.filePath("o.bin")), original);
    }
};

QTEST_MAIN(RsaPageTest)
#include "RsaPageTest.moc"
