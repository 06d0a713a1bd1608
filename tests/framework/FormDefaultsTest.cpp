// Form files keep what a user set even where it equals no declared default: every published value
// of every component, once cleared to its empty or zero form, comes back from a write and a read.
#include <gtest/gtest.h>

#include <memory>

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
    "TKX_X509Certificate",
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

// Sets a plain value to its empty or zero form; false where the component refuses it.
bool Clear(vcl::TComponent* component, const vcl::TPropInfo& p) {
    try {
        if (p.Kind == vcl::pkString)
            p.SetStr(component, "");
        else if (p.Kind == vcl::pkStrings)
            dynamic_cast<vcl::TStrings*>(p.GetObject(component))->Clear();
        else
            p.SetOrd(component, 0);
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

String Value(vcl::TComponent* component, const vcl::TPropInfo& p) {
    switch (p.Kind) {
        case vcl::pkString:
            return p.GetStr(component);
        case vcl::pkStrings:
            return dynamic_cast<vcl::TStrings*>(p.GetObject(component))->GetText();
        default:
            return vcl::IntToStr(p.GetOrd(component));
    }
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
