// The dialogs' logic called without showing them, as editors and hosts call it.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "DesignTestSupport.h"
#include "KXPropDateTime.h"
#include "KXPropHexStr.h"
#include "KXPropRDN.h"
#include "KXPropRSAKey.h"
#include "KXPropRSASign.h"
#include "KXPropX509Ext.h"
#include "RSACryptography.h"
#include "RSAKeyCoding.h"
#include "TestFiles.h"

using namespace kx;
using kxtest::Child;
using kxtest::TBoxRecorder;

namespace {

// Both helpers reach a plain-text editor by its object name; Child ends the run when the name is
// missing.
QString Memo(QWidget& D, const char* Name) { return Child<QPlainTextEdit>(D, Name)->toPlainText(); }
void SetMemo(QWidget& D, const char* Name, const QString& Text) { Child<QPlainTextEdit>(D, Name)->setPlainText(Text); }
// OK on a dialog that is not shown: true when it would close.
bool PressOK(QDialog& D) {
    // The result is reset first because click returns nothing; only an OK handler that accepts
    // sets Accepted, so a refused check leaves Rejected.
    D.setResult(QDialog::Rejected);
    Child<QAbstractButton>(D, "OKBtn")->click();
    return D.result() == QDialog::Accepted;
}
// A cell the dialog never filled has no item and reads as an empty string.
QString Cell(QWidget& D, const char* Grid, int Row, int Column) {
    const QTableWidgetItem* item = Child<QTableWidget>(D, Grid)->item(Row, Column);
    return item ? item->text() : QString();
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void hexValueAndCheck() {
        kxtest::THost host;
        TKX_HexStrDialog d(host.Registry);
        d.SetValue("000102030405060708090A0B0C0D0E0F10");
        // SetValue lays the hex out as space-separated octets, 16 to a line: seventeen octets give
        // one full line and "10" on a second.
        QCOMPARE(Memo(d, "MemoValue"), QString("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10"));
        // The recorder starts after SetValue so that only the OK check's box is recorded; it
        // answers every box with OK, so nothing waits for a user.
        TBoxRecorder boxes;
        SetMemo(d, "MemoValue", "G");
        QVERIFY(!PressOK(d));
        QCOMPARE(boxes.Texts, std::vector<String>{"Invalid hex string"});
        // Spaces, line breaks and colons all separate octets; GetValue joins them as 0A1B2C3D.
        SetMemo(d, "MemoValue", "0A 1B\n2C:3D");
        QVERIFY(PressOK(d));
        QCOMPARE(d.GetValue(), String("0A1B2C3D"));
    }

    // Base64 over the trimmed, joined lines; a character outside the alphabet leaves the memo.
    void hexDecodeBase64() {
        kxtest::THost host;
        TKX_HexStrDialog d(host.Registry);
        SetMemo(d, "MemoValue", "AgEF");
        // The memo text is read as Base64 and replaced by the decoded octets in the hex layout.
        d.DecodeBase64();
        QCOMPARE(Memo(d, "MemoValue"), QString("02 01 05"));
        // Each line is trimmed and the lines are joined before decoding, so the two four-character
        // groups give one six-octet value.
        SetMemo(d, "MemoValue", "  Zm9v \n YmFy");
        d.DecodeBase64();
        QCOMPARE(d.GetValue(), String("666F6F626172"));
        SetMemo(d, "MemoValue", "Zm9v*");
        // A character outside the alphabet throws, and the memo keeps what was typed.
        QVERIFY_THROWS_EXCEPTION(vcl::Exception, d.DecodeBase64());
        QCOMPARE(Memo(d, "MemoValue"), QString("Zm9v*"));
    }

    // Binary files load as hex lines of 16 octets and save the octets; text files keep their lines.
    void hexFiles() {
        kxtest::THost host;
        TKX_HexStrDialog d(host.Registry);
        const String binary = kxtest::TempPath("hex.bin"), text = kxtest::TempPath("hex.txt");
        kxtest::WriteFile(binary, String("\x00\xFF\x10", 3));
        // FileAnswers scripts the file dialog: each request takes the next queued name.
        host.FileAnswers = {binary};
        d.LoadBinaryFile();
        QCOMPARE(Memo(d, "MemoValue"), QString("00 FF 10"));
        // Loading asks for an open dialog, not a save one, with the all-files filter.
        QCOMPARE(host.FileDialogs.back().Filter, String("All files (*.*)|*.*"));
        QVERIFY(!host.FileDialogs.back().Save);
        SetMemo(d, "MemoValue", "41 42\n43");
        // Two names are queued: the binary save takes the first and the text save the second.
        host.FileAnswers = {binary, text};
        d.SaveBinaryFile();
        QVERIFY(host.FileDialogs.back().Save);
        // The binary save writes the octets the memo spells, 41 42 43 as ABC.
        QCOMPARE(kxtest::ReadFile(binary), String("ABC"));
        d.SaveTextFile();
        // The text save writes the memo's lines with CRLF after each, the last one included.
        QCOMPARE(kxtest::ReadFile(text), String("41 42\r\n43\r\n"));
        kxtest::WriteFile(text, "line one\nzz");
        host.FileAnswers = {text};
        d.LoadTextFile();
        QCOMPARE(Memo(d, "MemoValue"), QString("line one\nzz"));
        // The queue is empty now, so the handler returns "" as a cancelled dialog does, and the
        // memo stays.
        d.LoadTextFile();  // cancelled: nothing changes
        QCOMPARE(Memo(d, "MemoValue"), QString("line one\nzz"));
        std::remove(binary.c_str());
        std::remove(text.c_str());
    }

    void rsaKeyValueAndChecks() {
        kxtest::THost host;
        TKX_RSAKeyDialog d(host.Registry);
        // A new dialog starts in private-key mode.
        QCOMPARE(d.FIsPublicKey, false);
        const String key = RSAKeyToBitStr("C0FFEE11", "010001");
        d.SetKeyBitValue(key);
        // The modulus comes back with a 00 octet ahead of the given C0 FF EE 11, yet
        // GetKeyBitValue returns the same bit string that was set.
        QCOMPARE(Memo(d, "MemoModulus"), QString("00 C0 FF EE 11"));
        QCOMPARE(Memo(d, "MemoExponent"), QString("01 00 01"));
        QCOMPARE(d.GetKeyBitValue(), key);
        TBoxRecorder boxes;
        // Both memos are made invalid; the modulus is checked first, so OK is refused and the
        // Modulus page becomes current.
        SetMemo(d, "MemoExponent", "xyz");
        SetMemo(d, "MemoModulus", "0G");
        QVERIFY(!PressOK(d));
        QCOMPARE(Child<QTabWidget>(d, "PageControl")->currentWidget()->objectName(), QString("TabModulus"));
        // With the modulus valid, the exponent fails next and its page is selected; each press
        // records one box, in that order.
        SetMemo(d, "MemoModulus", "0F");
        QVERIFY(!PressOK(d));
        QCOMPARE(Child<QTabWidget>(d, "PageControl")->currentWidget()->objectName(), QString("TabExponent"));
        QCOMPARE(boxes.Texts,
                 std::vector<String>({"Invalid hex value of the modulus", "Invalid hex value of the exponent"}));
    }

    // DER and PEM by extension, PEM only under the mode's title; other extensions do nothing.
    void rsaKeyFiles() {
        kxtest::THost host;
        TKX_RSAKeyDialog d(host.Registry);
        // Public-key mode, under which PEM files are written and read here.
        d.FIsPublicKey = true;
        const String key = RSAKeyToBitStr("C0FFEE11", "03");
        d.SetKeyBitValue(key);
        const String der = kxtest::TempPath("key.DER"), pem = kxtest::TempPath("key.pem"),
                     other = kxtest::TempPath("key.txt");
        // Three saves take the three names in turn; the extension, in any letter case, chooses DER
        // or PEM, and .txt writes nothing.
        host.FileAnswers = {der, pem, other};
        d.SaveToFile();
        d.SaveToFile();
        d.SaveToFile();
        // The save dialog offers der as its default extension.
        QCOMPARE(host.FileDialogs.back().DefaultExt, String("der"));
        QVERIFY(!kxtest::ReadFile(der).empty());
        QVERIFY(!vcl::FileExists(other));
        // Emptying the value first shows that each load really sets it.
        d.SetKeyBitValue("");
        host.FileAnswers = {der};
        d.LoadFromFile();
        QCOMPARE(d.GetKeyBitValue(), key);
        d.SetKeyBitValue("");
        host.FileAnswers = {pem};
        d.LoadFromFile();
        QCOMPARE(d.GetKeyBitValue(), key);
        // In private-key mode the same PEM file loads nothing and the value stays empty.
        d.FIsPublicKey = false;
        d.SetKeyBitValue("");
        host.FileAnswers = {pem};
        d.LoadFromFile();
        QCOMPARE(d.GetKeyBitValue(), String());
        std::remove(der.c_str());
        std::remove(pem.c_str());
    }

    // A private key's files, and a hex value's (it may be a symmetric key), are for their owner
    // alone, whatever the umask; a public key's get a new file's usual rights.
    void keyFileRights() {
        kxtest::THost host;
        // With umask 0 the rights seen are exactly those the dialog asks for: 0644 for public-key
        // files, 0600 for private-key and hex files.
        const kxtest::TUmask mask(0);
        const String der = kxtest::TempPath("rights.der"), pem = kxtest::TempPath("rights.pem"),
                     binary = kxtest::TempPath("rights.bin"), text = kxtest::TempPath("rights.txt");
        TKX_RSAKeyDialog key(host.Registry);
        key.SetKeyBitValue(RSAKeyToBitStr("C0FFEE11", "03"));
        // Both modes save the same key to DER and PEM; the files are removed after each round so
        // every save creates a new file.
        for (bool isPublic : {true, false}) {
            key.FIsPublicKey = isPublic;
            host.FileAnswers = {der, pem};
            key.SaveToFile();
            key.SaveToFile();
            for (const String& file : {der, pem}) {
                QCOMPARE(kxtest::FileRights(file), isPublic ? 0644u : 0600u);
                std::remove(file.c_str());
            }
        }
        // The hex dialog's binary and text saves both expect 0600.
        TKX_HexStrDialog hex(host.Registry);
        hex.SetValue("00112233");
        host.FileAnswers = {binary, text};
        hex.SaveBinaryFile();
        hex.SaveTextFile();
        for (const String& file : {binary, text}) {
            QCOMPARE(kxtest::FileRights(file), 0600u);
            std::remove(file.c_str());
        }
    }

    void signatureAlgorithm() {
        TRSASignatureDialog d;
        auto* edit = Child<QLineEdit>(d, "EditOID");
        // A known identifier checks its item and disables the free-text edit; an unknown one
        // checks Other and enables it.
        d.SetAlgorithm("1.2.840.113549.1.1.4");
        QVERIFY(Child<QRadioButton>(d, "RadioMD5")->isChecked());
        QVERIFY(!edit->isEnabled());
        d.SetAlgorithm("1.2.3.4");
        QVERIFY(Child<QRadioButton>(d, "RadioOther")->isChecked());
        QVERIFY(edit->isEnabled());
        // Clicking a named item sets the algorithm to its identifier at once, without OK.
        Child<QRadioButton>(d, "RadioSHA1")->click();
        QCOMPARE(d.GetAlgorithm(), String("1.2.840.113549.1.1.5"));
        QVERIFY(!edit->isEnabled());
        Child<QRadioButton>(d, "RadioOther")->click();
        QVERIFY(edit->isEnabled());
        // OK accepts the Other text as it stands, and GetAlgorithm returns it unchanged.
        edit->setText("not checked");
        QVERIFY(PressOK(d));
        QCOMPARE(d.GetAlgorithm(), String("not checked"));
    }

    // Each item that names an algorithm: its caption, selected by its identifier, and giving it back.
    void signatureAlgorithmItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("oid");
        // Each row is item name, caption and identifier; the item name also tags the row.
        const char* const rows[][3] = {
            {"RadioMD2", "MD2 with RSA", "1.2.840.113549.1.1.2"},
            {"RadioMD4", "MD4 with RSA", "1.2.840.113549.1.1.3"},
            {"RadioMD5", "MD5 with RSA", "1.2.840.113549.1.1.4"},
            {"RadioSHA1", "SHA1 with RSA", "1.2.840.113549.1.1.5"},
            {"RadioSHA224", "SHA224 with RSA", "1.2.840.113549.1.1.14"},
            {"RadioSHA256", "SHA256 with RSA", "1.2.840.113549.1.1.11"},
            {"RadioSHA384", "SHA384 with RSA", "1.2.840.113549.1.1.12"},
            {"RadioSHA512", "SHA512 with RSA", "1.2.840.113549.1.1.13"},
        };
        for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1] << row[2];
    }

    void signatureAlgorithmItems() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, oid);
        TRSASignatureDialog d;
        auto* radio = Child<QRadioButton>(d, qPrintable(item));
        QCOMPARE(radio->text(), caption);
        d.SetAlgorithm(oid.toStdString());
        QVERIFY(radio->isChecked());
        QVERIFY(!Child<QLineEdit>(d, "EditOID")->isEnabled());
        // An unknown identifier is set first, so the click moves the choice from Other back to the
        // item and must disable the edit again.
        d.SetAlgorithm("1.2.3.4");
        radio->click();
        QCOMPARE(d.GetAlgorithm(), oid.toStdString());
        QVERIFY(!Child<QLineEdit>(d, "EditOID")->isEnabled());
    }

    // Every algorithm a new RSA component's signing map knows has its own item.
    void signatureAlgorithmsOfTheDefaultMap() {
        TKX_RSACryptography rsa(nullptr);
        vcl::TStrings* map = rsa.GetSigningDigestMap();
        // The default map has nine lines, and the value of each is an identifier that must not
        // fall through to Other.
        QCOMPARE(map->GetCount(), 9);
        TRSASignatureDialog d;
        for (int i = 0; i < map->GetCount(); ++i) {
            d.SetAlgorithm(map->GetValueFromIndex(i));
            // A failure message names the map line that found no item.
            QVERIFY2(!Child<QRadioButton>(d, "RadioOther")->isChecked(), map->Get(i).c_str());
        }
    }

    void dateTimeValues() {
        TKX_DateTimeDialog d;
        TBoxRecorder boxes;
        // An empty value raises no box; a short one raises one box quoting it and leaves the
        // fields empty.
        d.SetValueYMDHNSZ("");
        d.SetValueYMDHNSZ("0203");
        QCOMPARE(boxes.Texts, std::vector<String>{"Invalid X509 date/time value: '0203'"});
        QCOMPARE(Child<QLineEdit>(d, "EditY")->text(), QString());
        // With every field empty, the year is checked first and its empty text is quoted.
        QVERIFY(!PressOK(d));
        QCOMPARE(boxes.Texts.back(), String("Invalid value in the year field: ''"));
        const char* names[] = {"EditY", "EditM", "EditD", "EditH", "EditN", "EditS"};
        // The good values sit at each field's bounds, for example month 1, day 31, hour 23 and
        // second 59.
        const char* good[] = {"99", "1", "31", "23", "00", "59"};
        struct TCase {
            int Field;
            const char* Text;
            const char* Word;
        };
        // Each case puts one bad text in one field and good ones elsewhere; out-of-range values,
        // letters and signs (-1, +1) are refused, and the box names the field and quotes the text.
        const TCase bad[] = {{0, "1a", "year"}, {1, "0", "month"},   {2, "32", "day"},     {3, "24", "hours"},
                             {4, "-1", "minutes"}, {5, "60", "seconds"}, {1, "+1", "month"}, {2, "a", "day"}};
        for (const TCase& c : bad) {
            for (int i = 0; i < 6; ++i) Child<QLineEdit>(d, names[i])->setText(i == c.Field ? c.Text : good[i]);
            QVERIFY2(!PressOK(d), c.Text);
            QCOMPARE(boxes.Texts.back(), vcl::Format("Invalid value in the %s field: '%s'", {c.Word, c.Text}));
        }
        for (int i = 0; i < 6; ++i) Child<QLineEdit>(d, names[i])->setText(good[i]);
        QVERIFY(PressOK(d));
        // The fields come back as two digits each plus Z, so month 1 is written 01: 99 01 31 23 00
        // 59 gives 990131230059Z.
        QCOMPARE(d.GetValueYMDHNSZ(), String("990131230059Z"));
    }

    // The seven attributes by identifier; an existing line of the target list is replaced in place,
    // an emptied field removes its line.
    void nameFields() {
        TKX_RDNDialog d;
        auto* grid = Child<QTableWidget>(d, "GridFields");
        // The grid has 32 rows for attributes outside the seven fixed fields.
        QCOMPARE(grid->rowCount(), 32);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Object ID"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Value"));
        vcl::TStringList in;
        in.SetText("1.2.840.113549.1.9.1=a@b\n2.5.4.11=Unit\n2.5.4.6=NL\n2.5.4.3=AB\n1.2.3.4=x\n2.5.4.12=Dr");
        d.AssignFieldList(&in);
        QCOMPARE(Child<QLineEdit>(d, "EditEMail")->text(), QString("a@b"));
        QCOMPARE(Child<QLineEdit>(d, "EditOU")->text(), QString("Unit"));
        QCOMPARE(Cell(d, "GridFields", 0, 0), QString("1.2.3.4"));
        QCOMPARE(Cell(d, "GridFields", 1, 1), QString("Dr"));
        // An emptied field drops its line from the extracted list.
        Child<QLineEdit>(d, "EditOU")->clear();
        vcl::TStringList out;
        d.ExtractFieldList(&out);
        // Into an empty list the fixed attributes come first in the dialog's own order (here CN,
        // C, e-mail), then the grid rows.
        QCOMPARE(out.GetText(),
                 String("2.5.4.3=AB\r\n2.5.4.6=NL\r\n1.2.840.113549.1.9.1=a@b\r\n1.2.3.4=x\r\n2.5.4.12=Dr\r\n"));
        vcl::TStringList existing;
        existing.SetText("2.5.4.11=Old\n2.5.4.6=DE");
        d.ExtractFieldList(&existing);
        QCOMPARE(existing.GetText(),
                 String("2.5.4.6=NL\r\n2.5.4.3=AB\r\n1.2.840.113549.1.9.1=a@b\r\n1.2.3.4=x\r\n2.5.4.12=Dr\r\n"));

        TBoxRecorder boxes;
        // The identifier is trimmed before checking and the box quotes the trimmed text; the
        // failing row becomes current and the Additional page is shown.
        grid->setItem(3, 0, new QTableWidgetItem(" 1.2 "));
        QVERIFY(!PressOK(d));
        QCOMPARE(boxes.Texts, std::vector<String>{"Invalid Object ID: '1.2'"});
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(Child<QTabWidget>(d, "PageControl")->currentWidget()->objectName(), QString("TabAdditional"));
        // An arc this large is refused as well.
        grid->item(3, 0)->setText("1.2.3.99999999999");
        QVERIFY(!PressOK(d));
        // Identifiers the certificate would write as something else, or not at all, as it refuses them.
        for (const char* text : {"1.2.", "01.2.3", "3.5.6", "CN", "+CN"}) {
            // The texts are cleared so that each pass checks its own single box.
            boxes.Texts.clear();
            grid->item(3, 0)->setText(text);
            QVERIFY(!PressOK(d));
            QCOMPARE(boxes.Texts, std::vector<String>{vcl::Format("Invalid Object ID: '%s'", {text})});
        }
        // The join mark puts the row into the name of the line before it.
        grid->item(3, 0)->setText("+0.9.2342.19200300.100.1.1");
        // With the join mark the identifier is accepted.
        QVERIFY(PressOK(d));
        // A blank identifier cell is accepted on OK.
        grid->item(3, 0)->setText(" ");
        QVERIFY(PressOK(d));
    }

    void extensionRows() {
        kxtest::THost host;
        TKX_X509ExtDialog d(host.Registry);
        auto* grid = Child<QTableWidget>(d, "GridExt");
        QCOMPARE(grid->rowCount(), 32);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString("Critical"));
        vcl::TStringList in;
        in.SetText("2.5.29.19=30030101FFFF\n2.5.29.15=03020780\n1.2.3=0\n2.5.29.14=0400");
        // The value column shows all but the last octet, and the last octet decides Critical in
        // this data: FF and 80 read Yes, 00 and a lone 0 read No.
        d.AssignFieldList(&in);
        const QStringList expected[] = {{"2.5.29.19", "30030101FF", "Yes"}, {"2.5.29.15", "030207", "Yes"},
                                        {"1.2.3", "", "No"}, {"2.5.29.14", "04", "No"}};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                QCOMPARE(Cell(d, "GridExt", row, column), expected[row][column]);
        vcl::TStringList out;
        d.ExtractFieldList(&out);
        QCOMPARE(out.GetText(),
                 String("2.5.29.19=30030101FFFF\r\n2.5.29.15=030207FF\r\n1.2.3=00\r\n2.5.29.14=0400\r\n"));

        // The helpers follow the current cell's column.
        auto* button = Child<QToolButton>(d, "BtnEditValue");
        auto* combo = Child<QComboBox>(d, "ComboCritical");
        // A Critical cell shows the combo with the row's flag and hides the value button.
        d.SelectCell(2, 2);
        QVERIFY(!combo->isHidden());
        QVERIFY(button->isHidden());
        QCOMPARE(combo->currentText(), QString("No"));
        d.SelectCell(0, 1);
        QVERIFY(!button->isHidden());
        QVERIFY(combo->isHidden());
        // The value button is kept square.
        QCOMPARE(button->width(), button->height());
        // An identifier cell shows neither helper.
        d.SelectCell(0, 0);
        QVERIFY(button->isHidden() && combo->isHidden());

        TBoxRecorder boxes;
        // Unlike the name dialog, the extension grid refuses the join mark; each failure selects
        // the bad row.
        for (const char* text : {"abc", "1.2.", "+2.5.29.19"}) {
            boxes.Texts.clear();
            grid->item(1, 0)->setText(text);
            QVERIFY(!PressOK(d));
            QCOMPARE(boxes.Texts, std::vector<String>{vcl::Format("Invalid Object ID: '%s'", {text})});
            QCOMPARE(grid->currentRow(), 1);
        }
    }

    // "..." edits the current value cell in a hex string dialog.
    void extensionValueInHexDialog() {
        kxtest::THost host;
        TKX_X509ExtDialog d(host.Registry);
        vcl::TStringList in;
        in.SetText("2.5.29.19=300300");
        d.AssignFieldList(&in);
        d.SelectCell(0, 1);
        // The action is queued before EditValueClick because the hex dialog runs modally and
        // blocks; the memo holds the value without its flag octet.
        kxtest::OnNextDialog([](QDialog& hex) {
            QCOMPARE(Memo(hex, "MemoValue"), QString("30 03"));
            SetMemo(hex, "MemoValue", "30 00");
            Child<QAbstractButton>(hex, "OKBtn")->click();
        });
        d.EditValueClick();
        // OK in the hex dialog writes the new octets back into the value cell, joined without
        // spaces.
        QCOMPARE(Cell(d, "GridExt", 0, 1), QString("3000"));
    }
};

// QTEST_MAIN creates the application object that widgets need and runs every private slot, feeding
// the data-driven one from its _data slot.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
