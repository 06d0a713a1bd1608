// kx sign / kx verify: PKCS #1 v1.5 signatures over a file with a chosen digest.
#include <iostream>
#include <memory>

#include "CliError.h"
#include "Commands.h"
#include "Digests.h"
#include "FileIO.h"
#include "Progress.h"
#include "RsaKeys.h"

namespace kxcli {

namespace {

struct TSignOptions {
    std::string Key;
    // SHA-1, the default since before the SHA-2 digests: scripts written for it keep getting the
    // signatures they got. MD5's collisions make it a poor default for anything signed, and
    // certificates signed over MD5 fail other tools' default security level.
    std::string Algorithm = "sha1";
    bool PublicIn = false, AllowWeak = false;
    std::string Signature;
    std::string Input = "-";
    std::string Output = "-";
};

int RunSign(const TSignOptions& Options) {
    std::unique_ptr<kx::TKX_RSACryptography> rsa = LoadRsaKey(Options.Key, false);
    std::unique_ptr<kx::TKX_Digest> digest = MakeDigest(Options.Algorithm);
    LinkSigningDigest(*rsa, digest.get());
    InputFile input(Options.Input);
    OutputFile output(Options.Output);
    {
        ProgressBar bar(*rsa, input.Name());
        OnFile(input.Name(), [&] { rsa->SignFile(input.Path()); });
    }
    // The component writes the signature number in as few octets as it needs; other tools want the
    // modulus's length exactly, which the leading zeros give without changing the number.
    std::string signature = StreamBytes(rsa->GetSignatureValue());
    const size_t length = static_cast<size_t>(rsa->GetPrivateKeyByteLen());
    if (signature.size() < length) signature.insert(0, length - signature.size(), '\0');
    output.Write(signature);
    output.Commit();
    return 0;
}

int RunVerify(const TSignOptions& Options) {
    std::unique_ptr<kx::TKX_RSACryptography> rsa = LoadRsaKey(Options.Key, Options.PublicIn);
    const std::string signature = ReadFileBytes(Options.Signature, Options.Signature);
    const size_t length = static_cast<size_t>(rsa->GetPublicKeyByteLen());
    // Shorter is the kit's own form of a small signature number; longer cannot come from this key.
    if (signature.empty() || signature.size() > length)
        throw CliError(Options.Signature, "signature of " + std::to_string(signature.size()) +
                                              " bytes: the key's signatures have " + std::to_string(length));
    InputFile input(Options.Input);
    ProgressBar bar(*rsa, input.Name());
    std::string digestOID, digestHex;
    try {
        rsa->VerifyFileSignature(input.Path(), signature.data(), static_cast<uint32_t>(signature.size()), digestOID,
                                 digestHex);
    } catch (const vcl::EStreamError& e) {
        throw CliError(input.Name(), e.what());
    } catch (const std::exception& e) {
        throw CliError(input.Name(), std::string("verification failure: ") + e.what(), ExitMismatch);
    }
    // The component accepts whatever digest the signature names; only the one asked for is a match.
    const std::string found = DigestName(digestOID);
    if (found != Options.Algorithm)
        throw CliError(input.Name(), "the signature is over " + found + ", not " + Options.Algorithm + " (-a)",
                       ExitMismatch);
    RequireStrongDigest(input.Name(), digestOID, Options.AllowWeak);
    std::cout << "Verified OK\n";
    return 0;
}

void AddKeyOptions(CLI::App* Sub, TSignOptions& Options, const char* DigestHelp) {
    Sub->add_option("-k,--inkey", Options.Key, "Key file (PEM or DER)")->required();
    Sub->add_option("input", Options.Input, "Signed data; - is standard input")->capture_default_str();
    Sub->add_option("-a,--algorithm", Options.Algorithm, DigestHelp)
        ->check(CLI::IsMember(DigestNames()))
        ->capture_default_str();
}

}  // namespace

void AddSignCommands(CLI::App& App, int& Status) {
    auto sign = std::make_shared<TSignOptions>();
    CLI::App* sub = App.add_subcommand("sign", "Sign a file (PKCS #1 v1.5) with an RSA private key");
    AddKeyOptions(sub, *sign, "Digest");
    sub->add_option("-o,--out", sign->Output, "Signature file; - is standard output")->capture_default_str();
    sub->callback([sign, &Status] { Status = RunSign(*sign); });

    auto verify = std::make_shared<TSignOptions>();
    sub = App.add_subcommand("verify", "Verify a PKCS #1 v1.5 signature over the digest -a names");
    AddKeyOptions(sub, *verify, "Digest the signature must be over; another one fails");
    sub->add_flag("--pubin", verify->PublicIn, "A DER key file holds a public key");
    sub->add_flag("--allow-weak", verify->AllowWeak, "Accept a signature over md2, md4 or md5");
    sub->add_option("-s,--signature", verify->Signature, "Signature file")->required();
    sub->callback([verify, &Status] { Status = RunVerify(*verify); });
}

}  // namespace kxcli
