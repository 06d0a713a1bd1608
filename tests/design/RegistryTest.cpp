// The design layer's matching rules, and the kit's registrations as a host sees them.
#include <QTest>

#include "DesignTestSupport.h"
#include "KXCryptoComp.h"
#include "KXRegister.h"
#include "KXX509.h"

using namespace kx;
using kxtest::THost;

namespace {

// An editor that only tells which registration made it.
class TNamedEditor : public dsgn::TStringProperty {
public:
    using TStringProperty::TStringProperty;
};

// Registers a TNamedEditor for one property kind (pkString by default). A null Class means any
// class and an empty Name means any name; Editor becomes the name GetEditorName reports.
void Add(dsgn::TDesignRegistry& R, const vcl::TClassInfo* Class, const char* Name, const char* Editor,
         vcl::TPropKind Kind = vcl::pkString) {
    R.RegisterPropertyEditor({Kind}, Class, Name, Editor, dsgn::PropertyEditorOf<TNamedEditor>());
}

// Gives "none" when no registration matches.
String EditorFor(THost& Host, vcl::TComponent* Component, const String& PropName) {
    auto editor = Host.Editor(Component, PropName);
    return editor ? editor->GetEditorName() : String("none");
}

}  // namespace

class RegistryTest : public QObject {
    Q_OBJECT

private slots:
    // A nearer class beats a farther one and "any class"; a name beats "any name"; ties go to the
    // later registration, whatever the order of registering.
    void mostSpecificRegistrationWins() {
        // The cases below rely on TKX_DESCryptography descending from TKX_SymmCryptography, which
        // descends from TKX_Component.
        TKX_DESCryptography des(nullptr);
        const auto* component = &TKX_Component::StaticClassInfo();
        const auto* symm = &TKX_SymmCryptography::StaticClassInfo();
        {
            THost h;
            Add(h.Registry, symm, "", "symm-any");
            Add(h.Registry, component, "KeyHexStr", "component-named");
            Add(h.Registry, nullptr, "KeyHexStr", "anyclass-named");
            // Class nearness outranks the name: "symm-any" names no property but sits on the
            // nearest class, so it beats both named registrations.
            QCOMPARE(EditorFor(h, &des, "KeyHexStr"), String("symm-any"));
            Add(h.Registry, symm, "KeyHexStr", "symm-named");
            // On the same class, a registration naming the property beats one for any name.
            QCOMPARE(EditorFor(h, &des, "KeyHexStr"), String("symm-named"));
            Add(h.Registry, symm, "keyhexstr", "symm-named-later");
            // Names match without regard to case, so "keyhexstr" ties with "symm-named" and the
            // later registration wins.
            QCOMPARE(EditorFor(h, &des, "KeyHexStr"), String("symm-named-later"));
            // No registration names KeyText, so the any-name entry on the nearest class applies.
            QCOMPARE(EditorFor(h, &des, "KeyText"), String("symm-any"));
        }
        {
            THost h;
            Add(h.Registry, &TKX_RSACryptography::StaticClassInfo(), "KeyHexStr", "other-branch");
            Add(h.Registry, symm, "KeyHexStr", "wrong-kind", vcl::pkStrings);
            // A registration on a class outside DES's ancestry, and one for the pkStrings kind on
            // a string property, both fail to match.
            QCOMPARE(EditorFor(h, &des, "KeyHexStr"), String("none"));
        }
    }

    // The nearest class's component editor; nothing for classes outside every registration.
    void componentEditorByNearestClass() {
        THost h;
        // One factory serves both registrations; the name passed with each registration is what
        // GetEditorName returns.
        auto make = dsgn::ComponentEditorOf<dsgn::TComponentEditor>();
        h.Registry.RegisterComponentEditor(&TKX_SymmCryptography::StaticClassInfo(), "symm", make);
        h.Registry.RegisterComponentEditor(&TKX_Component::StaticClassInfo(), "component", make);
        TKX_DESCryptography des(nullptr);
        TKX_DigestSHA1 sha(nullptr);
        vcl::TComponent plain(nullptr);
        QCOMPARE(h.Registry.GetComponentEditor(&des)->GetEditorName(), String("symm"));
        QCOMPARE(h.Registry.GetComponentEditor(&sha)->GetEditorName(), String("component"));
        // A plain TComponent lies outside both registered classes, so no component editor is
        // returned.
        QVERIFY(!h.Registry.GetComponentEditor(&plain));
    }

    void paletteInOrder() {
        THost h;
        Register(h.Registry);
        QCOMPARE(h.Registry.GetPages(), std::vector<String>{"KXCrypto"});
        std::vector<String> names;
        for (const vcl::TClassInfo* cls : h.Registry.GetPageComponents("KXCrypto")) names.push_back(cls->Name);
        const std::vector<String> expected = {
            "TKX_DESCryptography", "TKX_RC2Cryptography",     "TKX_RC4Cryptography",  "TKX_RC5Cryptography",
            "TKX_BFCryptography",  "TKX_CASTCryptography",    "TKX_SkipJackCryptography",
            "TKX_IDEACryptography", "TKX_SaferCryptography",  "TKX_RSACryptography",  "TKX_RandomGenerator",
            "TKX_PrimeGenerator",  "TKX_DigestMDX",           "TKX_DigestSHA1",       "TKX_DigestRIPEMD160",
            "TKX_Base64Coding",    "TKX_X509Certificate",     "TKX_DigestSHA224",     "TKX_DigestSHA256",
            "TKX_DigestSHA384",    "TKX_DigestSHA512",
            "TKX_AESCryptography"};
        // The palette keeps registration order: 22 classes on a single page, with the SHA-2
        // digests and AES after the X.509 certificate.
        QCOMPARE(names, expected);
    }

    // Every row of the registration table, on each class it names and on descendants; properties
    // of the same classes that no row names have no editor.
    void registrationTable() {
        THost h;
        Register(h.Registry);
        TKX_DESCryptography des(nullptr);
        TKX_BFCryptography blowfish(nullptr);
        TKX_RSACryptography rsa(nullptr);
        TKX_X509Certificate cert(nullptr);
        TKX_DigestMDX mdx(nullptr);
        TKX_Base64Coding base64(nullptr);
        struct TRow {
            vcl::TComponent* Component;
            const char* Property;
            const char* Editor;
        };
        // Rows ending in "none" are properties of the same classes that no registration names.
        const TRow rows[] = {
            {&des, "About", "TKX_AboutProperty"},
            {&cert, "About", "TKX_AboutProperty"},
            {&base64, "About", "TKX_AboutProperty"},
            {&des, "KeyHexStr", "TKX_HexStrProperty"},
            {&blowfish, "InitVectorHexStr", "TKX_HexStrProperty"},
            {&rsa, "SignatureAlgorithm", "TKX_RSASignatureProperty"},
            {&rsa, "PublicKeyBitValue", "TKX_RSAKeyProperty"},
            {&rsa, "PrivateKeyBitValue", "TKX_RSAKeyProperty"},
            {&rsa, "KeyDHexStr", "TKX_HexStrProperty"},
            {&rsa, "KeyEHexStr", "TKX_HexStrProperty"},
            {&rsa, "KeyNPubHexStr", "TKX_HexStrProperty"},
            {&rsa, "KeyNPrivHexStr", "TKX_HexStrProperty"},
            {&rsa, "PrimePHexStr", "TKX_HexStrProperty"},
            {&rsa, "PrimeQHexStr", "TKX_HexStrProperty"},
            {&rsa, "SeedHexStr", "TKX_HexStrProperty"},
            {&des, "ObjectID", "TKX_OIDStrProperty"},
            {&rsa, "ObjectID", "TKX_OIDStrProperty"},
            {&mdx, "ObjectID", "TKX_OIDStrProperty"},
            {&cert, "ObjectID", "TKX_OIDStrProperty"},
            {&cert, "DERCode", "TKX_HexStrProperty"},
            {&cert, "PublicKeyBitValue", "TKX_X509PublicKeyProperty"},
            {&cert, "Issuer", "TKX_RDNListProperty"},
            {&cert, "Subject", "TKX_RDNListProperty"},
            {&cert, "SerialNumber", "TKX_HexStrProperty"},
            {&cert, "SignatureValue", "TKX_HexStrProperty"},
            {&cert, "NotValidBefore", "TKX_X509DateTimeProperty"},
            {&cert, "NotValidAfter", "TKX_X509DateTimeProperty"},
            {&cert, "PublicKeyAlgorithm", "TKX_OIDStrProperty"},
            {&cert, "Signature", "TKX_OIDStrProperty"},
            {&cert, "SignatureAlgorithm", "TKX_OIDStrProperty"},
            {&cert, "Extensions", "TKX_X509ExtProperty"},
            {&des, "KeyText", "none"},
            {&des, "CipherMode", "none"},
            {&rsa, "EncodingParam", "none"},
            {&rsa, "SigningDigestMap", "none"},
            {&cert, "PEMTitle", "none"},
            {&cert, "Version", "none"},
            {&mdx, "Version", "none"},
        };
        // On failure the message names the row as ClassName.Property.
        for (const TRow& row : rows)
            QVERIFY2(EditorFor(h, row.Component, row.Property) == row.Editor,
                     qPrintable(QString("%1.%2").arg(row.Component->ClassName().c_str(), row.Property)));
        // A digest and the certificate both get the About component editor.
        QCOMPARE(h.Registry.GetComponentEditor(&mdx)->GetEditorName(), String("TKX_AboutEditor"));
        QCOMPARE(h.Registry.GetComponentEditor(&cert)->GetEditorName(), String("TKX_AboutEditor"));
    }

    // What the inspector gets from each kind of editor.
    void attributesAndTextLimits() {
        THost h;
        Register(h.Registry);
        TKX_RSACryptography rsa(nullptr);
        TKX_X509Certificate cert(nullptr);
        struct TRow {
            vcl::TComponent* Component;
            const char* Property;
            dsgn::TPropertyAttributes Attributes;
            int Limit;
        };
        // About is a read-only dialog; hex-string and key editors allow unlimited text; ObjectID
        // has no dialog. The date limit of 13 fits "020304050607Z": twelve digits plus the Z.
        const TRow rows[] = {
            {&rsa, "About", dsgn::paDialog | dsgn::paReadOnly, dsgn::kDefaultEditLimit},
            {&rsa, "KeyDHexStr", dsgn::paDialog, dsgn::kUnlimitedEditLimit},
            {&rsa, "ObjectID", 0, dsgn::kDefaultEditLimit},
            {&rsa, "SignatureAlgorithm", dsgn::paDialog, dsgn::kUnlimitedEditLimit},
            {&rsa, "PublicKeyBitValue", dsgn::paDialog, dsgn::kUnlimitedEditLimit},
            {&cert, "PublicKeyBitValue", dsgn::paDialog, dsgn::kUnlimitedEditLimit},
            {&cert, "NotValidAfter", dsgn::paDialog, 13},
            {&cert, "Subject", dsgn::paDialog | dsgn::paNotEditableAsText, dsgn::kDefaultEditLimit},
            {&cert, "Extensions", dsgn::paDialog | dsgn::paNotEditableAsText, dsgn::kDefaultEditLimit},
        };
        for (const TRow& row : rows) {
            auto editor = h.Editor(row.Component, row.Property);
            QVERIFY2(editor->GetAttributes() == row.Attributes, row.Property);
            QVERIFY2(editor->GetEditLimit() == row.Limit, row.Property);
        }
        auto subject = h.Editor(&cert, "Subject");
        // Properties marked paNotEditableAsText show "(TStringList)" and refuse typed text with
        // EPropertyError.
        QCOMPARE(subject->GetValue(), String("(TStringList)"));
        QVERIFY_THROWS_EXCEPTION(vcl::EPropertyError, subject->SetValue("x"));
        auto serial = h.Editor(&cert, "SerialNumber");
        // The hex-string editor stores typed text without checking it, so text that is not hex
        // reaches the certificate unchanged.
        serial->SetValue("not hex at all");
        QCOMPARE(cert.GetSerialNumber(), String("not hex at all"));
        QCOMPARE(serial->GetValue(), String("not hex at all"));
        auto key = h.Editor(&rsa, "KeyDHexStr");
        QCOMPARE(key->GetComponent(0), static_cast<vcl::TComponent*>(&rsa));
        // The editor was opened on one component, so index 0 is rsa and index 1 raises EListError.
        QVERIFY_THROWS_EXCEPTION(vcl::EListError, key->GetComponent(1));
    }
};

QTEST_MAIN(RegistryTest)
#include "RegistryTest.moc"
