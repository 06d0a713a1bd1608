// The DER page driven through its controls: the tree and memo texts of every kind of node, a
// certificate saved by the certificate page, files that do not parse, and large inputs.
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "DemoTestSupport.h"
#include "DerPage.h"
#include "KXUtils.h"

using namespace demo;
using namespace demo::test;

namespace {

QTreeWidget* Tree(TDemoWindow& W) { return W.Find<QTreeWidget>("TreeViewDer"); }

// Every item's label in tree order, each indented by two blanks per level.
void Labels(const QTreeWidgetItem* Item, int Level, QStringList& Out) {
    Out << QString(2 * Level, ' ') + Item->text(0);
    for (int i = 0; i < Item->childCount(); ++i) Labels(Item->child(i), Level + 1, Out);
}
QStringList Labels(TDemoWindow& W) {
    QStringList out;
    for (int i = 0; i < Tree(W)->topLevelItemCount(); ++i) Labels(Tree(W)->topLevelItem(i), 0, out);
    return out;
}

int CountItems(const QTreeWidgetItem* Item) {
    int count = 1;
    for (int i = 0; i < Item->childCount(); ++i) count += CountItems(Item->child(i));
    return count;
}

// Parses File on the page through its dialog.
void Parse(TDemoWindow& W, const QString& File) {
    W.Dialogs.FileAnswers.push_back(FromQ(File));
    W.Click("btnParseDerFile");
}

// The memo after a click on the item.
QString Select(TDemoWindow& W, QTreeWidgetItem* Item) {
    Tree(W)->setCurrentItem(Item);
    return W.Memo("MemoDerHex");
}

QByteArray Bytes(const char* Hex) { return QByteArray::fromHex(Hex); }

// A good file parsed and its INTEGER selected, to see that a failing parse leaves none of it.
void ShowGoodFile(TDemoWindow& W, const QTemporaryDir& Dir) {
    WriteFile(Dir.filePath("good.der"), Bytes("3003020105"));
    Parse(W, Dir.filePath("good.der"));
    QCOMPARE(Select(W, Tree(W)->topLevelItem(0)->child(0)), QString("05"));
}

}  // namespace

class DerPageTest : public QObject {
    Q_OBJECT

private slots:
    void controls() {
        TDemoWindow w;
        QCOMPARE(w.Find<QAbstractButton>("btnParseDerFile")->text(), QString("Parse file..."));
        QVERIFY(w.Find("SplitterDer")->isAncestorOf(Tree(w)));
        QVERIFY(w.Find("SplitterDer")->isAncestorOf(w.Find("MemoDerHex")));
        QCOMPARE(Tree(w)->topLevelItemCount(), 0);
    }

    void nodes_data() {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("memo");
        QTest::newRow("TRUE") << Bytes("0101FF") << "TRUE" << "TRUE";
        QTest::newRow("FALSE") << Bytes("010100") << "FALSE" << "FALSE";
        QTest::newRow("INTEGER") << Bytes("0211000102030405060708090A0B0C0D0E0F10") << "INTEGER"
                                 << "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10";
        QTest::newRow("BIT STRING") << Bytes("030300ABCD") << "BIT STRING" << "AB CD";
        QTest::newRow("OCTET STRING") << Bytes("0402AABB") << "OCTET STRING" << "AA BB";
        QTest::newRow("NULL") << Bytes("0500") << "NULL" << "NULL";
        QTest::newRow("OID") << Bytes("06092A864886F70D010101") << "1.2.840.113549.1.1.1" << "1.2.840.113549.1.1.1";
        QTest::newRow("SEQUENCE") << Bytes("30020500") << "SEQUENCE" << "SEQUENCE";
        QTest::newRow("empty SEQUENCE") << Bytes("3000") << "SEQUENCE" << "SEQUENCE";
        QTest::newRow("SET") << Bytes("31020500") << "SET" << "SET";
        QTest::newRow("PrintableString") << Bytes("13024E4C") << "NL" << "NL";
        QTest::newRow("TeletexString") << Bytes("14024142") << "AB" << "AB";
        QTest::newRow("IA5String") << Bytes("16026162") << "ab" << "ab";
        QTest::newRow("UTCTime") << Bytes("170D3032303130313030303030305A") << "020101000000Z" << "020101000000Z";
        QTest::newRow("GeneralizedTime") << Bytes("1802AB01") << "Unknown Tag" << "AB 01";
        QTest::newRow("UTF8String") << Bytes("0C0141") << "Unknown Tag" << "41";
        QTest::newRow("untyped") << Bytes("0000") << "Unknown Tag" << "";
        QTest::newRow("context [1]") << Bytes("8101CC") << "Unknown Class" << "CC";
        QTest::newRow("application") << Bytes("4101CC") << "Unknown Class" << "CC";
    }
    void nodes() {
        QFETCH(QByteArray, der);
        QFETCH(QString, label);
        QFETCH(QString, memo);
        QTemporaryDir dir;
        TDemoWindow w;
        WriteFile(dir.filePath("n.der"), der);
        Parse(w, dir.filePath("n.der"));
        QCOMPARE(Labels(w).value(0), label);
        QCOMPARE(Select(w, Tree(w)->topLevelItem(0)), memo);
    }

    // A certificate saved by the certificate page: the version wrapper, the kit's empty names (empty
    // SEQUENCEs), the times the page filled in, and an INTEGER's octets as hex lines.
    void savedCertificate() {
        QTemporaryDir dir;
        TDemoWindow w;
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("c.der")));
        w.Click("BtnSaveCert");
        Parse(w, dir.filePath("c.der"));
        QCOMPARE(Labels(w), QStringList({"SEQUENCE",
                                         "  SEQUENCE",
                                         "    Unknown Class",
                                         "      INTEGER",
                                         "    INTEGER",
                                         "    SEQUENCE",
                                         "      1.2.840.113549.1.1.4",
                                         "      NULL",
                                         "    SEQUENCE",
                                         "    SEQUENCE",
                                         "      000000000000Z",
                                         "      000000000000Z",
                                         "    SEQUENCE",
                                         "    SEQUENCE",
                                         "      SEQUENCE",
                                         "        1.2.840.113549.1.1.1",
                                         "        NULL",
                                         "      BIT STRING",
                                         "  SEQUENCE",
                                         "    1.2.840.113549.1.1.4",
                                         "    NULL",
                                         "  BIT STRING"}));
        QVERIFY(Tree(w)->topLevelItem(0)->child(0)->isExpanded());
        QTreeWidgetItem* version = Tree(w)->topLevelItem(0)->child(0)->child(0);
        QCOMPARE(Select(w, version->child(0)), QString("02"));
        QCOMPARE(Select(w, version), QString());
        QTreeWidgetItem* key = Tree(w)->topLevelItem(0)->child(0)->child(6)->child(1);
        const QStringList lines = Select(w, key).split('\n');
        QCOMPARE(lines.size(), 9);  // 138 octets
        QCOMPARE(lines.front(), QString("30 81 87 02 81 81 00 80 E2 EC A8 8F 91 AC 07 76"));
        // Saved as PEM it gives the same tree.
        const QStringList der = Labels(w);
        w.Dialogs.FileAnswers.push_back(FromQ(dir.filePath("c.pem")));
        w.Click("BtnSaveCert");
        Parse(w, dir.filePath("c.pem"));
        QCOMPARE(Labels(w), der);
        QCOMPARE(w.Status(), QString());
    }

    // A file that does not parse shows nothing, instead of the previous tree: a ".pem" file that
    // is not PEM says so in the status bar, any other failure reaches the error box.
    void unreadable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("box");
        QTest::newRow("PEM titles differ") << "bad.pem"
                                           << QByteArray("-----BEGIN CERTIFICATE-----\r\nAgEF\r\n-----END RSA PUBLIC KEY-----\r\n")
                                           << false;
        QTest::newRow("PEM without markers") << "bad.pem" << QByteArray("AgEF\r\n") << false;
        QTest::newRow("empty PEM") << "bad.pem" << QByteArray() << false;
        // The reader takes one body: a chain of two is no Base64 text.
        QTest::newRow("PEM chain") << "bad.pem"
                                   << QByteArray("-----BEGIN X-----\r\nAgEF\r\n-----END X-----\r\n"
                                                 "-----BEGIN X-----\r\nAgEF\r\n-----END X-----\r\n")
                                   << true;
        QTest::newRow("DER truncated") << "bad.der" << Bytes("300602010502") << true;
        QTest::newRow("DER trailing octets") << "bad.der" << Bytes("02010500") << true;
        QTest::newRow("empty DER") << "bad.der" << QByteArray() << true;
        QTest::newRow("DER long length") << "bad.der" << Bytes("04850000000001AA") << true;
    }
    void unreadable() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, box);
        QTemporaryDir dir;
        TDemoWindow w;
        ShowGoodFile(w, dir);
        WriteFile(dir.filePath(name), content);
        Parse(w, dir.filePath(name));
        QCOMPARE(Tree(w)->topLevelItemCount(), 0);
        QCOMPARE(w.Memo("MemoDerHex"), QString());
        if (box) {
            QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
            QCOMPARE(w.Dialogs.Boxes.back().DlgType, vcl::mtError);
        } else {
            QVERIFY2(w.Status().contains(dir.filePath(name)), qPrintable(w.Status()));
            QVERIFY(w.Dialogs.Boxes.empty());
        }
        // A PEM file without a body afterwards shows nothing either; the next good file its own tree.
        WriteFile(dir.filePath("none.pem"), "-----BEGIN X-----\r\n-----END X-----\r\n");
        Parse(w, dir.filePath("none.pem"));
        QCOMPARE(Tree(w)->topLevelItemCount(), 0);
        WriteFile(dir.filePath("next.pem"), "-----BEGIN X-----\r\nAgEF\r\n-----END X-----\r\n");
        Parse(w, dir.filePath("next.pem"));
        QCOMPARE(Labels(w), QStringList({"INTEGER"}));
    }

    // Any other extension does nothing; the tree stays.
    void otherExtension() {
        QTemporaryDir dir;
        TDemoWindow w;
        WriteFile(dir.filePath("good.DeR"), Bytes("3003020105"));
        Parse(w, dir.filePath("good.DeR"));
        QCOMPARE(Labels(w), QStringList({"SEQUENCE", "  INTEGER"}));
        WriteFile(dir.filePath("good.txt"), Bytes("0500"));
        Parse(w, dir.filePath("good.txt"));
        QCOMPARE(Labels(w), QStringList({"SEQUENCE", "  INTEGER"}));
        QCOMPARE(w.Dialogs.FileDialogs.back().Filter, String("DER files (*.der)|*.der|PEM files (*.pem)|*.pem"));
        QVERIFY(w.Dialogs.Boxes.empty());
    }

    // Tens of thousands of elements: one item each, all under the one top-level item.
    void manyElements() {
        QTemporaryDir dir;
        TDemoWindow w;
        constexpr int count = 40000;
        QByteArray content;
        for (int i = 0; i < count; ++i) content += Bytes("020100");
        QByteArray der = Bytes("3083");
        for (int shift : {16, 8, 0}) der += char(content.size() >> shift);
        der += content;
        WriteFile(dir.filePath("many.der"), der);
        Parse(w, dir.filePath("many.der"));
        QCOMPARE(Tree(w)->topLevelItemCount(), 1);
        QCOMPARE(CountItems(Tree(w)->topLevelItem(0)), count + 1);
        QCOMPARE(Select(w, Tree(w)->topLevelItem(0)->child(count - 1)), QString("00"));
    }

    // A file above the page's bound is refused before it is read.
    void tooLarge() {
        QTemporaryDir dir;
        TDemoWindow w;
        QFile big(dir.filePath("big.der"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(TDerPage::MaxFileSize + 1));  // sparse: nothing is written
        big.close();
        Parse(w, big.fileName());
        QCOMPARE(w.Dialogs.Boxes.size(), size_t(1));
        QVERIFY2(ToQ(w.Dialogs.Boxes.back().Text).contains("too large"), w.Dialogs.Boxes.back().Text.c_str());
        QCOMPARE(Tree(w)->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(DerPageTest)
#include "DerPageTest.moc"
