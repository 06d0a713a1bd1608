// Long file work through the window: a large file runs in the background with a progress bar and
// "Cancel" in the status bar while the window keeps answering; a cancel leaves no file and the
// component as it was; and work in the background gives what the same work done at once gives.
#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "DemoTestSupport.h"
#include "FileWork.h"

using namespace demo;
using namespace demo::test;

namespace {

// The pages with file actions.
const char* const kFilePages[] = {"TabSymmetric", "TabRSA", "TabDigest", "TabCoding"};

// Sparse: the size costs no disk.
void MakeSparse(const QString& Name, qint64 Size) {
    QFile file(Name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(Size));
}

bool WorkRunning(TDemoWindow& W) { return W.Shown("FileProgress"); }

// Clicks an action that asks for File and waits until its work, if it went to the background, ended.
void RunOnFile(TDemoWindow& W, const QString& Action, const QString& File) {
    W.Dialogs.FileAnswers.push_back(FromQ(File));
    W.Click(Action.toLatin1().constData());
    QTRY_VERIFY_WITH_TIMEOUT(!WorkRunning(W), 60000);
}

// What an action left for the user: the output file (or the digest field), the last box, the status.
QStringList Outcome(TDemoWindow& W, const QString& Output) {
    const QString box = W.Dialogs.Boxes.empty() ? QString() : ToQ(W.Dialogs.Boxes.back().Text);
    const QString result = Output.isEmpty() ? W.Memo("EditDigest") : QString::fromLatin1(ReadFile(Output).toHex());
    return {result, box, W.Status()};
}

}  // namespace

class FileWorkTest : public QObject {
    Q_OBJECT

private slots:
    // Triple DES in CBC over a few hundred megabytes, cancelled once the bar has moved twice.
    void largeEncryptionShowsProgressAndCancels() {
        QTemporaryDir dir;
        const QString input = dir.filePath("disk.img");
        MakeSparse(input, qint64{400} << 20);
        TDemoWindow w;
        w.Click("rbCBC");
        w.Click("btGenSymKey");
        auto* des = w.Data.Find<kx::TKX_DESCryptography>("DES1");
        const String key = des->GetKeyHexStr();
        const String vector = des->GetInitVectorHexStr();
        const int64_t resultSize = des->GetEncryptedData()->GetSize();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(1);

        w.Dialogs.FileAnswers.push_back(FromQ(input));
        w.Click("tbEncryptSymFile");
        // The click has returned while the work goes on.
        QVERIFY(WorkRunning(w));
        QVERIFY(w.Shown("btCancelFileWork"));
        QCOMPARE(w.Status(), "Encrypting file: " + input + "...");
        for (const char* page : kFilePages) QVERIFY(!w.Find(page)->isEnabled());
        auto* bar = w.Find<QProgressBar>("FileProgress");
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 60000);
        const int firstValue = bar->value();
        const int firstTicks = ticks;
        // The bar advances and the window's own timer fires meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > firstValue && ticks > firstTicks, 60000);
        QVERIFY(bar->value() < bar->maximum());
        w.Click("btCancelFileWork");
        QTRY_VERIFY_WITH_TIMEOUT(!WorkRunning(w), 60000);

        QCOMPARE(w.Status(), QString(kx::sOperationCancelled));
        QVERIFY(w.Dialogs.Boxes.empty());
        QVERIFY(!w.Shown("btCancelFileWork"));
        // No output and no temporary file: the folder holds the input alone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList("disk.img"));
        QVERIFY(!des->GetOnProgress());
        QCOMPARE(des->GetKeyHexStr(), key);
        QCOMPARE(des->GetInitVectorHexStr(), vector);
        QCOMPARE(des->GetEncryptedData()->GetSize(), resultSize);
        for (const char* page : kFilePages) QVERIFY(w.Find(page)->isEnabled());
    }

    void backgroundEqualsAtOnce_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("setup");    // clicks before the actions
        QTest::addColumn<QStringList>("actions");  // each asks for the input file
        QTest::addColumn<QString>("outputExt");    // "" for the digest field
        QTest::newRow("encrypt") << "TabSymmetric" << QStringList{"rbBF", "rbCFB", "btGenSymKey"}
                                 << QStringList{"tbEncryptSymFile"} << ".blo";
        QTest::newRow("decrypt") << "TabSymmetric" << QStringList{"rbCBC", "btGenSymKey"}
                                 << QStringList{"tbDecryptSymFile"} << ".tmp";
        // Plain RSA: the padded schemes draw random bytes, so two runs differ.
        QTest::newRow("RSA encrypt") << "TabRSA" << QStringList{"rbPlain"} << QStringList{"tbEncryptRsaFile"} << ".rsa";
        QTest::newRow("digest") << "TabDigest" << QStringList{"rbRipEmd"} << QStringList{"tbFileDigest"} << "";
        QTest::newRow("encode") << "TabCoding" << QStringList{} << QStringList{"tbEncodeFile"} << ".b64";
        QTest::newRow("sign") << "TabRSA" << QStringList{} << QStringList{"tbSignFile"} << ".sig";
        QTest::newRow("verify") << "TabRSA" << QStringList{} << QStringList{"tbSignFile", "tbVerifyFile"} << ".sig";
    }
    // The same actions on the same file, first at once and then in the background: the same
    // output, box and status.
    void backgroundEqualsAtOnce() {
        QFETCH(QString, tab);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, actions);
        QFETCH(QString, outputExt);
        QTemporaryDir dir;
        const QString input = dir.filePath("a.dat");
        WriteFile(input, RandomBytes(70001));
        const QString output = outputExt.isEmpty() ? QString() : dir.filePath("a" + outputExt);
        TDemoWindow w;
        for (const QString& click : setup) w.Click(click.toLatin1().constData());

        QStringList outcomes[2];
        for (int background = 0; background < 2; ++background) {
            w.Form.SetBackgroundFileSize(background ? 0 : TFileWork::DefaultBackgroundSize);
            if (!output.isEmpty()) QFile::remove(output);
            w.Find<QPlainTextEdit>("EditDigest")->clear();
            w.Dialogs.Boxes.clear();
            for (const QString& action : actions) RunOnFile(w, action, input);
            outcomes[background] = Outcome(w, output);
        }
        QVERIFY(!outcomes[0][0].isEmpty());
        QCOMPARE(outcomes[1], outcomes[0]);
        QVERIFY(w.Find(tab.toLatin1().constData())->isEnabled());
    }
};

QTEST_MAIN(FileWorkTest)
#include "FileWorkTest.moc"
