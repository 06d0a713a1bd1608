// The design layer's module services: default names, placing, the type rules of properties
// without an editor, reference candidates, and modules read from form files.
#include <QTest>

#include "DesignModule.h"
#include "FormFiles.h"
#include "KXCryptoComp.h"
#include "TestFiles.h"

using vcl::String;

namespace {

// Two-valued enumeration behind the Shade property; its text names are the ones given to the
// builder, and typed names are matched without regard to case, so "shdark" is stored and shown as
// "shDark".
enum TShade : uint8_t { shLight, shDark };

// One property of each kind a designer edits as text, and a read-only one.
class TPart : public vcl::TComponent {
public:
    VCL_DECLARE_CLASS(TPart)
    explicit TPart(vcl::TComponent* Owner) : TComponent(Owner) {}
    // Ordinal setters are members: the table reads their argument type.
    void SetCount(int32_t v) { Count = v; }
    // A uint32_t setter makes Size a Cardinal property, so the accepted range is 0 to 4294967295
    // and "-1" is refused.
    void SetSize(uint32_t v) { Size = v; }
    void SetOn(bool v) { On = v; }
    void SetShade(TShade v) { Shade = v; }
    // Count is int32_t, so "-2147483648" is accepted while "2147483648", one past the maximum, is
    // refused.
    int32_t Count = 0;
    uint32_t Size = 0;
    bool On = false;
    TShade Shade = shLight;
    String Text;
    // Peer holds a plain pointer to another component and does not own it; the Peer setter stores
    // whatever component the typed name resolves to.
    TPart* Peer = nullptr;
    // Exposed as a Strings property: its text is the fixed "(TStringList)" and any typed text is
    // refused.
    vcl::TStringList Lines;
};

VCL_DEFINE_CLASS(TPart) {
    // Class info is built once as a function-local static; each property is bound through a getter
    // lambda and a setter. "Fixed" passes a null setter, which makes it read-only, so typed text
    // for it raises.
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TPart>("TPart", &vcl::TComponent::StaticClassInfo())
            .Creatable()
            .Integer("Count", [](const TPart* p) { return p->Count; }, &TPart::SetCount)
            .Cardinal("Size", [](const TPart* p) { return p->Size; }, &TPart::SetSize)
            .Boolean("On", [](const TPart* p) { return p->On; }, &TPart::SetOn)
            .Enumeration("Shade", [](const TPart* p) { return p->Shade; }, &TPart::SetShade,
                         {"shLight", "shDark"})
            .Str("Text", [](const TPart* p) { return p->Text; }, [](TPart* p, const String& v) { p->Text = v; })
            .Str("Fixed", [](const TPart*) { return String("fixed"); }, nullptr)
            .Component<TPart>("Peer", [](const TPart* p) { return p->Peer; }, [](TPart* p, TPart* v) { p->Peer = v; })
            .Strings("Lines", [](TPart* p) { return &p->Lines; });
    return info;
}

// The result of FindProperty is dereferenced without a check, so Name must be one of the
// properties registered above.
const vcl::TPropInfo& PropOf(const String& Name) { return *TPart::StaticClassInfo().FindProperty(Name); }

}  // namespace

class ModuleTest : public QObject {
    Q_OBJECT

private slots:
    // Default names drop the leading T of the class name and append the lowest unused number:
    // after Part1..Part3, deleting Part2 makes the next placement reuse 2 rather than take 4.
    void defaultNamesTakeTheFirstFreeNumber() {
        auto module = dsgn::NewDesignModule();
        QCOMPARE(module->ClassName(), String("TDataModule1"));
        QCOMPARE(module->GetName(), String("DataModule1"));
        const vcl::TClassInfo& part = TPart::StaticClassInfo();
        for (const char* expected : {"Part1", "Part2", "Part3"})
            QCOMPARE(dsgn::PlaceComponent(*module, part)->GetName(), String(expected));
        delete module->FindComponent("Part2");
        vcl::TComponent* again = dsgn::PlaceComponent(*module, part);
        QCOMPARE(again->GetName(), String("Part2"));
        QVERIFY(again->HasState(vcl::csDesigning));
        QCOMPARE(again->GetOwner(), module.get());
        // DefaultComponentName only computes a name and places nothing, which is why the count
        // below is still three.
        QCOMPARE(dsgn::DefaultComponentName(*module, kx::TKX_DESCryptography::StaticClassInfo()),
                 String("KX_DESCryptography1"));
        // Placing TKX_SymmCryptography raises EComponentError and leaves no component behind.
        QVERIFY_THROWS_EXCEPTION(vcl::EComponentError,
                                 dsgn::PlaceComponent(*module, kx::TKX_SymmCryptography::StaticClassInfo()));
        // Part1, the re-placed Part2 and Part3.
        QCOMPARE(module->GetComponentCount(), 3);
    }

    // Typed text by kind; a refused text leaves the value as it was.
    void typeRules() {
        auto module = dsgn::NewDesignModule();
        auto* part = static_cast<TPart*>(dsgn::PlaceComponent(*module, TPart::StaticClassInfo()));
        auto* peer = static_cast<TPart*>(dsgn::PlaceComponent(*module, TPart::StaticClassInfo()));
        // A component of another class, named KX_DigestSHA11, so the Peer cases can check that
        // reference lookup filters by class.
        dsgn::PlaceComponent(*module, kx::TKX_DigestSHA1::StaticClassInfo());
        struct Case {
            const char* Prop;
            const char* Typed;
            const char* Shown;  // null: refused, with the shown text unchanged
        };
        // Integer text is trimmed (" 42 " gives "42") but string text is kept as typed. Boolean,
        // enumeration and component names match without regard to case and are shown in their own
        // spelling. "Part1" is refused because the component itself is not a candidate, and ""
        // clears Peer.
        const Case cases[] = {
            {"Count", "-2147483648", "-2147483648"}, {"Count", " 42 ", "42"},    {"Count", "2147483648", nullptr},
            {"Count", "4x", nullptr},                {"Size", "4294967295", "4294967295"}, {"Size", "-1", nullptr},
            {"On", "true", "True"},                  {"On", "FALSE", "False"},    {"On", "yes", nullptr},
            {"Shade", "shdark", "shDark"},           {"Shade", "shMid", nullptr}, {"Text", " a'b ", " a'b "},
            {"Peer", "PART2", "Part2"},              {"Peer", "KX_DigestSHA11", nullptr}, {"Peer", "Part1", nullptr},
            {"Peer", "", ""},                        {"Fixed", "x", nullptr},     {"Lines", "x", nullptr},
        };
        // Every case runs on the same part, so "before" is whatever the previous case left: for
        // Count "2147483648" it is "42", from the case just before it.
        for (const Case& c : cases) {
            const vcl::TPropInfo& prop = PropOf(c.Prop);
            const String before = dsgn::PropertyText(part, prop);
            if (c.Shown) {
                dsgn::SetPropertyText(part, prop, c.Typed);
                QVERIFY2(dsgn::PropertyText(part, prop) == c.Shown, c.Typed);
            } else {
                QVERIFY_THROWS_EXCEPTION(vcl::Exception, dsgn::SetPropertyText(part, prop, c.Typed));
                QVERIFY2(dsgn::PropertyText(part, prop) == before, c.Typed);
            }
        }
        QCOMPARE(dsgn::PropertyText(part, PropOf("Lines")), String("(TStringList)"));
        // The "" case cleared Peer, so it is set again here to check the stored pointer.
        dsgn::SetPropertyText(part, PropOf("Peer"), "Part2");
        QCOMPARE(part->Peer, peer);
        // Candidates: the owner's components of the property's class, the component itself left out.
        const std::vector<vcl::TComponent*> candidates = dsgn::ReferenceCandidates(part, PropOf("Peer"));
        // KX_DigestSHA11 is left out by its class and part by being the component itself, leaving
        // only peer.
        QCOMPARE(candidates, std::vector<vcl::TComponent*>{peer});
    }

    // The demonstration program's module keeps its class, its handler names and every octet.
    void moduleReadFromItsFormFile() {
        // Component classes must be registered before a form file can be read, so its class names
        // resolve.
        kx::RegisterComponentClasses();
        const String text = kxtest::ReadFile(KX_DEMO_FORM);
        // ReadFile yields empty text when the file is missing.
        if (text.empty()) QSKIP("demonstration form file not found");
        std::unique_ptr<dsgn::TDesignRoot> module = dsgn::ReadDesignModule(text);
        QCOMPARE(module->ClassName(), String("TData1"));
        vcl::TComponent* random = module->FindComponent("KX_RandomGenerator1");
        QVERIFY(random && random->HasState(vcl::csDesigning));
        QCOMPARE(dsgn::PropertyText(random, *random->ClassInfo().FindProperty("OnAfterGenRandom")),
                 String("KX_RandomGenerator1AfterGenRandom"));
        // Writing the module back must reproduce the file byte for byte.
        QCOMPARE(vcl::WriteComponentText(module.get()), text);
        // Half of the text is an incomplete form and must raise EReadError.
        QVERIFY_THROWS_EXCEPTION(vcl::EReadError, dsgn::ReadDesignModule(text.substr(0, text.size() / 2)));
    }

    // A certificate given an outer algorithm that is not its inner one opens, but is not saved over
    // the user's file as a module that would never open again; set back, it saves and reopens.
    void moduleWithDifferingCertificateAlgorithmsIsNotSaved() {
        kx::RegisterComponentClasses();
        // Only the outer SignatureAlgorithm is set; the inner Signature keeps the value named in
        // the expected message.
        const String form = "object DataModule1: TDataModule1\r\n  object X5091: TKX_X509Certificate\r\n"
                            "    SignatureAlgorithm = '1.2.840.113549.1.1.5'\r\n  end\r\nend\r\n";
        std::unique_ptr<dsgn::TDesignRoot> module = dsgn::ReadDesignModule(form);
        const std::string name = kxtest::TempPath("differing.dfm");
        // The form is written first so that the file can be checked unchanged after the refused
        // save.
        kxtest::WriteFile(name, form);
        try {
            vcl::WriteComponentFile(name, module.get());
            QFAIL("saved");
        } catch (const vcl::Exception& e) {
            QCOMPARE(e.Message(), String("Disparity in external and internal signing algorithms "
                                         "('1.2.840.113549.1.1.5' <> '1.2.840.113549.1.1.4')"));
        }
        // A refused save must leave the file as it was, with no temporary files left beside it.
        QCOMPARE(kxtest::ReadFile(name), form);
        QCOMPARE(kxtest::LeftoverTemps(name), 0u);

        vcl::TComponent* cert = module->FindComponent("X5091");
        // Setting the inner Signature to the outer value removes the disparity, so the same save
        // now succeeds.
        dsgn::SetPropertyText(cert, *cert->ClassInfo().FindProperty("Signature"), "1.2.840.113549.1.1.5");
        vcl::WriteComponentFile(name, module.get());
        std::unique_ptr<dsgn::TDesignRoot> again = dsgn::ReadDesignModuleFile(name);
        // Reading the saved file back and writing it again gives the same text.
        QCOMPARE(vcl::WriteComponentText(again.get()), kxtest::ReadFile(name));
        std::remove(name.c_str());
    }
};

QTEST_MAIN(ModuleTest)
#include "ModuleTest.moc"
