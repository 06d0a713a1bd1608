// Form files keep what a user set even where it equals no declared default: every published value
// of every component, once cleared to its empty or zero form, comes back from a write and a read, and
// so does every choice listed for the values whose default is not empty or zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "FormFiles.h"
#include "KXCryptoComp.h"
#include "TypInfo.h"

using namespace kx;

namespace {

const char* const kComponentClasses[] = {
    "TKX_DESCryptography", "TKX_RC2Cryptography", "TKX_RC4Cryptography", "TKX_RC5Cryptography",
    "TKX_BFCryptography", "TKX_CASTCryptography", "TKX_IDEACryptography", "TKX_SaferCryptography",
    "TKX_SkipJackCryptography", "TKX_DigestMDX", "TKX_DigestSHA1", "TKX_DigestRIPEMD160",
    "TKX_Base64Coding", "TKX_RSACryptography", "TKX_RandomGenerator", "TKX_PrimeGenerator",
    "TKX_X509Certificate", "TKX_DigestSHA224", "TKX_DigestSHA256", "TKX_DigestSHA384", "TKX_DigestSHA512",
    "TKX_AESCryptography",
};

// The values a form file holds as text: numbers, switches, enumerations, strings and lists.
bool IsPlainValue(const vcl::TPropInfo& p) {
    switch (p.Kind) {
        case vcl::pkInteger:
        case vcl::pkCardinal:
        case vcl::pkBoolean:
        case vcl::pkEnumeration:
            return bool(p.SetOrd);
        case vcl::pkString:
            return bool(p.SetStr);
        case vcl::pkStrings:
            return true;
        default:
            return false;
    }
}

bool IsOrdinal(const vcl::TPropInfo& p) { return p.GetOrd != nullptr; }

// Sets a plain value from its text: a list's lines joined by CR LF, a switch or an enumeration by
// name or number, a number in decimal. Raises what the component raises for a value it refuses.
void SetValue(vcl::TObject* instance, const vcl::TPropInfo& p, const String& text) {
    if (p.Kind == vcl::pkString) {
        p.SetStr(instance, text);
    } else if (p.Kind == vcl::pkStrings) {
        dynamic_cast<vcl::TStrings*>(p.GetObject(instance))->SetText(text);
    } else {
        const int named = vcl::GetEnumValue(p, text);
        p.SetOrd(instance, named >= 0 ? named : vcl::StrToInt64(text));
    }
}

// Sets a plain value to its empty or zero form; false where the component refuses it.
bool Clear(vcl::TComponent* component, const vcl::TPropInfo& p) {
    try {
        SetValue(component, p, IsOrdinal(p) ? "0" : "");
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

String Value(vcl::TObject* component, const vcl::TPropInfo& p) {
    switch (p.Kind) {
        case vcl::pkString:
            return p.GetStr(component);
        case vcl::pkStrings:
            return dynamic_cast<vcl::TStrings*>(p.GetObject(component))->GetText();
        default:
            return vcl::IntToStr(p.GetOrd(component));
    }
}

// The values a user may choose for each published value whose default is not empty or zero, and for
// every enumeration and switch, the empty and zero ones among them. An entry holds for its class and
// every class derived from it; a list's lines are joined by CR LF. Where a value only makes sense
// together with another property, Companion is set to the same value first.
struct TChoices {
    const char* ClassName;
    const char* Property;
    std::vector<String> Values;
    const char* Companion = nullptr;
};

const String kOldSigningMap =
    "1.2.840.113549.2.2=1.2.840.113549.1.1.2\r\n1.2.840.113549.2.4=1.2.840.113549.1.1.3\r\n"
    "1.2.840.113549.2.5=1.2.840.113549.1.1.4\r\n1.2.840.113549.2.7=1.2.840.113549.1.1.5";
const String kDefaultSigningMap = kOldSigningMap +
    "\r\n1.3.14.3.2.26=1.2.840.113549.1.1.5\r\n"
    "2.16.840.1.101.3.4.2.4=1.2.840.113549.1.1.14\r\n2.16.840.1.101.3.4.2.1=1.2.840.113549.1.1.11\r\n"
    "2.16.840.1.101.3.4.2.2=1.2.840.113549.1.1.12\r\n2.16.840.1.101.3.4.2.3=1.2.840.113549.1.1.13";

const TChoices kChoices[] = {
    {"TKX_Component", "ObjectID", {"", "1.2.840.113549.1.1.1", "1.2.840.113549.2.2", "1.2.840.113549.2.7", "1.3.14.3.2.26",
                                   "2.16.840.1.101.3.4.2.1", "2.16.840.1.101.3.4.2.3", "1.2.3.4"}},
    {"TKX_Cryptography", "CipherInPlace", {"False", "True"}},
    {"TKX_SymmCryptography", "CipherMode", {"cmECB", "cmCBC", "cmCFB", "cmOFB"}},
    {"TKX_DESCryptography", "CipherMask", {"0", "1", "5", "7", "4294967295"}},
    {"TKX_DESCryptography", "CipherMaskText", {"", "D", "EDE", "DDD", "EEEE"}},
    {"TKX_DESCryptography", "CipherQuant", {"0", "1", "2", "3", "32", "33"}},
    {"TKX_RC2Cryptography", "EffectiveBits", {"0", "39", "40", "64", "128", "1024"}},
    {"TKX_RC5Cryptography", "NumRounds", {"0", "11", "12", "16", "31", "32"}},
    {"TKX_SaferCryptography", "NumRounds", {"0", "5", "6", "8", "13", "14"}},
    {"TKX_SaferCryptography", "UseSaferSK", {"False", "True"}},
    {"TKX_Coding", "CodeInPlace", {"False", "True"}},
    {"TKX_DigestMDX", "Version", {"dgMD2", "dgMD4", "dgMD5"}},
    {"TKX_AsymCryptography", "SignatureAlgorithm", {"", "1.2.840.113549.1.1.4", "1.2.840.113549.1.1.5", "1.2.840.113549.1.1.11"}},
    {"TKX_AsymCryptography", "SigningDigestMap",
     {"", "1.2.840.113549.2.5=1.2.840.113549.1.1.4", kOldSigningMap, kDefaultSigningMap,
      "1.3.14.3.2.26=1.2.840.113549.1.1.5\r\n1.2.840.113549.2.5=1.2.840.113549.1.1.4"}},
    {"TKX_RSACryptography", "EncryptionScheme", {"esPkcs1", "esOaep", "esPlain"}},
    {"TKX_RSACryptography", "SmallPublicExp", {"0", "3", "65537", "-1"}},
    {"TKX_DERComponent", "PEMTitle", {"", "CERTIFICATE", "X509 CERTIFICATE"}},
    // Not written as themselves: DERCode carries them.
    {"TKX_X509Certificate", "Version", {"0", "1", "2", "3"}},
    {"TKX_X509Certificate", "PublicKeyAlgorithm", {"", "1.2.840.113549.1.1.1", "1.2.840.10040.4.1"}},
    // A certificate whose inner and outer algorithms differ is refused when read.
    {"TKX_X509Certificate", "Signature", {"", "1.2.840.113549.1.1.4", "1.2.840.113549.1.1.5"}, "SignatureAlgorithm"},
    {"TKX_X509Certificate", "SignatureAlgorithm", {"", "1.2.840.113549.1.1.4", "1.2.840.113549.1.1.5"}, "Signature"},
};

// Published values with a default that no form holds as such: the About texts are the kit's own and
// never written, and a certificate's DERCode is the whole of its fields, chosen above.
const char* const kNeverChosen[] = {
    "About.Title", "About.CompanyName", "About.ProductName", "About.Version", "About.Period", "About.URL",
    "About.EMail", "DERCode",
};

// By name: the abstract frames are not in the class registry.
bool DerivesFrom(const vcl::TClassInfo& info, const char* className) {
    for (const vcl::TClassInfo* c = &info; c != nullptr; c = c->Parent)
        if (c->Name == className) return true;
    return false;
}

bool HasChoices(const vcl::TClassInfo& info, const String& path) {
    for (const TChoices& c : kChoices)
        if (c.Property == path && DerivesFrom(info, c.ClassName)) return true;
    return std::find(std::begin(kNeverChosen), std::end(kNeverChosen), path) != std::end(kNeverChosen);
}

// Calls Visit(path, instance, property) for every plain value of Instance and of its sub-objects.
template <class F>
void ForEachPlainValue(vcl::TObject* instance, const String& prefix, F&& visit) {
    for (const vcl::TPropInfo* p : instance->ClassInfo().AllProperties()) {
        if (p->Kind == vcl::pkSubObject) {
            if (vcl::TObject* sub = p->GetObject(instance)) ForEachPlainValue(sub, prefix + p->Name + ".", visit);
        } else if (IsPlainValue(*p)) {
            visit(prefix + p->Name, instance, *p);
        }
    }
}

bool IsEmptyOrZero(vcl::TObject* instance, const vcl::TPropInfo& p) {
    const String value = Value(instance, p);
    return value.empty() || (IsOrdinal(p) && value == "0");
}

// The root's copy of the component after a write and a read.
std::unique_ptr<vcl::TComponent> RoundTrip(vcl::TComponent* root) {
    auto copy = std::make_unique<vcl::TComponent>(nullptr);
    vcl::ReadComponentText(vcl::WriteComponentText(root), copy.get(), nullptr);
    return copy;
}

}  // namespace

TEST(FormDefaults, EveryClearedValueSurvivesAWriteAndARead) {
    RegisterComponentClasses();
    int checked = 0;
    for (const char* className : kComponentClasses) {
        const vcl::TClassInfo& info = vcl::FindClass(className);
        for (const vcl::TPropInfo* p : info.AllProperties()) {
            if (p->Name == "Name" || !IsPlainValue(*p)) continue;  // the object line carries the name
            vcl::TComponent root(nullptr);
            root.SetName("Root");
            vcl::TComponent* component = info.Create(&root);
            component->SetName("C1");
            if (!p->IsStored(component)) continue;  // held in another property, as the certificate's fields
            const String before = Value(component, *p);
            if (!Clear(component, *p)) continue;
            const String cleared = Value(component, *p);
            if (cleared == before) continue;  // already empty: nothing a default could hide

            auto copy = RoundTrip(&root);
            vcl::TComponent* read = copy->FindComponent("C1");
            ASSERT_NE(read, nullptr) << className;
            EXPECT_EQ(Value(read, *p), cleared) << className << "." << p->Name;
            ++checked;
        }
    }
    EXPECT_GE(checked, 10);  // the lists, identifiers and numbers with non-zero defaults were reached
}

TEST(FormDefaults, AClearedSigningMapStaysEmpty) {
    RegisterComponentClasses();
    // The form the fuzzer found: the RSA component's digest map cleared to an empty list.
    const String form =
        "object RSA1: TKX_RSACryptography\r\n"
        "  ObjectID = '1.2.840.113549.1.1.1'\r\n"
        "  SigningDigestMap = (\r\n"
        "    )\r\n"
        "  EncryptionScheme = esOaep\r\n"
        "end\r\n";
    std::unique_ptr<vcl::TComponent> rsa(vcl::ReadComponentText(form, nullptr, nullptr));
    const String written = vcl::WriteComponentText(rsa.get());
    std::unique_ptr<vcl::TComponent> again(vcl::ReadComponentText(written, nullptr, nullptr));
    auto* copy = dynamic_cast<TKX_RSACryptography*>(again.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSigningDigestMap()->GetCount(), 0) << written;
    EXPECT_EQ(vcl::WriteComponentText(copy), written);
}

// A form holds the whole map whenever the component has one, so a map stored before the SHA-2
// signature algorithms joined the default reads back as it was, and signs as it did; only a form
// without the map takes the new default.
TEST(FormDefaults, AStoredSigningMapReadsAsItWasWritten) {
    RegisterComponentClasses();
    const String head = "object RSA1: TKX_RSACryptography\r\n  ObjectID = '1.2.840.113549.1.1.1'\r\n";
    const String oldMap =
        "  SigningDigestMap = (\r\n"
        "    '1.2.840.113549.2.2=1.2.840.113549.1.1.2'\r\n"
        "    '1.2.840.113549.2.4=1.2.840.113549.1.1.3'\r\n"
        "    '1.2.840.113549.2.5=1.2.840.113549.1.1.4'\r\n"
        "    '1.2.840.113549.2.7=1.2.840.113549.1.1.5')\r\n";
    const struct {
        String form;
        String map;
    } cases[] = {
        {head + oldMap + "end\r\n", kOldSigningMap + "\r\n"},
        {head + "end\r\n", kDefaultSigningMap + "\r\n"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<vcl::TComponent> read(vcl::ReadComponentText(c.form, nullptr, nullptr));
        auto* rsa = dynamic_cast<TKX_RSACryptography*>(read.get());
        ASSERT_NE(rsa, nullptr);
        EXPECT_EQ(rsa->GetSigningDigestMap()->GetText(), c.map);
        EXPECT_EQ(rsa->GetSignatureByDigestOID("2.16.840.1.101.3.4.2.1").empty(), c.map == kOldSigningMap + "\r\n");
    }
}

TEST(FormDefaults, EveryValueWithADefaultHasItsChoices) {
    RegisterComponentClasses();
    for (const char* className : kComponentClasses) {
        const vcl::TClassInfo& info = vcl::FindClass(className);
        std::unique_ptr<vcl::TComponent> fresh(info.Create(nullptr));
        ForEachPlainValue(fresh.get(), "", [&](const String& path, vcl::TObject* instance, const vcl::TPropInfo& p) {
            if (path == "Name" || IsEmptyOrZero(instance, p)) return;
            EXPECT_TRUE(HasChoices(info, path))
                << className << "." << path << " starts as '" << Value(instance, p) << "' and has no choices";
        });
    }
}

TEST(FormDefaults, EveryChoiceSurvivesAWriteAndARead) {
    RegisterComponentClasses();
    int checked = 0;
    for (const char* className : kComponentClasses) {
        const vcl::TClassInfo& info = vcl::FindClass(className);
        for (const TChoices& choices : kChoices) {
            if (!DerivesFrom(info, choices.ClassName)) continue;
            const vcl::TPropInfo* p = info.FindProperty(choices.Property);
            ASSERT_NE(p, nullptr) << className << "." << choices.Property;
            for (const String& choice : choices.Values) {
                SCOPED_TRACE(String(className) + "." + choices.Property + " = '" + choice + "'");
                vcl::TComponent root(nullptr);
                root.SetName("Root");
                vcl::TComponent* component = info.Create(&root);
                component->SetName("C1");
                if (choices.Companion != nullptr) SetValue(component, *info.FindProperty(choices.Companion), choice);
                SetValue(component, *p, choice);
                const String written = vcl::WriteComponentText(&root);

                auto copy = RoundTrip(&root);
                vcl::TComponent* read = copy->FindComponent("C1");
                ASSERT_NE(read, nullptr) << written;
                EXPECT_EQ(Value(read, *p), Value(component, *p)) << written;
                EXPECT_EQ(vcl::WriteComponentText(copy.get()), written);
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 100);  // every class reached its inherited choices as well as its own
}
