// The designer's window driven through its controls, with the package loaded at run time: palette,
// placing, inspector editors and type rules, component editor, form files and their readers.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "DesignPackage.h"
#include "DesignTestSupport.h"
#include "DesignerWindow.h"
#include "PropertyGrid.h"
#include "KXQtText.h"
#include "TestFiles.h"

using kxqt::FromQ;
using kxqt::ToQ;
using kxtest::OnNextDialog;
using kxtest::TBoxRecorder;
using vcl::String;

namespace {

// The palette page the package's classes are expected on; Palette() also finds that page's list by
// this object name.
constexpr char kPage[] = "KXCrypto";
// Three-key DES, the component's default: 24 octets.
const String kDesKey = "0123456789ABCDEFFEDCBA98765432100011223344556677";

// The inspector's value cells by property name.
template <class W>
W* Cell(designer::TDesignerWindow& Window, const String& Prop) {
    // Each cell is found by an object name equal to the property name, searching all of the
    // inspector's descendants. qFatal ends the whole test run, not just the current test, when a
    // cell is missing.
    W* widget = Window.Inspector().findChild<W*>(ToQ(Prop));
    if (!widget) qFatal("no inspector cell %s", Prop.c_str());
    return widget;
}

// Types Text into the property's line and presses Enter, as a user does.
void Type(designer::TDesignerWindow& Window, const String& Prop, const String& Text) {
    QLineEdit* line = Cell<QLineEdit>(Window, Prop);
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it. Return is what commits the edit: the tests read the property back right after this call.
    line->selectAll();
    QTest::keyClicks(line, ToQ(Text));
    QTest::keyClick(line, Qt::Key_Return);
}

// Chooses the entry whose text matches Text exactly. setCurrentIndex does not emit activated,
// which Qt sends only for a user's choice, so the signal is emitted here by hand to stand in for
// the user.
void Choose(designer::TDesignerWindow& Window, const String& Prop, const String& Text) {
    QComboBox* combo = Cell<QComboBox>(Window, Prop);
    const int index = combo->findText(ToQ(Text));
    if (index < 0) qFatal("no choice %s for %s", Text.c_str(), Prop.c_str());
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The items' texts in display order.
QStringList Texts(const QListWidget* List) {
    QStringList texts;
    for (int i = 0; i < List->count(); ++i) texts << List->item(i)->text();
    return texts;
}

// The named table's first column.
QStringList RowNames(designer::TDesignerWindow& Window, const char* Table) {
    // Looks the table up by object name, such as "Properties" or "Events"; column 0 holds the
    // property names.
    auto* table = Window.Inspector().findChild<QTableWidget*>(QString::fromLatin1(Table));
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r) names << table->item(r, 0)->text();
    return names;
}

// The value as the shared property formatter writes it, which is also what FormCheck prints. Name
// must be a property of the component's class, because the FindProperty result is dereferenced
// unchecked.
String Prop(vcl::TComponent* Component, const String& Name) {
    return dsgn::PropertyText(Component, *Component->ClassInfo().FindProperty(Name));
}

// The lines a form-check program prints for File and the asked properties.
QStringList FormCheck(const char* Program, const QString& File, const QStringList& Props) {
    // Waits up to 60 s. On a timeout or a nonzero exit it only warns with the program's stderr and
    // still returns whatever stdout held, so the caller's comparison is what fails. Empty lines
    // are dropped.
    QProcess process;
    process.start(QString::fromLatin1(Program), QStringList{File} + Props);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Answers every message box with Answer, recording the texts.
class TAnswering {
public:
    // Swaps in a handler that returns Answer for every box, for example vcl::mrCancel, and keeps
    // the old handler so the destructor can put it back. Scopes therefore nest. The lambda
    // captures this, so the object must stay where it is while installed.
    explicit TAnswering(int Answer) {
        FOld = vcl::SetMessageBoxHandler([this, Answer](const String& Text, vcl::TMsgDlgType, vcl::TMsgDlgButtons) {
            Texts.push_back(Text);
            return Answer;
        });
    }
    ~TAnswering() { vcl::SetMessageBoxHandler(FOld); }
    // The box texts in the order the boxes were raised.
    std::vector<String> Texts;

private:
    vcl::TMessageBoxHandler FOld;
};

}  // namespace

// init and cleanup give each test a new window, while Host and Scratch last for the whole run.
class DesignerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The package is loaded once, before any test, into the host's registry. The palette
        // classes are then registered into that same registry, which every window is built from.
        dsgn::LoadPackage(KX_CIPHERPACK_PATH, Host.Registry);
        dsgn::RegisterPaletteClasses(Host.Registry);
        QVERIFY(Scratch.isValid());
    }
    // A fresh window per test, so no module, selection or dirty flag carries over between tests.
    void init() { Window = std::make_unique<designer::TDesignerWindow>(Host.Registry); }
    void cleanup() {
        // Drops any file-dialog answers a test queued but did not use, so they cannot answer a
        // later test's dialog.
        Window.reset();
        Host.FileAnswers.clear();
    }

    // There is a single palette page, kPage. Its list shows the registry's 22 classes for that
    // page in the registry's order, and the first entry has an icon.
    void paletteListsThePackagesClasses() {
        auto* pages = Window->findChild<QTabWidget*>("Palette");
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->tabText(0), QString::fromLatin1(kPage));
        QStringList expected;
        for (const vcl::TClassInfo* cls : Host.Registry.GetPageComponents(kPage)) expected << ToQ(cls->Name);
        QCOMPARE(expected.size(), 22);
        QCOMPARE(Texts(Palette()), expected);
        QVERIFY(!Palette()->item(0)->icon().isNull());
    }

    // Default names: class name without the T, then the first number free, also after a delete.
    void placeSelectDelete() {
        QVERIFY(Window->windowTitle().startsWith("Untitled - DataModule1"));
        PlaceByPalette("TKX_DESCryptography");
        PlaceByPalette("TKX_DESCryptography");
        vcl::TComponent* random = PlaceByPalette("TKX_RandomGenerator");
        QCOMPARE(Texts(Surface()), (QStringList{"KX_DESCryptography1", "KX_DESCryptography2", "KX_RandomGenerator1"}));
        // Placing a component selects it and puts it in the inspector.
        QCOMPARE(Window->Selected(), random);
        QCOMPARE(Window->Inspector().Inspected(), random);
        QVERIFY(Window->windowTitle().startsWith("Untitled* - "));

        // Selecting a row on the surface selects that component; row 0 is KX_DESCryptography1.
        Surface()->setCurrentRow(0);
        QCOMPARE(Window->Inspector().Inspected()->GetName(), String("KX_DESCryptography1"));
        Window->DeleteSelected();
        QCOMPARE(Window->Inspector().Inspected(), nullptr);
        QCOMPARE(Texts(Surface()), (QStringList{"KX_DESCryptography2", "KX_RandomGenerator1"}));
        // With ...2 still present, the new component gets number 1: the lowest free number is
        // reused.
        QCOMPARE(PlaceByPalette("TKX_DESCryptography")->GetName(), String("KX_DESCryptography1"));
    }

    void renameThroughTheInspector() {
        PlaceByPalette("TKX_RandomGenerator");
        vcl::TComponent* des = PlaceByPalette("TKX_DESCryptography");
        // Records every message box raised while it is in scope.
        TBoxRecorder boxes;
        Type(*Window, "Name", "DES1");
        QCOMPARE(des->GetName(), String("DES1"));
        QVERIFY(Texts(Surface()).contains("DES1"));
        // These three are refused: a name another component already holds, a name starting with a
        // digit, and one containing a space. Each leaves the name, and the cell's text, at DES1
        // and raises one box; the valid rename above raised none.
        for (const char* refused : {"KX_RandomGenerator1", "1DES", "DES 1"}) {
            Type(*Window, "Name", refused);
            QCOMPARE(des->GetName(), String("DES1"));
            QCOMPARE(Cell<QLineEdit>(*Window, "Name")->text(), QString("DES1"));
        }
        QCOMPARE(boxes.Texts.size(), size_t(3));
        QCOMPARE(boxes.Types.back(), vcl::mtError);
    }

    // Every published property in the table's order, the events on their own page.
    void inspectorFollowsThePropertyTable() {
        vcl::TComponent* rsa = PlaceByPalette("TKX_RSACryptography");
        QStringList props, events;
        // Sorts properties by kind, events into one list and all others into the other, keeping
        // AllProperties' order.
        for (const vcl::TPropInfo* p : rsa->ClassInfo().AllProperties()) (p->Kind == vcl::pkEvent ? events : props) << ToQ(p->Name);
        QVERIFY(props.size() > 10 && !events.isEmpty());
        QCOMPARE(RowNames(*Window, "Properties"), props);
        QCOMPARE(RowNames(*Window, "Events"), events);
        // Attributes: the About box read-only with "...", keys unlimited, plain strings limited.
        QVERIFY(Cell<QLineEdit>(*Window, "About")->isReadOnly());
        // The "..." button is a tool button named after the property plus "Dialog"; Cell already
        // aborts when it is absent.
        QVERIFY(Cell<QToolButton>(*Window, "AboutDialog"));
        // A plain string gets the default limit, while a key hex string may run past 100000
        // characters.
        QCOMPARE(Cell<QLineEdit>(*Window, "ObjectID")->maxLength(), dsgn::kDefaultEditLimit);
        QVERIFY(Cell<QLineEdit>(*Window, "KeyNPubHexStr")->maxLength() > 100000);
        QVERIFY(Window->Inspector().findChild<QToolButton*>("KeyNPubHexStrDialog"));
        // A plain string gets no "..." button.
        QVERIFY(!Window->Inspector().findChild<QToolButton*>("ObjectIDDialog"));
    }

    // A key of the wrong length is refused with the old one kept; the hex dialog sets a good one.
    void keyTypedThenEditedInTheHexDialog() {
        vcl::TComponent* des = PlaceByPalette("TKX_DESCryptography");
        const String before = Prop(des, "KeyHexStr");
        {
            TBoxRecorder boxes;
            // "0102" is 2 octets against the 24 that three-key DES needs, so it raises one error
            // box. The recorder's scope ends here so the dialog part below runs without it.
            Type(*Window, "KeyHexStr", "0102");
            QCOMPARE(boxes.Texts.size(), size_t(1));
            QCOMPARE(boxes.Types[0], vcl::mtError);
        }
        QCOMPARE(Prop(des, "KeyHexStr"), before);
        // The cell is reset to the old text as well, not just the stored value.
        QCOMPARE(FromQ(Cell<QLineEdit>(*Window, "KeyHexStr")->text()), before);

        // The callback runs on the next dialog opened: it fills the memo named MemoValue and
        // accepts. Clicking the button below opens that dialog, and the accepted text becomes the
        // property.
        OnNextDialog([](QDialog& Dialog) {
            kxtest::Child<QPlainTextEdit>(Dialog, "MemoValue")->setPlainText(ToQ(kDesKey));
            Dialog.accept();
        });
        Cell<QToolButton>(*Window, "KeyHexStrDialog")->click();
        QCOMPARE(Prop(des, "KeyHexStr"), kDesKey);
        QCOMPARE(Cell<QLineEdit>(*Window, "KeyHexStr")->text(), ToQ(kDesKey));
    }

    // Properties without an editor: integers, booleans, enumerations, string lists.
    void platformTypeRules() {
        vcl::TComponent* rc5 = PlaceByPalette("TKX_RC5Cryptography");
        // The value before the bad input, to check it survives.
        const String rounds = Prop(rc5, "NumRounds");
        {
            TBoxRecorder boxes;
            // One input that is not a number and one that is too large; each raises its own box
            // and changes nothing.
            for (const char* bad : {"abc", "99999999999"}) Type(*Window, "NumRounds", bad);
            QCOMPARE(boxes.Texts.size(), size_t(2));
        }
        QCOMPARE(Prop(rc5, "NumRounds"), rounds);
        Type(*Window, "NumRounds", "16");
        QCOMPARE(Prop(rc5, "NumRounds"), String("16"));
        // The enumeration's names from the class info, built by a lambda called on the spot.
        const QStringList modes = [&] {
            QStringList names;
            for (const String& n : rc5->ClassInfo().FindProperty("CipherMode")->EnumNames) names << ToQ(n);
            return names;
        }();
        // One combo entry per enumeration name; the last one is chosen so the value really changes
        // from its default.
        QCOMPARE(Cell<QComboBox>(*Window, "CipherMode")->count(), modes.size());
        Choose(*Window, "CipherMode", FromQ(modes.last()));
        QCOMPARE(ToQ(Prop(rc5, "CipherMode")), modes.last());

        vcl::TComponent* safer = PlaceByPalette("TKX_SaferCryptography");
        // A boolean shows as a check box; a single click turns "True" into "False".
        QCOMPARE(Prop(safer, "UseSaferSK"), String("True"));
        Cell<QCheckBox>(*Window, "UseSaferSK")->click();
        QCOMPARE(Prop(safer, "UseSaferSK"), String("False"));

        vcl::TComponent* rsa = PlaceByPalette("TKX_RSACryptography");
        // A string list is edited as lines in the dialog's "Lines" memo. Lines typed with "\n" are
        // stored with "\r\n" after every line, the last one included.
        OnNextDialog([](QDialog& Dialog) {
            kxtest::Child<QPlainTextEdit>(Dialog, "Lines")->setPlainText("1.2.3=1.2.4\n1.2.5=1.2.6");
            Dialog.accept();
        });
        Cell<QToolButton>(*Window, "SigningDigestMapDialog")->click();
        // The string-list property holds an object, so it is read as an object property and cast
        // to TStrings.
        auto* map = dynamic_cast<vcl::TStrings*>(vcl::GetObjectProp(rsa, "SigningDigestMap"));
        QCOMPARE(map->GetText(), String("1.2.3=1.2.4\r\n1.2.5=1.2.6\r\n"));
    }

    // A reference offers the module's components of the property's class; a delete clears it.
    void referenceChosenFromTheDropDown() {
        // The SigningDigest choices are a blank first, then the digest components in placement
        // order. The random generator, which is not of the property's class, is left out, and so
        // is the RSA component itself.
        vcl::TComponent* mdx = PlaceByPalette("TKX_DigestMDX");
        PlaceByPalette("TKX_RandomGenerator");
        PlaceByPalette("TKX_DigestSHA1");
        vcl::TComponent* rsa = PlaceByPalette("TKX_RSACryptography");
        QComboBox* combo = Cell<QComboBox>(*Window, "SigningDigest");
        QStringList choices;
        for (int i = 0; i < combo->count(); ++i) choices << combo->itemText(i);
        QCOMPARE(choices, (QStringList{"", "KX_DigestMDX1", "KX_DigestSHA11"}));
        Choose(*Window, "SigningDigest", "KX_DigestMDX1");
        QCOMPARE(vcl::GetObjectProp(rsa, "SigningDigest"), static_cast<vcl::TObject*>(mdx));
        // Deleting the component that is referenced; when the RSA component is selected again,
        // both the property and the combo are empty.
        Window->Select(mdx);
        Window->DeleteSelected();
        Window->Select(rsa);
        QCOMPARE(Cell<QComboBox>(*Window, "SigningDigest")->currentText(), QString());
        QCOMPARE(Prop(rsa, "SigningDigest"), String());
    }

    void componentEditorOnDoubleClick() {
        PlaceByPalette("TKX_RSACryptography");
        // Shown and exposed so that the list has item geometry for visualItemRect and the mouse
        // events reach its viewport.
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        QString shown;
        // Records the class name of the dialog the double click opens.
        OnNextDialog([&shown](QDialog& Dialog) { shown = QString::fromLatin1(Dialog.metaObject()->className()); });
        QListWidgetItem* item = Surface()->item(0);
        QCoreApplication::processEvents();  // the view lays its items out
        const QPoint at = Surface()->visualItemRect(item).center();
        // The first click selects the item, and the double click then opens the component editor,
        // which for RSA is the About dialog.
        QTest::mouseClick(Surface()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Surface()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(shown, QString("kx::TKX_AboutDlg"));
    }

    // Saved, then read back by a program of the kit alone, without Qt.
    void savedModuleReadBackWithoutQt() {
        // Sets a key, an enumeration, a reference by name and a plain string, so that each of
        // these kinds of value is written to the file.
        PlaceByPalette("TKX_DigestMDX");
        PlaceByPalette("TKX_DESCryptography");
        Type(*Window, "KeyHexStr", kDesKey);
        Choose(*Window, "CipherMode", "cmCBC");
        PlaceByPalette("TKX_RSACryptography");
        Choose(*Window, "SigningDigest", "KX_DigestMDX1");
        Type(*Window, "ObjectID", "1.2.840.113549.1.1.1");
        const QString file = Scratch.filePath("module.dfm");
        // The queued answer is the file name that the save dialog returns.
        Host.FileAnswers.push_back(FromQ(file));
        QVERIFY(Window->SaveModule());
        // After saving, the title shows the file's name and no "*".
        QVERIFY(Window->windowTitle().startsWith("module.dfm - DataModule1"));
        const QStringList props{"KX_DESCryptography1.KeyHexStr", "KX_DESCryptography1.CipherMode",
                                "KX_RSACryptography1.SigningDigest", "KX_RSACryptography1.ObjectID"};
        // Builds "Component.Property=value" lines from the designer's own view, in the same form
        // FormCheck prints.
        QStringList expected;
        for (const QString& p : props) {
            const QStringList parts = p.split('.');
            expected << p + "=" + ToQ(Prop(Window->Module().FindComponent(FromQ(parts[0])), FromQ(parts[1])));
        }
        // One line is also checked against the literal key, so both sides cannot agree on a wrong
        // value.
        QCOMPARE(expected[0], "KX_DESCryptography1.KeyHexStr=" + ToQ(kDesKey));
        // KX_FORMCHECK is the reader program built from the kit alone.
        QCOMPARE(FormCheck(KX_FORMCHECK, file, props), expected);
    }

    // The demonstration program's module: opened, saved back octet for octet, and a changed copy
    // loaded by that program's data module.
    void demonstrationModuleRoundTrips() {
        // The demonstration form is opened through a queued file-dialog answer; its module is
        // named Data1.
        Host.FileAnswers.push_back(KX_DEMO_FORM);
        QVERIFY(Window->OpenModule());
        QVERIFY(Window->windowTitle().startsWith("fCryptoData.dfm - Data1"));
        QVERIFY(Texts(Surface()).contains("RSAforCert"));
        Window->Select(Window->Module().FindComponent("KX_RandomGenerator1"));
        // An event cell shows the name of its handler as text.
        QCOMPARE(Cell<QLineEdit>(*Window, "OnAfterGenRandom")->text(), QString("KX_RandomGenerator1AfterGenRandom"));

        const QString same = Scratch.filePath("same.dfm");
        Host.FileAnswers.push_back(FromQ(same));
        // Saving the unchanged module to a new file must reproduce the original byte for byte.
        QVERIFY(Window->SaveModuleAs());
        QCOMPARE(kxtest::ReadFile(FromQ(same)), kxtest::ReadFile(KX_DEMO_FORM));

        // Edits to the saved copy, followed by SaveModule with no answer queued: a module that
        // already has a file is saved there without asking.
        Window->Select(Window->Module().FindComponent("DES1"));
        Type(*Window, "KeyHexStr", kDesKey);
        Window->Select(Window->Module().FindComponent("RSA1"));
        Choose(*Window, "SigningDigest", "SHA1forRSA");
        QVERIFY(Window->windowTitle().startsWith("same.dfm* - Data1"));
        QVERIFY(Window->SaveModule());
        // KX_FORMCHECK_DEMO reads the file into the demonstration program's own data module.
        QCOMPARE(FormCheck(KX_FORMCHECK_DEMO, same,
                           {"DES1.KeyHexStr", "RSA1.SigningDigest", "KX_RandomGenerator1.OnAfterGenRandom"}),
                 (QStringList{"DES1.KeyHexStr=" + ToQ(kDesKey), "RSA1.SigningDigest=SHA1forRSA",
                              "KX_RandomGenerator1.OnAfterGenRandom=KX_RandomGenerator1AfterGenRandom"}));
    }

    // Unsaved changes are asked about: Cancel keeps them, No drops them, Yes saves them first.
    void unsavedChangesPrompt() {
        PlaceByPalette("TKX_DESCryptography");
        {
            TAnswering cancel(vcl::mrCancel);
            // Cancel makes NewModule return false after one question naming the module, and the
            // component stays on the surface.
            QVERIFY(!Window->NewModule());
            QCOMPARE(cancel.Texts, std::vector<String>{"Save changes to DataModule1?"});
            QCOMPARE(Surface()->count(), 1);
            const size_t dialogs = Host.FileDialogs.size();
            QVERIFY(!Window->OpenModule());
            // FileDialogs counts the file dialogs the host was asked to show.
            QCOMPARE(Host.FileDialogs.size(), dialogs);  // nothing asked once Cancel was answered
            QCOMPARE(Surface()->count(), 1);
        }
        {
            const QString file = Scratch.filePath("asked.dfm");
            // The module is still untitled, so answering Yes saves it through a file dialog, which
            // takes this queued name; the new module follows only after that save.
            Host.FileAnswers.push_back(FromQ(file));
            TAnswering yes(vcl::mrYes);
            QVERIFY(Window->NewModule());
            QVERIFY(kxtest::ReadFile(FromQ(file)).find("KX_DESCryptography1") != String::npos);
        }
        // Places a component again so the new module has unsaved changes before the close test.
        PlaceByPalette("TKX_DESCryptography");
        Window->show();
        {
            TAnswering cancel(vcl::mrCancel);
            // Cancel makes close return false and keeps the window open.
            QVERIFY(!Window->close());  // closing asks too
            QVERIFY(Window->isVisible());
        }
        TAnswering no(vcl::mrNo);
        QVERIFY(Window->NewModule());
        // No discards the changes: the surface is empty and the title is back to Untitled.
        QCOMPARE(Surface()->count(), 0);
        QVERIFY(Window->windowTitle().startsWith("Untitled - "));
        // A module with no changes asks nothing, so the count of questions stays at one.
        QVERIFY(Window->NewModule());
        QCOMPARE(no.Texts.size(), size_t(1));
    }

    // A file that does not read leaves the module as it was, with the error shown.
    void badFileKeepsTheModule() {
        PlaceByPalette("TKX_DESCryptography");
        const QString file = Scratch.filePath("bad.dfm");
        kxtest::WriteFile(FromQ(file), "object M: TM\r\n  object A: TKX_NoSuchClass\r\n  end\r\nend\r\n");
        const QString title = Window->windowTitle();
        TBoxRecorder boxes;
        // A file that does not read and a file that does not exist both fail, with one box each;
        // the first box names the failing line. The module, the surface and the title stay as they
        // were.
        QVERIFY(!Window->OpenFile(FromQ(file)));
        QVERIFY(!Window->OpenFile(FromQ(Scratch.filePath("missing.dfm"))));
        QCOMPARE(boxes.Texts.size(), size_t(2));
        QVERIFY(boxes.Texts[0].find("line 2") != String::npos);
        QCOMPARE(Surface()->count(), 1);
        QCOMPARE(Window->windowTitle(), title);
    }

    // A file may hold a value its getter refuses (a certificate key that is no hex): selecting the
    // component shows the error's message in that cell, an edit still counts as a change, and
    // saving says why it cannot.
    void valueItsGetterRefusesShowsTheError() {
        const QString file = Scratch.filePath("unwritable.dfm");
        // 'zz' is not hex, so the certificate's DERCode getter fails once the component is
        // inspected.
        kxtest::WriteFile(FromQ(file), "object DataModule1: TDataModule1\r\n"
                                       "  object KX_X509Certificate1: TKX_X509Certificate\r\n"
                                       "    PublicKeyBitValue = 'zz'\r\n"
                                       "  end\r\n"
                                       "end\r\n");
        QVERIFY(Window->OpenFile(FromQ(file)));
        vcl::TComponent* cert = Window->Module().FindComponent("KX_X509Certificate1");
        Window->Select(cert);
        QCOMPARE(Window->Inspector().Inspected(), cert);
        // The failing getter's message fills its own cell, while PublicKeyBitValue shows the
        // stored text as it is.
        QCOMPARE(Cell<QLineEdit>(*Window, "DERCode")->text(), QString("'$zz' is not a valid integer value"));
        QCOMPARE(Cell<QLineEdit>(*Window, "PublicKeyBitValue")->text(), QString("zz"));

        // An edit to another property still goes through and marks the module as changed.
        Type(*Window, "PEMTitle", "X509 CERTIFICATE");
        QCOMPARE(Prop(cert, "PEMTitle"), String("X509 CERTIFICATE"));
        QVERIFY(Window->windowTitle().startsWith("unwritable.dfm* - "));
        TBoxRecorder boxes;
        // Saving reads the failing getter again, so it fails with that same message in a single
        // box.
        QVERIFY(!Window->SaveModule());
        QCOMPARE(boxes.Texts, std::vector<String>{"'$zz' is not a valid integer value"});
    }

private:
    // Each list is found by object name: the palette page's list is named after the page, and the
    // surface is named "Module".
    QListWidget* Palette() { return Window->findChild<QListWidget*>(kPage); }
    QListWidget* Surface() { return Window->findChild<QListWidget*>("Module"); }

    // Places a component as a user does: activating its palette entry.
    vcl::TComponent* PlaceByPalette(const char* ClassName) {
        // Needs exactly one entry with exactly this text, or the run stops. The activation signal
        // is emitted by hand, and the placed component is read back as the selection, since
        // placing selects it.
        const QList<QListWidgetItem*> items = Palette()->findItems(ClassName, Qt::MatchExactly);
        if (items.size() != 1) qFatal("no palette entry %s", ClassName);
        emit Palette()->itemActivated(items[0]);
        return Window->Selected();
    }

    // Host, with its registry, queued file answers and dialog count, lasts for the whole run.
    kxtest::THost Host;
    std::unique_ptr<designer::TDesignerWindow> Window;
    // One temporary directory holds every test's files; each test uses file names of its own.
    QTemporaryDir Scratch;
};

// QTEST_MAIN creates the application and runs the private slots as tests. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DesignerTest)
#include "DesignerTest.moc"
