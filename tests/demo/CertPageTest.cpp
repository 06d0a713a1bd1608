// The certificate page driven through its controls: its start state, field edits going into
// Cert1, signing and verification, the extensions grid, and certificate files.
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "CertPage.h"
#include "DemoTestSupport.h"
#include "KXUtils.h"
#include "KXX509.h"
#include "RSAKeyCoding.h"

using namespace demo;
using namespace demo::test;

namespace {

// These are the six not-before edits in the order of the time's digit pairs. Index i maps to the
// i-th pair, so validity() can fill them by position.
const char* const kValidFrom[] = {"EditCertValidFromY", "EditCertValidFromM", "EditCertValidFromD",
                                  "EditCertValidFromH", "EditCertValidFromN", "EditCertValidFromS"};
const char* const kValidTo[] = {"EditCertValidToY", "EditCertValidToM", "EditCertValidToD",
                                "EditCertValidToH", "EditCertValidToN", "EditCertValidToS"};
// Position i of this list, of kSubjectFields and of kAttributes names the same attribute, and
// names() relies on that alignment.
const char* const kIssuerFields[] = {"EditCertCN", "EditCertC",  "EditCertL",    "EditCertST",
                                     "EditCertO",  "EditCertOU", "EditCertEMail"};
const char* const kSubjectFields[] = {"EditCertSubCN", "EditCertSubC",  "EditCertSubL",    "EditCertSubST",
                                      "EditCertSubO",  "EditCertSubOU", "EditCertSubEMail"};
// These are the well-known X.520 identifiers for common name, country, locality, state,
// organization and unit, followed by the PKCS #9 e-mail address, in the same order as the field
// lists.
const char* const kAttributes[] = {"2.5.4.3",  "2.5.4.6",  "2.5.4.7", "2.5.4.8",
                                   "2.5.4.10", "2.5.4.11", "1.2.840.113549.1.9.1"};

// Finds the component by name in the window's data module. The result is used without a null
// check, so the name must exist there.
kx::TKX_X509Certificate* Cert1(TDemoWindow& W) { return W.Data.Find<kx::TKX_X509Certificate>("Cert1"); }
kx::TKX_RSACryptography* RSAforCert(TDemoWindow& W) { return W.Data.Find<kx::TKX_RSACryptography>("RSAforCert"); }

// Formats hex the way the page's memos show it, at 16 octets a line, trimmed and with CRLF turned
// into LF. For example, a 128-octet signature gives 8 lines.
QString HexLines(const String& HexStr) {
    vcl::TStringList lines;
    kx::HexStrToLines(HexStr, &lines, 16);
    return ToQ(lines.GetText()).trimmed().replace("\r\n", "\n");
}

QTableWidget* Grid(TDemoWindow& W) { return W.Find<QTableWidget>("StringGrid1"); }
// A cell that never received an item reads as an empty string, so untouched and emptied cells
// compare the same.
QString Cell(TDemoWindow& W, int Row, int Column) {
    const QTableWidgetItem* item = Grid(W)->item(Row, Column);
    return item == nullptr ? QString() : item->text();
}
// A cell edited as the user does it: the text goes in through the item, which reports the change.
void EditCell(TDemoWindow& W, int Row, int Column, const QString& Text) {
    // When no item exists yet, a new one is given to the grid, which then owns it.
    if (QTableWidgetItem* item = Grid(W)->item(Row, Column))
        item->setText(Text);
    else
        Grid(W)->setItem(Row, Column, new QTableWidgetItem(Text));
}
// The word chosen in the drop-down over the current cell of the critical column.
void ChooseCritical(TDemoWindow& W, int Row, const QString& Word) {
    // Making a cell of column 2 current is what brings up the drop-down. If it stays hidden,
    // QVERIFY returns from this helper only.
    Grid(W)->setCurrentCell(Row, 2);
    auto* combo = W.Find<QComboBox>("ComboBoxYesNo");
    QVERIFY(combo->isVisibleTo(Grid(W)));
    const int index = combo->findText(Word);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

}  // namespace

class CertPageTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the page's fixed layout: tab captions, button and label texts, the signing choices
    // and the field lengths.
    void controls() {
        TDemoWindow w;
        auto* pages = w.Find<QTabWidget>("PageControlCert");
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
        QCOMPARE(captions, QStringList({"General", "Validity", "Public Key", "Signature", "Issuer", "Subject",
                                        "Extensions"}));
        QCOMPARE(w.Find<QAbstractButton>("btnLoadCert")->text(), QString("Load from file..."));
        QCOMPARE(w.Find<QAbstractButton>("BtnSaveCert")->text(), QString("Save to file..."));
        QCOMPARE(w.Find<QLabel>("LabelCertFile")->text(), QString("New cerificate"));
        QVERIFY(w.Find<QLabel>("LabelCertFile")->font().bold());
        QVERIFY(w.Find<QLineEdit>("EditCertPKAlgorithm")->isReadOnly());
        QStringList items;
        for (const char* name : {"rbCertSignMD2", "rbCertSignMD4", "rbCertSignMD5", "rbCertSignSHA1",
                                 "rbCertSignSHA224", "rbCertSignSHA256", "rbCertSignSHA384", "rbCertSignSHA512",
                                 "rbCertSignOther"})
            items << w.Find<QAbstractButton>(name)->text();
        QCOMPARE(items, QStringList({"MD2 with RSA", "MD4 with RSA", "MD5 with RSA", "SHA1 with RSA", "SHA224 with RSA",
                                     "SHA256 with RSA", "SHA384 with RSA", "SHA512 with RSA", "Other"}));
        // Two digits a field, but a year may hold four (a GeneralizedTime shown whole).
        for (const char* const* row : {kValidFrom, kValidTo})
            for (int i = 0; i < 6; ++i) QCOMPARE(w.Find<QLineEdit>(row[i])->maxLength(), i == 0 ? 4 : 2);
        // The three columns hold the identifier, the value and the critical flag. The drop-down
        // stays hidden until a critical cell is current.
        QCOMPARE(Grid(w)->columnCount(), 3);
        QCOMPARE(Grid(w)->rowCount(), 32);
        QVERIFY(!w.Shown("ComboBoxYesNo"));
    }

    // Checks that a fresh window's page agrees with Cert1 and RSAforCert before any edit is made.
    void startState() {
        TDemoWindow w;
        QCOMPARE(w.Text("EditCertVersion"), QString("3"));
        QCOMPARE(w.Text("EditCertSerialNumber"), QString());
        for (const char* field : kValidFrom) QCOMPARE(w.Text(field), QString("0"));
        for (const char* field : kValidTo) QCOMPARE(w.Text(field), QString("0"));
        // With no time set, each bound is twelve zero digits followed by Z.
        QCOMPARE(ToQ(Cert1(w)->GetNotValidBefore()), QString("000000000000Z"));
        QCOMPARE(ToQ(Cert1(w)->GetNotValidAfter()), QString("000000000000Z"));
        // 1.2.840.113549.1.1.1 is rsaEncryption, and the signature identifier 1.2.840.113549.1.1.4
        // (md5WithRSAEncryption) matches the MD5 button that starts out checked.
        QCOMPARE(w.Text("EditCertPKAlgorithm"), QString("1.2.840.113549.1.1.1"));
        String modulus, exponent;
        RSAforCert(w)->ExtractPublicKey(modulus, exponent);
        // The modulus memo shows the signer's public key, formatted as HexLines formats it.
        QCOMPARE(w.Memo("MemoCertPKMod"), HexLines(kx::MinimalIntegerHex(modulus)));
        QCOMPARE(w.Memo("MemoCertPKExp"), QString("11"));
        QCOMPARE(w.Text("EditCertSignOID"), QString("1.2.840.113549.1.1.4"));
        QVERIFY(w.Checked("rbCertSignMD5"));
        QCOMPARE(w.Memo("MemoCertSignValue"), QString());
        for (const char* field : kIssuerFields) QCOMPARE(w.Text(field), QString());
        for (const char* field : kSubjectFields) QCOMPARE(w.Text(field), QString());
        for (int row = 0; row < Grid(w)->rowCount(); ++row)
            for (int column = 0; column < 3; ++column) QCOMPARE(Cell(w, row, column), QString());
        QCOMPARE(Cert1(w)->GetIssuer()->GetCount(), 0);
        QCOMPARE(w.Status(), QString());
    }

    // The window's activation fills the page from Cert1 again.
    void activation() {
        // Cert1 is changed behind the page, so only a refresh on activation can bring these values
        // into the edits. Platforms that never activate a window skip the test.
        TDemoWindow w;
        Cert1(w)->SetSerialNumber("ABCD");
        Cert1(w)->GetSubject()->SetValue("2.5.4.3", "Activated");
        w.Form.show();
        w.Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&w.Form)) QSKIP("this platform activates no window");
        QCOMPARE(w.Text("EditCertSerialNumber"), QString("ABCD"));
        QCOMPARE(w.Text("EditCertSubCN"), QString("Activated"));
    }

    // Whatever item is chosen, RSAforCert signs with MD5 with RSA; the signature verifies until a
    // field of the signed part changes.
    void signAndVerify() {
        TDemoWindow w;
        // SHA1 sets sha1WithRSAEncryption (1.1.5) and Other clears the field, but Update still
        // signs with MD5 and puts the MD5 identifier back.
        w.Click("rbCertSignSHA1");
        QCOMPARE(w.Text("EditCertSignOID"), QString("1.2.840.113549.1.1.5"));
        w.Click("rbCertSignOther");
        QCOMPARE(w.Text("EditCertSignOID"), QString());
        w.Click("rbCertSignSHA1");
        w.Click("BtnCertUpdateSign");
        QCOMPARE(w.Text("EditCertSignOID"), QString("1.2.840.113549.1.1.4"));
        QVERIFY(w.Checked("rbCertSignMD5"));
        QCOMPARE(ToQ(Cert1(w)->GetSignatureAlgorithm()), QString("1.2.840.113549.1.1.4"));
        QCOMPARE(w.Memo("MemoCertSignValue"), HexLines(Cert1(w)->GetSignatureValue()));
        // At 16 octets a line, 8 lines means a 128-octet signature.
        QCOMPARE(w.Memo("MemoCertSignValue").split('\n').size(), 8);  // 128 octets
        w.Click("BtnVerifySignature");
        // The successful check adds one message box. The failed check after the serial change
        // reports through the status bar only, so the count stays at one.
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("Signature OK! (MD5)"));
        w.SetText("EditCertSerialNumber", "01");
        QCOMPARE(ToQ(Cert1(w)->GetSerialNumber()), QString("01"));
        w.Click("BtnVerifySignature");
        QCOMPARE(w.Status(), QString("RSA verify error: 'VerifyingHelper'"));
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
    }

    void validity() {
        TDemoWindow w;
        // Writing 1 to 6 into the not-after fields gives each one as two digits, so the result is
        // 010203040506Z.
        for (int i = 0; i < 6; ++i) w.SetText(kValidTo[i], QString::number(i + 1));
        QCOMPARE(ToQ(Cert1(w)->GetNotValidAfter()), QString("010203040506Z"));
        QCOMPARE(ToQ(Cert1(w)->GetNotValidBefore()), QString("000000000000Z"));
        w.SetText(kValidFrom[0], "");
        // An emptied year counts as 00, giving 001200000000Z.
        w.SetText(kValidFrom[1], "12");
        QCOMPARE(ToQ(Cert1(w)->GetNotValidBefore()), QString("001200000000Z"));
        // A field that is not a number reaches the error box; the time stays as it was.
        w.SetText(kValidFrom[2], "x");
        QVERIFY(!w.Dialogs.Boxes.empty());
        QCOMPARE(w.Dialogs.Boxes.back().DlgType, vcl::mtError);
        QCOMPARE(ToQ(Cert1(w)->GetNotValidBefore()), QString("001200000000Z"));
        // The page shows a certificate's times without leading zeros, and six zeros for a text
        // that is not a time; the fields' handlers write that back.
        Cert1(w)->SetNotValidBefore("991231235958Z");
        Cert1(w)->SetNotValidAfter("not a time");
        w.Find<TCertPage>("TabX509")->ShowCertValidity();
        QStringList from, to;
        for (int i = 0; i < 6; ++i) {
            from << w.Text(kValidFrom[i]);
            to << w.Text(kValidTo[i]);
        }
        QCOMPARE(from, QStringList({"99", "12", "31", "23", "59", "58"}));
        QCOMPARE(to, QStringList({"0", "0", "0", "0", "0", "0"}));
        QCOMPARE(ToQ(Cert1(w)->GetNotValidAfter()), QString("000000000000Z"));
    }

    void versionAndSerial() {
        TDemoWindow w;
        // An emptied version edit leaves the last version set. The serial number is stored as
        // typed, even when it is not hex.
        w.SetText("EditCertVersion", "1");
        QCOMPARE(Cert1(w)->GetVersion(), 1);
        w.SetText("EditCertVersion", "");
        QCOMPARE(Cert1(w)->GetVersion(), 1);
        w.SetText("EditCertSerialNumber", "not hex");
        QCOMPARE(ToQ(Cert1(w)->GetSerialNumber()), QString("not hex"));
    }

    // Every name field sets its attribute's line; emptying it removes the line.
    void names() {
        TDemoWindow w;
        // Fills all seven issuer and seven subject fields, each with its own text, then reads
        // every one back through its attribute identifier.
        for (int i = 0; i < 7; ++i) {
            w.SetText(kIssuerFields[i], "I" + QString::number(i));
            w.SetText(kSubjectFields[i], "S" + QString::number(i));
        }
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(ToQ(Cert1(w)->GetIssuer()->GetValue(kAttributes[i])), "I" + QString::number(i));
            QCOMPARE(ToQ(Cert1(w)->GetSubject()->GetValue(kAttributes[i])), "S" + QString::number(i));
        }
        // Emptying the issuer's common name removes that one line, so the issuer keeps 6 lines and
        // the subject keeps all 7.
        w.SetText("EditCertCN", "");
        QCOMPARE(Cert1(w)->GetIssuer()->IndexOfName("2.5.4.3"), -1);
        QCOMPARE(Cert1(w)->GetIssuer()->GetCount(), 6);
        QCOMPARE(Cert1(w)->GetSubject()->GetCount(), 7);
    }

    // Each extension is stored as identifier=value followed by two flag digits, 00 for not
    // critical and FF for critical, and row 0 becomes the single extension line.
    void extensionsGrid() {
        TDemoWindow w;
        vcl::TStrings* extensions = Cert1(w)->GetExtensions();
        EditCell(w, 0, 0, "2.5.29.19");
        EditCell(w, 0, 1, "30030101FF");
        QCOMPARE(ToQ(extensions->GetText()), QString("2.5.29.19=30030101FF00\r\n"));
        // The drop-down over the critical column writes its word into the cell only.
        ChooseCritical(w, 0, "Yes");
        QCOMPARE(Cell(w, 0, 2), QString("Yes"));
        QCOMPARE(ToQ(extensions->GetText()), QString("2.5.29.19=30030101FF00\r\n"));
        EditCell(w, 0, 1, "30030101FF ");
        QCOMPARE(ToQ(extensions->GetText()), QString("2.5.29.19=30030101FFFF\r\n"));
        ChooseCritical(w, 0, "No");
        // A leading space in the identifier is dropped too, and No writes 00 again.
        EditCell(w, 0, 0, " 2.5.29.19");
        QCOMPARE(ToQ(extensions->GetText()), QString("2.5.29.19=30030101FF00\r\n"));
        // The drop-down shows the cell's word and leaves the other columns.
        EditCell(w, 1, 2, "yes");
        Grid(w)->setCurrentCell(1, 2);
        QCOMPARE(w.Find<QComboBox>("ComboBoxYesNo")->currentText(), QString("Yes"));
        Grid(w)->setCurrentCell(1, 1);
        QVERIFY(!w.Find<QComboBox>("ComboBoxYesNo")->isVisibleTo(Grid(w)));
        // A row without an identifier writes nothing; one the certificate could not write is
        // refused as the extensions dialog refuses it.
        QCOMPARE(extensions->GetCount(), 1);
        // Each invalid identifier raises exactly one error box with the dialog's wording and adds
        // no line. The row is emptied afterwards, so later rows stay free.
        for (const char* text : {"1.2", "1.2.", "basicConstraints"}) {
            w.Dialogs.Boxes.clear();
            EditCell(w, 2, 0, text);
            QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
            QCOMPARE(w.Dialogs.Boxes[0].Text, vcl::Format("Invalid Object ID: '%s'", {text}));
            QCOMPARE(w.Dialogs.Boxes[0].DlgType, vcl::mtError);
            QCOMPARE(extensions->GetCount(), 1);
        }
        EditCell(w, 2, 0, "");
        // Loaded extensions fill the rows: value without its last two digits, and the flag.
        extensions->SetText("2.5.29.15=0302018600\r\n2.5.29.19=30030101FFFF\r\n");
        w.Find<TCertPage>("TabX509")->ShowCertExtensions();
        QCOMPARE(QStringList({Cell(w, 0, 0), Cell(w, 0, 1), Cell(w, 0, 2)}),
                 QStringList({"2.5.29.15", "03020186", "No"}));
        QCOMPARE(QStringList({Cell(w, 1, 0), Cell(w, 1, 1), Cell(w, 1, 2)}),
                 QStringList({"2.5.29.19", "30030101FF", "Yes"}));
        QCOMPARE(extensions->GetCount(), 2);
    }

    // Saved and loaded again as DER and as PEM; any other extension, in any case, does nothing.
    void files() {
        // Each test builds its own window, so no state carries over between tests. Each queued
        // FileAnswers entry answers the next file dialog.
        QTemporaryDir dir;
        TDemoWindow w;
        w.SetText("EditCertCN", "Page");
        w.SetText("EditCertSerialNumber", "2A");
        w.Click("BtnCertUpdateSign");
        const String code = Cert1(w)->GetDERCode();
        // The second name's upper-case PEM extension shows that the format is chosen regardless of
        // case. Each pass saves, spoils the CN, loads, and expects the signed code back unchanged.
        for (const char* name : {"c.der", "c.PEM"}) {
            const String file = FromQ(dir.filePath(name));
            w.Dialogs.FileAnswers.push_back(file);
            w.Click("BtnSaveCert");
            QCOMPARE(w.Find<QLabel>("LabelCertFile")->text(), ToQ(file));
            w.SetText("EditCertCN", "changed");
            w.Dialogs.FileAnswers.push_back(file);
            w.Click("btnLoadCert");
            QCOMPARE(w.Text("EditCertCN"), QString("Page"));
            QCOMPARE(w.Text("EditCertSerialNumber"), QString("2A"));
            QCOMPARE(Cert1(w)->GetDERCode(), code);
        }
        // The PEM file begins with its header line followed by CRLF.
        QVERIFY(ReadFile(dir.filePath("c.PEM")).startsWith("-----BEGIN CERTIFICATE-----\r\n"));
        // The first two dialogs are the save and the load of c.der, and they default to pem and
        // der respectively.
        QCOMPARE(w.Dialogs.FileDialogs.front().Filter, String("DER files (*.der)|*.der|PEM files (*.pem)|*.pem"));
        QCOMPARE(w.Dialogs.FileDialogs[0].DefaultExt, String("pem"));
        QCOMPARE(w.Dialogs.FileDialogs[1].DefaultExt, String("der"));
        const QString label = w.Find<QLabel>("LabelCertFile")->text();
        // A .txt file is neither loaded nor written: the label, the file's contents and the box
        // list all stay as they were.
        WriteFile(dir.filePath("c.txt"), ReadFile(dir.filePath("c.der")));
        for (const char* button : {"btnLoadCert", "BtnSaveCert"}) {
            w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("c.txt")));
            w.Click(button);
        }
        QCOMPARE(w.Find<QLabel>("LabelCertFile")->text(), label);
        QCOMPARE(ReadFile(dir.filePath("c.txt")), ReadFile(dir.filePath("c.der")));
        QVERIFY(w.Dialogs.Boxes.empty());
        // A file that is not a certificate reaches the error box.
        WriteFile(dir.filePath("bad.der"), "\x30\x03\x02\x01");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("bad.der")));
        w.Click("btnLoadCert");
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
        QCOMPARE(w.Dialogs.Boxes.back().DlgType, vcl::mtError);
    }

    // A certificate valid beyond 2049 holds a four-digit year: loading and showing it keeps the time
    // and every octet, and the year field edited writes the whole year back.
    void fourDigitYear() {
        QTemporaryDir dir;
        TDemoWindow w;
        kx::TKX_X509Certificate made(nullptr);
        // The copy of Cert1 differs only in its not-after time, so every other octet of the loaded
        // code must match the saved one.
        made.SetDERCode(Cert1(w)->GetDERCode());
        made.SetNotValidAfter("20591024122331Z");
        const String file = FromQ(dir.filePath("long.der"));
        made.SaveToDERFile(file);
        w.Dialogs.FileAnswers.push_back(file);
        w.Click("btnLoadCert");
        QCOMPARE(w.Text("EditCertValidToY"), QString("2059"));
        QCOMPARE(w.Text("EditCertValidToS"), QString("31"));
        QCOMPARE(Cert1(w)->GetNotValidAfter(), String("20591024122331Z"));
        QCOMPARE(Cert1(w)->GetDERCode(), made.GetDERCode());
        // Editing the year keeps the month through second of the loaded time.
        w.SetText("EditCertValidToY", "2061");
        QCOMPARE(Cert1(w)->GetNotValidAfter(), String("20611024122331Z"));
    }

    // "Load..." gives RSAforCert the keys of a key file; the certificate keeps showing its own key
    // until "Update" takes the signer's.
    void loadKey() {
        QTemporaryDir dir;
        TDemoWindow w;
        // RSA1's keys are saved to a file and loaded into RSAforCert. The public key bits must
        // then match, while the memo keeps the certificate's old key.
        kx::TKX_RSACryptography* rsa = w.Data.Find<kx::TKX_RSACryptography>("RSA1");
        const String file = FromQ(dir.filePath("k.keyrsa"));
        rsa->SaveKeysToFile(file);
        const QString stored = w.Memo("MemoCertPKMod");
        w.Dialogs.FileAnswers.push_back(file);
        w.Click("BtnCertPKLoad");
        QCOMPARE(w.Dialogs.FileDialogs.back().Filter, String("RSA keys (*.keyrsa)|*.keyrsa"));
        QCOMPARE(RSAforCert(w)->GetPublicKeyBitValue(), rsa->GetPublicKeyBitValue());
        QCOMPARE(w.Memo("MemoCertPKMod"), stored);
        // Update takes the signer's key into the certificate and signs again, after which the memo
        // shows RSA1's modulus and the signature verifies.
        w.Click("BtnCertUpdateSign");
        String modulus, exponent;
        rsa->ExtractPublicKey(modulus, exponent);
        QCOMPARE(w.Memo("MemoCertPKMod"), HexLines(kx::MinimalIntegerHex(modulus)));
        w.Click("BtnVerifySignature");
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), QString("Signature OK! (MD5)"));
    }

    // A key that is not RSA: its algorithm is shown, the key memos stay empty, the status says why.
    void nonRsaKey() {
        QTemporaryDir dir;
        TDemoWindow w;
        kx::TKX_X509Certificate ec(nullptr);
        // 1.2.840.10045.2.1 is id-ecPublicKey. Loading such a key raises no box and still fills
        // the name and validity fields, with the year 24 taken from the two-digit time.
        ec.SetPublicKeyAlgorithm("1.2.840.10045.2.1");
        ec.SetPublicKeyBitValue("04" + String(128, 'A'));
        ec.GetSubject()->SetValue("2.5.4.3", "EC");
        ec.SetNotValidBefore("240101000000Z");
        const String file = FromQ(dir.filePath("ec.der"));
        ec.SaveToDERFile(file);
        w.Dialogs.FileAnswers.push_back(file);
        w.Click("btnLoadCert");
        QVERIFY(w.Dialogs.Boxes.empty());
        QCOMPARE(w.Text("EditCertPKAlgorithm"), QString("1.2.840.10045.2.1"));
        QCOMPARE(w.Memo("MemoCertPKMod"), QString());
        QCOMPARE(w.Memo("MemoCertPKExp"), QString());
        QVERIFY2(w.Status().startsWith("Only RSA keys are shown"), qPrintable(w.Status()));
        QCOMPARE(w.Text("EditCertSubCN"), QString("EC"));
        QCOMPARE(w.Text("EditCertValidFromY"), QString("24"));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test.
QTEST_MAIN(CertPageTest)
#include "CertPageTest.moc"
