/*
 * Loads an RSA key file into a new RSA component and builds the subject public key structure from
 * a component's public key. A PEM title picks the import, and with no title the PublicOnly flag
 * chooses between public key and key pair. A "PUBLIC KEY" structure is first taken apart to reach
 * the bare RSAPublicKey bit string. A load that leaves the component unable to encrypt or decrypt
 * raises CliError.
 */
#include "RsaKeys.h"

#include "CliError.h"
#include "DerFiles.h"
#include "KXDER.h"
#include "ObjectIDs.h"

namespace kxcli {

namespace {

// The RSAPublicKey inside a subject public key structure: the BIT STRING after the algorithm.
std::string PublicKeyOfInfo(const std::string& InfoHex) {
    kx::TDerNode info;
    info.SetDERCode(InfoHex);
    // The structure must have exactly two children, with an algorithm child led by the
    // rsaEncryption OID; anything else is refused.
    if (info.GetChildCount() != 2 || info.GetChild(0)->GetChildCount() < 1 ||
        info.GetChild(0)->GetChild(0)->GetOIDVal() != kx::OIDRSAEncryption)
        throw kx::EASN1Error("not an RSA public key");
    return info.GetChild(1)->GetBitVal();
}

}  // namespace

std::unique_ptr<kx::TKX_RSACryptography> LoadRsaKey(const std::string& FileName, bool PublicOnly) {
    auto rsa = std::make_unique<kx::TKX_RSACryptography>(nullptr);
    OnFile(FileName, [&] {
        std::string title;
        std::string der = LoadDerHex(FileName, FileName, title);
        if (title.empty() && PublicOnly)
            rsa->ImportPublicKey(FileName);
        else if (title.empty())
            rsa->ImportKeyPairFromDER(FileName);
        else if (vcl::SameText(title, "RSA PUBLIC KEY"))
            rsa->SetPublicKeyBitValue(der);
        else if (vcl::SameText(title, "PUBLIC KEY"))
            rsa->SetPublicKeyBitValue(PublicKeyOfInfo(der));
        else
            rsa->ImportKeyPairFromPEM(FileName);  // raises the kit's message for any other title
    });
    // Neither ready state set means the file gave no usable key, so the caller never gets an empty
    // component.
    if (!rsa->IsReadyToEncrypt() && !rsa->IsReadyToDecrypt()) throw CliError(FileName, "holds no RSA key");
    return rsa;
}

std::string PublicKeyInfoHex(kx::TKX_RSACryptography& Rsa) {
    kx::TDerNode info;
    // Builds SEQUENCE { SEQUENCE { rsaEncryption, NULL }, BIT STRING key }, the shape
    // PublicKeyOfInfo takes apart.
    kx::TDerNode* algorithm = info.AddChild();
    algorithm->AddChild()->SetOIDVal(kx::OIDRSAEncryption);
    algorithm->AddChild()->SetTag(kx::DerTagNull);
    info.AddChild()->SetBitVal(Rsa.GetPublicKeyBitValue());
    return info.GetDERCode();
}

}  // namespace kxcli
