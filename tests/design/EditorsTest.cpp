// The kit's property and component editors driven through the design layer, as a host drives them:
// typed text, and "..." with the dialog answered on screen.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "DesignTestSupport.h"
#include "KXCryptoComp.h"
#include "KXDER.h"
#include "KXRegister.h"
#include "KXX509.h"
#include "RSAKeyCoding.h"
#include "TestFiles.h"

using namespace kx;
using kxtest::Child;
using kxtest::OnNextDialog;
using kxtest::TBoxRecorder;

namespace {

struct TEnv {
    kxtest::THost Host;
    TKX_X509Certificate Cert{nullptr};
    TEnv() {
        Register(Host.Registry);
        Cert.SetName("Cert1");
    }
};

void ClickOK(QDialog& Dialog) { Child<QAbstractButton>(Dialog, "OKBtn")->click(); }

}  // namespace

class EditorsTest : public QObject {
    Q_OBJECT

private slots:
    // Typed identifiers: valid and empty text is stored; anything else, an arc beyond 32 bits
    // included, is named in the error box and the old value stays.
    void typedObjectIDs() {
        TEnv env;
        TKX_DigestMDX mdx(nullptr);
        TKX_RSACryptography rsa(nullptr);
        for (auto [component, prop] : {std::pair<vcl::TComponent*, const char*>{&mdx, "ObjectID"},
                                      {&rsa, "SignatureAlgorithm"}, {&env.Cert, "Signature"}}) {
            auto editor = env.Host.Editor(component, prop);
            editor->SetValue("1.2.840.113549.2.5");
            QCOMPARE(editor->GetValue(), String("1.2.840.113549.2.5"));
            for (const char* bad : {"1.2", "abc", "1.2.2147483648", "1.2.3.99999999999"}) {
                TBoxRecorder boxes;
                editor->SetValue(bad);
                QCOMPARE(boxes.Texts, std::vector<String>{vcl::Format("Invalid Object ID: '%s'", {bad})});
                QCOMPARE(boxes.Types.front(), vcl::mtError);
                QCOMPARE(editor->GetValue(), String("1.2.840.113549.2.5"));
            }
            editor->SetValue("");
            QCOMPARE(editor->GetValue(), String());
        }
    }

    // "...": the dialog shows the value as hex lines under the caption component.property, refuses
    // OK while the memo is not hex, and writes back the hex text.
    void hexEditor() {
        TEnv env;
        env.Cert.SetSerialNumber("0102");
        TBoxRecorder boxes;
        OnNextDialog([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("Cert1.SerialNumber"));
            auto* memo = Child<QPlainTextEdit>(d, "MemoValue");
            QCOMPARE(memo->toPlainText(), QString("01 02"));
            Child<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
            memo->setPlainText("0A 1G");
            ClickOK(d);
            QVERIFY(d.isVisible());
            QCOMPARE(Child<QTabWidget>(d, "PageControl")->currentWidget()->objectName(), QString("TabValue"));
            QCOMPARE(boxes.Texts, std::vector<String>{"Invalid hex string"});
            QVERIFY(memo->hasFocus());
            memo->setPlainText("0A 1B\n2C:3D");
            ClickOK(d);
        });
        env.Host.Editor(&env.Cert, "SerialNumber")->Edit();
        QCOMPARE(env.Cert.GetSerialNumber(), String("0A1B2C3D"));
    }

    // The date dialog shows the six numbers and writes back the same text; out-of-range fields are
    // refused in field order, a day of 0 is accepted.
    void dateTimeEditor() {
        TEnv env;
        env.Cert.SetNotValidBefore("020304050607Z");
        auto editor = env.Host.Editor(&env.Cert, "NotValidBefore");
        OnNextDialog([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("Cert1 - NotValidBefore"));
            QStringList fields;
            for (const char* name : {"EditY", "EditM", "EditD", "EditH", "EditN", "EditS"})
                fields << Child<QLineEdit>(d, name)->text();
            QCOMPARE(fields, QStringList({"02", "03", "04", "05", "06", "07"}));
            ClickOK(d);
        });
        editor->Edit();
        QCOMPARE(env.Cert.GetNotValidBefore(), String("020304050607Z"));

        TBoxRecorder boxes;
        OnNextDialog([&](QDialog& d) {
            Child<QLineEdit>(d, "EditM")->setText("13");
            Child<QLineEdit>(d, "EditN")->setText("60");
            ClickOK(d);
            QVERIFY(Child<QLineEdit>(d, "EditM")->hasFocus());
            Child<QLineEdit>(d, "EditM")->setText("12");
            ClickOK(d);
            QVERIFY(Child<QLineEdit>(d, "EditN")->hasFocus());
            Child<QLineEdit>(d, "EditN")->setText("59");
            Child<QLineEdit>(d, "EditD")->setText("0");
            ClickOK(d);
        });
        editor->Edit();
        QCOMPARE(boxes.Texts, std::vector<String>({"Invalid value in the month field: '13'",
                                                   "Invalid value in the minutes field: '60'"}));
        QCOMPARE(env.Cert.GetNotValidBefore(), String("021200055907Z"));
    }

    // The name dialog puts the known attributes into their fields and the rest into the grid, and
    // writes back the basic attributes first, in field order.
    void nameEditor() {
        TEnv env;
        env.Cert.GetSubject()->SetText("2.5.4.6=NL\n2.5.4.3=AB\n1.2.3.4=x");
        OnNextDialog([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("Dialog"));
            QCOMPARE(Child<QLineEdit>(d, "EditC")->text(), QString("NL"));
            QCOMPARE(Child<QLineEdit>(d, "EditCN")->text(), QString("AB"));
            ClickOK(d);
        });
        env.Host.Editor(&env.Cert, "Subject")->Edit();
        QCOMPARE(env.Cert.GetSubject()->GetText(), String("2.5.4.3=AB\r\n2.5.4.6=NL\r\n1.2.3.4=x\r\n"));
    }

    // The extensions dialog keeps a line through the round trip; "No" in the drop-down ends it in 00.
    void extensionsEditor() {
        TEnv env;
        env.Cert.GetExtensions()->SetText("2.5.29.19=30030101FFFF");
        auto editor = env.Host.Editor(&env.Cert, "Extensions");
        OnNextDialog([](QDialog& d) { ClickOK(d); });
        editor->Edit();
        QCOMPARE(env.Cert.GetExtensions()->GetText(), String("2.5.29.19=30030101FFFF\r\n"));
        OnNextDialog([](QDialog& d) {
            auto* grid = Child<QTableWidget>(d, "GridExt");
            grid->setCurrentCell(0, 2);
            auto* combo = Child<QComboBox>(d, "ComboCritical");
            QVERIFY(combo->isVisible());
            QCOMPARE(combo->currentText(), QString("Yes"));
            combo->setCurrentIndex(1);
            emit combo->activated(1);
            ClickOK(d);
        });
        editor->Edit();
        QCOMPARE(env.Cert.GetExtensions()->GetText(), String("2.5.29.19=30030101FF00\r\n"));
    }

    // A private key ignores a PEM file titled for a public key; the certificate's key editor saves
    // its PEM file under the public-key title.
    void rsaKeyFiles() {
        TEnv env;
        TKX_RSACryptography rsa(nullptr);
        rsa.SetName("RSA1");
        const String key = RSAKeyToBitStr("C0FFEE11", "03");
        const String pem = kxtest::TempPath("public.pem");
        SaveDERToPEMFile(pem, "RSA PUBLIC KEY", key);
        env.Host.FileAnswers = {pem};
        OnNextDialog([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("RSA1.Private Key"));
            Child<QAbstractButton>(d, "BtnLoad")->click();
            QCOMPARE(Child<QPlainTextEdit>(d, "MemoModulus")->toPlainText(), QString());
            ClickOK(d);
        });
        env.Host.Editor(&rsa, "PrivateKeyBitValue")->Edit();
        QCOMPARE(env.Host.FileDialogs.back().Filter, String("DER files (*.der)|*.der|PEM files (*.pem)|*.pem"));

        env.Cert.SetPublicKeyAlgorithm("1.2.840.113549.1.1.1");
        env.Cert.SetPublicKeyBitValue(key);
        const String saved = kxtest::TempPath("cert.pem");
        env.Host.FileAnswers = {saved};
        OnNextDialog([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("Certificate public key (Algorithm: RSA)"));
            Child<QAbstractButton>(d, "BtnSave")->click();
            ClickOK(d);
        });
        env.Host.Editor(&env.Cert, "PublicKeyBitValue")->Edit();
        String title;
        QCOMPARE(LoadDERFromPEMFile(saved, title), key);
        QCOMPARE(title, String("RSA PUBLIC KEY"));
        std::remove(pem.c_str());
        std::remove(saved.c_str());
    }

    void unknownPublicKeyAlgorithm() {
        TEnv env;
        env.Cert.SetPublicKeyAlgorithm("1.2.3.4");
        TBoxRecorder boxes;
        env.Host.Editor(&env.Cert, "PublicKeyBitValue")->Edit();
        QCOMPARE(boxes.Texts, std::vector<String>{"Unknown or unsupported public key algorithm: '1.2.3.4'"});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A double-click on any kit component opens its About box.
    void aboutBoxFromComponentEditor() {
        TEnv env;
        for (const vcl::TClassInfo* cls : env.Host.Registry.GetPageComponents(sPalettePage)) {
            std::unique_ptr<vcl::TComponent> component(cls->Create(nullptr));
            const TKX_AboutInfo* about = static_cast<TKX_Component*>(component.get())->GetAbout();
            bool shown = false;
            OnNextDialog([&](QDialog& d) {
                shown = true;
                QCOMPARE(d.windowTitle(), QString::fromStdString(about->GetTitle()));
                QCOMPARE(Child<QLabel>(d, "LabelProduct")->text(), QString::fromStdString(about->GetProductName()));
                QCOMPARE(Child<QLabel>(d, "LabelVersion")->text(), QString("1.3"));
                ClickOK(d);
            });
            env.Host.Registry.GetComponentEditor(component.get())->Edit();
            QVERIFY2(shown, cls->Name.c_str());
        }
    }
};

QTEST_MAIN(EditorsTest)
#include "EditorsTest.moc"
