// The symmetric page driven through its controls: start state, round trips for every cipher in
// every mode, key and data files, file encryption, error display and the two mends.
#include <QFile>
#include <QTemporaryDir>

#include "DemoTestSupport.h"
#include "KXUtils.h"

using namespace demo;
using namespace demo::test;

namespace {

// The memo's lines as one hex string, whatever their spacing.
String MemoHex(TDemoWindow& W, const char* Name) {
    // GetMemoLines copies the memo into a string list and LinesToHexStr joins the lines into one
    // hex string. Tests can then compare hex in the same form that kx functions such as
    // StrToHexStr return.
    vcl::TStringList lines;
    GetMemoLines(W.Find<QPlainTextEdit>(Name), &lines);
    return kx::LinesToHexStr(&lines);
}

// Bytes as the page writes them: hex lines of 16 bytes.
QString HexLines(const QByteArray& Bytes) {
    // HexStrToLines breaks the hex into lines of 16 bytes, so 45 bytes become lines of 16, 16 and
    // 13 bytes. GetText ends every line with CR LF, so trimmed drops the last break and replace
    // turns the rest into the memo's plain line feeds.
    vcl::TStringList lines;
    kx::HexStrToLines(kx::BytesToHexStr(Bytes.constData(), static_cast<int32_t>(Bytes.size())), &lines, 16);
    return ToQ(lines.GetText()).trimmed().replace("\r\n", "\n");
}

// The message of the exception that Action raises.
template <class F>
String MessageOf(F Action) {
    // Only exceptions derived from std::exception are caught; anything else passes through. If
    // Action raises nothing, the fixed text is returned and makes the caller's comparison fail.
    try {
        Action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}


}  // namespace

// Each slot builds its own TDemoWindow, so no state carries from one case to the next. A slot
// named with the _data suffix supplies the rows for the slot of the same name.
class SymmetricPageTest : public QObject {
    Q_OBJECT

private slots:
    // DES in ECB mode is the starting choice. The IV field's limit of 16 is two hex digits for
    // each byte of DES's 8-byte block.
    void startState() {
        TDemoWindow w;
        QVERIFY(w.Checked("rbDES"));
        QCOMPARE(w.Find<QLabel>("LabelSymKeyLim")->text(), QString("8..256 bytes, multiple of 8"));
        QCOMPARE(w.Text("EditSymKeyLen"), QString("24"));
        QVERIFY(w.Shown("PanelSymKeyOpt"));
        QCOMPARE(w.Find<QLabel>("LabelSymKeyOpt")->text(), QString("Cipher mask"));
        QCOMPARE(w.Text("EditSymKeyOpt"), QString("5"));
        QVERIFY(w.Checked("rbECB"));
        QVERIFY(!w.Shown("PanelIV"));
        QVERIFY(!w.Shown("cbUseSaferSK"));
        QVERIFY(w.Checked("rbSymKeyHex"));
        QVERIFY(w.Checked("rbIVHex"));
        QVERIFY(w.Checked("rbSymDataHex"));
        QCOMPARE(w.Text("EditSymKey"), QString());
        QCOMPARE(w.Find<QLineEdit>("EditIV")->maxLength(), 16);
        // The test passes if either the requested font or the font actually matched by QFontInfo
        // has a fixed pitch.
        QVERIFY(w.Find<QPlainTextEdit>("MemoSym1")->font().fixedPitch() ||
                QFontInfo(w.Find<QPlainTextEdit>("MemoSym1")->font()).fixedPitch());
    }

    void algorithmViews_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("keyLength");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("option");  // "" when the options panel is hidden
        QTest::addColumn<bool>("saferSK");
        QTest::addColumn<int>("block");  // the cipher's block size, the length of its vector
        // keyLength is the length shown right after the cipher is chosen. editable false means the
        // length field is read-only, as for the fixed 16 bytes of IDEA or the 10 bytes of
        // SkipJack.
        QTest::newRow("RC2") << "rbRC2" << "1..128 bytes" << "16" << true << "Effective bits" << false << 8;
        QTest::newRow("RC4") << "rbRC4" << "1 or more bytes" << "16" << true << "" << false << 8;
        QTest::newRow("RC5") << "rbRC5" << "Up to 256 bytes" << "16" << true << "Number of rounds" << false << 8;
        QTest::newRow("Blowfish") << "rbBF" << "Up to 72 bytes" << "16" << true << "" << false << 8;
        QTest::newRow("CAST") << "rbCast" << "Up to 16 bytes" << "16" << false << "" << false << 8;
        QTest::newRow("IDEA") << "rbIdea" << "16 bytes" << "16" << false << "" << false << 8;
        QTest::newRow("Safer") << "rbSafer" << "16 bytes" << "16" << false << "Number of rounds" << true << 8;
        QTest::newRow("SkipJack") << "rbSkipJack" << "10 bytes" << "10" << false << "" << false << 8;
        QTest::newRow("AES") << "rbAES" << "16, 24 or 32 bytes" << "16" << true << "" << false << 16;
    }
    void algorithmViews() {
        QFETCH(QString, radio);
        QFETCH(QString, limit);
        QFETCH(QString, keyLength);
        QFETCH(bool, editable);
        QFETCH(QString, option);
        QFETCH(bool, saferSK);
        QFETCH(int, block);
        TDemoWindow w;
        w.Click(radio.toLatin1().constData());
        // The IV limit doubles in hex, where each byte takes two digits: AES's 16-byte block
        // allows 32 characters in hex and 16 in text.
        QCOMPARE(w.Find<QLabel>("LabelIV")->text(), QString("IV (Init Vector) - %1 bytes").arg(block));
        QCOMPARE(w.Find<QLineEdit>("EditIV")->maxLength(), 2 * block);
        w.Click("rbIVStr");
        QCOMPARE(w.Find<QLineEdit>("EditIV")->maxLength(), block);
        QCOMPARE(w.Find<QLabel>("LabelSymKeyLim")->text(), limit);
        QCOMPARE(w.Text("EditSymKeyLen"), keyLength);
        // editable is compared with the negation of read-only, so a read-only field must match a
        // row marked false.
        QCOMPARE(!w.Find<QLineEdit>("EditSymKeyLen")->isReadOnly(), editable);
        QCOMPARE(w.Shown("PanelSymKeyOpt"), !option.isEmpty());
        if (!option.isEmpty()) QCOMPARE(w.Find<QLabel>("LabelSymKeyOpt")->text(), option);
        QCOMPARE(w.Shown("cbUseSaferSK"), saferSK);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("asText");
        // radio + 2 and mode + 2 drop the "rb" prefix, so rows read like "DES ECB Str". 10
        // ciphers, 4 modes and 2 data forms give 80 rows.
        for (const char* radio : {"rbDES", "rbRC2", "rbRC4", "rbRC5", "rbBF", "rbCast", "rbIdea", "rbSafer", "rbSkipJack", "rbAES"})
            for (const char* mode : {"rbECB", "rbCBC", "rbCFB", "rbOFB"})
                for (bool asText : {true, false})
                    QTest::addRow("%s %s %s", radio + 2, mode + 2, asText ? "Str" : "Hex") << radio << mode << asText;
    }
    // Generate a key, encrypt: the decryption memo shows the message again.
    void roundTrip() {
        QFETCH(QString, radio);
        QFETCH(QString, mode);
        QFETCH(bool, asText);
        TDemoWindow w;
        w.Click(radio.toLatin1().constData());
        w.Click(mode.toLatin1().constData());
        w.Click("btGenSymKey");
        QVERIFY(!w.Text("EditSymKey").isEmpty());
        // The text message is two lines and the hex message is 45 random bytes. Neither length is
        // a multiple of 8 or 16, so every cipher meets a short last block.
        if (asText) {
            w.Click("rbSymDataStr");
            w.SetMemo("MemoSym1", "The quick brown fox\njumps over the lazy dog");
        } else {
            w.SetMemo("MemoSym1", HexLines(RandomBytes(45)));
        }
        w.Click("btEncryptSym");
        QCOMPARE(w.Status(), QString());
        // One click on Encrypt also fills the decryption memo, so MemoSym3 must repeat MemoSym1
        // with no second click.
        QCOMPARE(w.Memo("MemoSym3"), w.Memo("MemoSym1"));
        // In Str mode the plain bytes are the memo text converted with StrToHexStr. In Hex mode
        // they are the memo's own hex.
        const String plainHex = asText ? kx::StrToHexStr(GetMemoText(w.Find<QPlainTextEdit>("MemoSym1")))
                                       : MemoHex(w, "MemoSym1");
        // Equal lengths mean no padding is added in any mode. Comparing the first 16 hex digits,
        // one 8-byte block, shows the cipher changed the data.
        QCOMPARE(MemoHex(w, "MemoSym2").size(), plainHex.size());
        QVERIFY(MemoHex(w, "MemoSym2").substr(0, 16) != plainHex.substr(0, 16));
    }

    // Two lines in Str with DES/ECB: hex lines of 16 bytes; the bytes short of a block stay as they are.
    void shortLastBlock() {
        TDemoWindow w;
        w.Click("btGenSymKey");
        w.Click("rbSymDataStr");
        w.SetMemo("MemoSym1", "The quick brown fox\njumps over the lazy dog");  // 46 bytes with CR LF
        w.Click("btEncryptSym");
        // 46 bytes show as hex lines of 16, 16 and 14 bytes. DES covers 5 whole blocks, 40 bytes
        // or 80 hex digits, and the last 6 bytes are left as they are.
        const QStringList lines = w.Memo("MemoSym2").split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].split(' ').size(), 16);
        QCOMPARE(lines[2].split(' ').size(), 14);
        QCOMPARE(MemoHex(w, "MemoSym2").substr(80), kx::StrToHexStr(" dog\r\n"));  // the last 6 bytes
        QVERIFY(MemoHex(w, "MemoSym2").substr(0, 80) != kx::StrToHexStr("The quick brown fox\r\njumps over the lazy"));
        QCOMPARE(w.Memo("MemoSym3"), w.Memo("MemoSym1"));
    }

    void emptyKeyIsNotReady() {
        TDemoWindow w;
        w.Click("btGenSymKey");
        // An empty key sent with Update leaves DES1 without a key. Encrypt then reports this in
        // the status bar and writes no cipher text.
        w.SetText("EditSymKey", "");
        w.Click("btUpdSymKey");
        QCOMPARE(w.Find<QLineEdit>("EditSymKey")->text(), QString());
        w.SetMemo("MemoSym1", "00 11 22 33 44 55 66 77");
        w.Click("btEncryptSym");
        QCOMPARE(w.Status(), QString("DES1 is not ready to encrypt, must have valid key"));
        QCOMPARE(w.Memo("MemoSym2"), QString());
    }

    void optionsField() {
        TDemoWindow w;
        w.Click("rbSafer");
        // Safer's default of 6 rounds is shown in the options field.
        QCOMPARE(w.Text("EditSymKeyOpt"), QString("6"));
        w.SetText("EditSymKeyOpt", "8");
        w.Click("btUpdSymKey");
        // The rounds typed reach the component only through Update.
        QCOMPARE(w.Data.Safer1->GetNumRounds(), 8);
        w.Click("rbRC2");
        w.SetText("EditSymKeyOpt", "64");
        w.Click("btUpdSymKey");
        QCOMPARE(w.Data.Find<kx::TKX_RC2Cryptography>("RC21")->GetEffectiveBits(), 64u);
        // The Safer component's flag follows the box's state even while RC2 is selected.
        w.Click("cbUseSaferSK");
        QCOMPARE(w.Data.Safer1->GetUseSaferSK(), w.Checked("cbUseSaferSK"));
    }

    void keyFiles_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ext");
        // Each row pairs a cipher with its own file filter and default extension.
        QTest::newRow("DES") << "rbDES" << "DES keys (*.keydes)|*.keydes" << "keydes";
        QTest::newRow("Blowfish") << "rbBF" << "Blowfish keys (*.keyblo)|*.keyblo" << "keyblo";
        QTest::newRow("SkipJack") << "rbSkipJack" << "SkipJack keys (*.keyski)|*.keyski" << "keyski";
        QTest::newRow("AES") << "rbAES" << "AES keys (*.keyaes)|*.keyaes" << "keyaes";
    }
    // Saved under the default extension; loading shows the key again, as hex.
    void keyFiles() {
        QFETCH(QString, radio);
        QFETCH(QString, filter);
        QFETCH(QString, ext);
        QTemporaryDir dir;
        TDemoWindow w;
        w.Click(radio.toLatin1().constData());
        w.Click("btGenSymKey");
        const QString saved = w.Text("EditSymKey");
        // The answer has no extension, so the file is expected at "k." followed by the row's
        // default extension.
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("k")));
        w.Click("btSaveSymKey");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), filter);
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().DefaultExt), ext);
        const QString file = dir.filePath("k." + ext);
        QVERIFY(QFile::exists(file));
        w.Click("btGenSymKey");
        QVERIFY(w.Text("EditSymKey") != saved);
        // The key view is switched to Str before loading. Loading must put it back to Hex and show
        // the saved key unchanged.
        w.Click("rbSymKeyStr");
        w.Dialogs.FileAnswers.push_back(FromQ(file));
        w.Click("btLoadSymKey");
        QCOMPARE(w.Status(), QString());
        QVERIFY(w.Checked("rbSymKeyHex"));
        QCOMPARE(w.Text("EditSymKey"), saved);
    }

    // "a.txt" encrypts to "a.rc2", which decrypts to "a.tmp", equal to the original.
    void fileEncryption() {
        QTemporaryDir dir;
        const QByteArray original = RandomBytes(1001);
        WriteFile(dir.filePath("a.txt"), original);
        TDemoWindow w;
        // RC2 in CBC mode names the output after the cipher: "a.rc2".
        w.Click("rbRC2");
        w.Click("rbCBC");
        w.Click("btGenSymKey");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.txt")));
        w.Click("tbEncryptSymFile");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), QString("All files (*.*)|*.*"));
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), "Encrypted file is: " + dir.filePath("a.rc2"));
        QCOMPARE(w.Status(), QString());
        // The encrypted file keeps the original's 1001 bytes, so no header or padding is written.
        QVERIFY(ReadFile(dir.filePath("a.rc2")).size() == original.size());
        QVERIFY(ReadFile(dir.filePath("a.rc2")) != original);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("a.rc2")));
        w.Click("tbDecryptSymFile");
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().Filter), QString("RC2 encrypted files (*.rc2)|*.rc2|All files (*.*)|*.*"));
        QCOMPARE(ToQ(w.Dialogs.FileDialogs.back().DefaultExt), QString("rc2"));
        QCOMPARE(ToQ(w.Dialogs.Boxes.back().Text), "Decrypted file is: " + dir.filePath("a.tmp"));
        QCOMPARE(ReadFile(dir.filePath("a.tmp")), original);
    }

    // A file that cannot be opened is reported in the status bar, and no message box appears.
    void fileErrorsGoToStatus() {
        QTemporaryDir dir;
        TDemoWindow w;
        w.Click("btGenSymKey");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("absent.txt")));
        w.Click("tbEncryptSymFile");
        QVERIFY(w.Status().startsWith("Cannot open file"));
        QVERIFY(w.Dialogs.Boxes.empty());
    }

    // Hex lines are saved as their bytes and text lines as text; loading brings them back.
    void dataFiles() {
        QTemporaryDir dir;
        TDemoWindow w;
        // The hex lines "00 01 FF" and "80" are saved as their four raw bytes. Loading shows them
        // again as one spaced hex line.
        w.SetMemo("MemoSym1", "00 01 FF\n80");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("d.bin")));
        w.Click("btSaveSymData");
        QCOMPARE(ReadFile(dir.filePath("d.bin")), QByteArray("\x00\x01\xFF\x80", 4));
        w.Click("btClearSymData");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("d.bin")));
        w.Click("btLoadSymData");
        QCOMPARE(w.Memo("MemoSym1"), QString("00 01 FF 80"));
        w.Click("btClearSymData");
        w.Click("rbSymDataStr");
        w.SetMemo("MemoSym1", "line one\nline two");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("d.txt")));
        w.Click("btSaveSymData");
        // Text is saved with CR LF after every line, the last line included. Loading gives the two
        // lines back without a trailing break.
        QCOMPARE(ReadFile(dir.filePath("d.txt")), QByteArray("line one\r\nline two\r\n"));
        w.Click("btClearSymData");
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("d.txt")));
        w.Click("btLoadSymData");
        QCOMPARE(w.Memo("MemoSym1"), QString("line one\nline two"));
    }

    // A key that does not take stops the encryption instead of running it under the previous key.
    void encryptStopsWhenUpdateFails() {
        TDemoWindow w;
        w.Click("btGenSymKey");
        // A first encryption under a good generated key records the cipher text to compare with
        // later.
        const String key = w.Data.Find<kx::TKX_DESCryptography>("DES1")->GetKeyHexStr();
        w.SetMemo("MemoSym1", "61 62 63 64 65 66 67 68");
        w.Click("btEncryptSym");
        const QString cipherText = w.Memo("MemoSym2");
        // Five bytes is not a multiple of 8, so DES1 refuses the key when Encrypt applies it.
        w.SetText("EditSymKey", "0102030405");
        w.Click("btEncryptSym");
        // A separate DES component rejects the same key and yields the expected message, so the
        // test does not hard-code the text.
        kx::TKX_DESCryptography probe(nullptr);
        QCOMPARE(FromQ(w.Status()), MessageOf([&] { probe.SetKeyHexStr("0102030405"); }));
        // Neither the cipher memo nor DES1's key may change after the failed update.
        QCOMPARE(w.Memo("MemoSym2"), cipherText);
        QCOMPARE(w.Data.Find<kx::TKX_DESCryptography>("DES1")->GetKeyHexStr(), key);
    }

    // Hex to text converts every line or none.
    void dataToTextAllOrNothing() {
        TDemoWindow w;
        // "XYZ" is not hex, so the switch to Str raises one error box with HexStrToStr's own
        // message. Both memos keep their hex and Hex stays checked.
        w.SetMemo("MemoSym1", "616263\nXYZ");
        w.SetMemo("MemoSym3", "646566");
        w.Click("rbSymDataStr");
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
        QCOMPARE(w.Dialogs.Boxes[0].DlgType, vcl::mtError);
        QCOMPARE(w.Dialogs.Boxes[0].Text, MessageOf([] { kx::HexStrToStr("XYZ"); }));
        QCOMPARE(w.Memo("MemoSym1"), QString("616263\nXYZ"));
        QCOMPARE(w.Memo("MemoSym3"), QString("646566"));
        QVERIFY(w.Checked("rbSymDataHex"));
        // With every line valid, both memos convert, and switching back to Hex restores the
        // original hex lines.
        w.SetMemo("MemoSym1", "616263\n646566");
        w.Click("rbSymDataStr");
        QCOMPARE(w.Memo("MemoSym1"), QString("abc\ndef"));
        QCOMPARE(w.Memo("MemoSym3"), QString("def"));
        w.Click("rbSymDataHex");
        QCOMPARE(w.Memo("MemoSym1"), QString("616263\n646566"));
    }

    // Errors raised outside a catching step, and the kit's own boxes, reach the error box.
    void defaultErrorDisplay() {
        TDemoWindow w;
        w.Click("btGenSymKey");
        // "ZZ" fails hex conversion inside Decrypt. No step catches it, so the window's default
        // error display shows it in a box.
        w.SetMemo("MemoSym2", "ZZ");
        w.Click("btDecryptSym");
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
        QCOMPARE(w.Dialogs.Boxes[0].Text, MessageOf([] { kx::HexStrToStr("ZZ"); }));
        // Setting the cipher mask directly on the component, outside any page step, also raises a
        // box, formatted from sDESInvalidCipherMask with the rejected text.
        w.Data.Find<kx::TKX_DESCryptography>("DES1")->SetCipherMaskText("EXE");
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(2));
        QCOMPARE(w.Dialogs.Boxes[1].Text, vcl::Format(kx::sDESInvalidCipherMask, {"EXE"}));
    }

    // Keys and vectors typed or shown as text are the same bytes as in hex.
    void textKeysAndVectors() {
        TDemoWindow w;
        w.Click("rbCBC");
        w.Click("rbSymKeyStr");
        w.Click("rbIVStr");
        // In Str mode the IV field takes DES's 8-byte block as 8 characters.
        QCOMPARE(w.Find<QLineEdit>("EditIV")->maxLength(), 8);
        // 24 characters give a 24-byte triple DES key, matching the starting key length of 24.
        w.SetText("EditSymKey", "abcdefghijklmnopqrstuvwx");  // triple DES: 24 bytes
        w.SetText("EditIV", "12345678");
        w.Click("btUpdSymKey");
        auto* des = w.Data.Find<kx::TKX_DESCryptography>("DES1");
        QCOMPARE(w.Status(), QString());
        QCOMPARE(des->GetKeyHexStr(), kx::StrToHexStr("abcdefghijklmnopqrstuvwx"));
        // "12345678" is stored as its character bytes, 31 to 38 in hex.
        QCOMPARE(des->GetInitVectorHexStr(), String("3132333435363738"));
        w.Click("rbSymKeyHex");
        QCOMPARE(w.Text("EditSymKey"), QString("6162636465666768696A6B6C6D6E6F707172737475767778"));
        // Switching the IV back to Hex shows the same bytes as 16 digits and restores the
        // 16-character limit.
        w.Click("rbIVHex");
        QCOMPARE(w.Text("EditIV"), QString("3132333435363738"));
        QCOMPARE(w.Find<QLineEdit>("EditIV")->maxLength(), 16);
    }

    // Each component keeps its own key and mode; switching shows the selected one's.
    void componentsKeepTheirState() {
        TDemoWindow w;
        // DES1 gets CBC mode and a key before IDEA is chosen.
        w.Click("rbCBC");
        w.Click("btGenSymKey");
        const QString desKey = w.Text("EditSymKey");
        w.Click("rbIdea");
        // IDEA1 has no key yet and stays in ECB mode, so choosing it shows an empty key. DES1's
        // state is restored when DES is chosen again.
        QCOMPARE(w.Text("EditSymKey"), QString());
        QCOMPARE(w.Data.Find<kx::TKX_IDEACryptography>("IDEA1")->GetCipherMode(), kx::cmECB);
        w.Click("rbDES");
        QCOMPARE(w.Text("EditSymKey"), desKey);
        QCOMPARE(w.Data.Find<kx::TKX_DESCryptography>("DES1")->GetCipherMode(), kx::cmCBC);
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(SymmetricPageTest)
#include "SymmetricPageTest.moc"
