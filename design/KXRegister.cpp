/*
 * Registers the kit with the design registry in one pass. It adds the component classes on
 * sPalettePage, puts the About component editor on the base component class, and gives each edited
 * property an editor keyed by property type, class and name. RegisterEditor turns a list of names
 * into one registration per name, so each class and editor pair appears once. The same name may
 * appear under different classes: "SignatureAlgorithm" and "PublicKeyBitValue" are registered on
 * both the RSA and the certificate class, each with its own editor.
 */
#include "KXRegister.h"

#include "KXCryptoComp.h"
#include "KXPropAbout.h"
#include "KXPropDateTime.h"
#include "KXPropHexStr.h"
#include "KXPropRDN.h"
#include "KXPropRSAKey.h"
#include "KXPropRSASign.h"
#include "KXPropX509Ext.h"
#include "KXX509.h"

namespace kx {

namespace {

using dsgn::PropertyEditorOf;

// Registers editor E for each named property of type Type in class C and its descendants.
template <class E>
void RegisterEditor(dsgn::TDesignRegistry& Designer, const dsgn::TPropertyType& Type, const vcl::TClassInfo& Class,
                    std::initializer_list<const char*> Names, const char* EditorName) {
    // One registration per name; an empty list registers nothing.
    for (const char* name : Names)
        Designer.RegisterPropertyEditor(Type, &Class, name, EditorName, PropertyEditorOf<E>());
}

}  // namespace

void Register(dsgn::TDesignRegistry& Designer) {
    Designer.RegisterComponents(
        sPalettePage,
        {&TKX_DESCryptography::StaticClassInfo(), &TKX_RC2Cryptography::StaticClassInfo(),
         &TKX_RC4Cryptography::StaticClassInfo(), &TKX_RC5Cryptography::StaticClassInfo(),
         &TKX_BFCryptography::StaticClassInfo(), &TKX_CASTCryptography::StaticClassInfo(),
         &TKX_SkipJackCryptography::StaticClassInfo(), &TKX_IDEACryptography::StaticClassInfo(),
         &TKX_SaferCryptography::StaticClassInfo(), &TKX_RSACryptography::StaticClassInfo(),
         &TKX_RandomGenerator::StaticClassInfo(), &TKX_PrimeGenerator::StaticClassInfo(),
         &TKX_DigestMDX::StaticClassInfo(), &TKX_DigestSHA1::StaticClassInfo(),
         &TKX_DigestRIPEMD160::StaticClassInfo(), &TKX_Base64Coding::StaticClassInfo(),
         &TKX_X509Certificate::StaticClassInfo(), &TKX_DigestSHA224::StaticClassInfo(),
         &TKX_DigestSHA256::StaticClassInfo(), &TKX_DigestSHA384::StaticClassInfo(),
         &TKX_DigestSHA512::StaticClassInfo(), &TKX_AESCryptography::StaticClassInfo()});

    // Keyed on TKX_Component, so the About box serves as the component editor of the classes
    // derived from it.
    Designer.RegisterComponentEditor(&TKX_Component::StaticClassInfo(), "TKX_AboutEditor",
                                     dsgn::ComponentEditorOf<TKX_AboutEditor>());

    // Two type keys: single string properties and string-list properties; the latter serve Issuer,
    // Subject and Extensions.
    const dsgn::TPropertyType str{vcl::pkString};
    const dsgn::TPropertyType list{vcl::pkStrings};
    // Keyed by type alone, with no class and an empty name, so the About editor serves a
    // TKX_AboutInfo sub-object property in any class.
    Designer.RegisterPropertyEditor({vcl::pkSubObject, &TKX_AboutInfo::StaticClassInfo()}, nullptr, "",
                                    "TKX_AboutProperty", PropertyEditorOf<TKX_AboutProperty>());
    const auto& symm = TKX_SymmCryptography::StaticClassInfo();
    const auto& rsa = TKX_RSACryptography::StaticClassInfo();
    const auto& cert = TKX_X509Certificate::StaticClassInfo();
    // Registered on TKX_SymmCryptography, so the classes derived from it share one registration of
    // these two names.
    RegisterEditor<TKX_HexStrProperty>(Designer, str, symm, {"KeyHexStr", "InitVectorHexStr"}, "TKX_HexStrProperty");
    // On the RSA class, SignatureAlgorithm gets the dialog editor; the certificate's property of
    // the same name (line below) keeps the plain identifier editor.
    RegisterEditor<TKX_RSASignatureProperty>(Designer, str, rsa, {"SignatureAlgorithm"}, "TKX_RSASignatureProperty");
    // The two key bit values get their own editor; the RSA hex strings that follow all use the
    // plain hex editor.
    RegisterEditor<TKX_RSAKeyProperty>(Designer, str, rsa, {"PublicKeyBitValue", "PrivateKeyBitValue"},
                                       "TKX_RSAKeyProperty");
    RegisterEditor<TKX_HexStrProperty>(
        Designer, str, rsa,
        {"KeyDHexStr", "KeyEHexStr", "KeyNPubHexStr", "KeyNPrivHexStr", "PrimePHexStr", "PrimeQHexStr", "SeedHexStr"},
        "TKX_HexStrProperty");
    // ObjectID is registered on the base component class, so it applies to every kit class with
    // such a property.
    RegisterEditor<TKX_OIDStrProperty>(Designer, str, TKX_Component::StaticClassInfo(), {"ObjectID"},
                                       "TKX_OIDStrProperty");
    RegisterEditor<TKX_HexStrProperty>(Designer, str, TKX_DERComponent::StaticClassInfo(), {"DERCode"},
                                       "TKX_HexStrProperty");
    // The certificate's PublicKeyBitValue is told apart from the RSA one above by its class.
    RegisterEditor<TKX_X509PublicKeyProperty>(Designer, str, cert, {"PublicKeyBitValue"}, "TKX_X509PublicKeyProperty");
    RegisterEditor<TKX_RDNListProperty>(Designer, list, cert, {"Issuer", "Subject"}, "TKX_RDNListProperty");
    RegisterEditor<TKX_HexStrProperty>(Designer, str, cert, {"SerialNumber", "SignatureValue"}, "TKX_HexStrProperty");
    RegisterEditor<TKX_X509DateTimeProperty>(Designer, str, cert, {"NotValidBefore", "NotValidAfter"},
                                             "TKX_X509DateTimeProperty");
    RegisterEditor<TKX_OIDStrProperty>(Designer, str, cert, {"PublicKeyAlgorithm", "Signature", "SignatureAlgorithm"},
                                       "TKX_OIDStrProperty");
    // Extensions is a string-list property, so it is keyed with the list type, like Issuer and
    // Subject.
    RegisterEditor<TKX_X509ExtProperty>(Designer, list, cert, {"Extensions"}, "TKX_X509ExtProperty");
}

}  // namespace kx
