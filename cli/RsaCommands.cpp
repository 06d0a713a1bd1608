// kx genrsa, kx rsa and kx rsautl: RSA keys and the RSA component's encryption schemes.
#include <iostream>
#include <map>
#include <memory>

#include "CliError.h"
#include "Commands.h"
#include "Digests.h"
#include "FileIO.h"
#include "KXDER.h"
#include "RsaKeys.h"

namespace kxcli {

namespace {

// Defaults: a 2048-bit key with exponent 65537, written to standard output.
struct TGenRsaOptions {
    int Bits = 2048;
    int Exponent = 65537;
    std::string Output = "-";
};

// Example: 2048 bits passes and becomes 256 bytes for GenerateKeys; 96 is the smallest size
// accepted (12 bytes); 100 fails because it is not a multiple of 8.
int RunGenRsa(const TGenRsaOptions& Options) {
    // The component sizes keys in bytes; its schemes need at least 12, its limit is 512.
    if (Options.Bits % 8 != 0 || Options.Bits < 96 || Options.Bits > 4096)
        throw CliError("", "key size " + std::to_string(Options.Bits) + ": must be a multiple of 8 from 96 to 4096");
    // KitWhole: ExportKeyPairToPEM writes the target path itself, or the spool for "-".
    OutputFile output(Options.Output, TOutputKind::KitWhole);
    kx::TKX_RSACryptography rsa(nullptr);
    kx::TKX_PrimeGenerator primes(nullptr);
    // The component only borrows the generator through a pointer; both live until the end of the
    // function.
    rsa.SetPrimeGenerator(&primes);
    rsa.SetSmallPublicExp(Options.Exponent);
    OnFile(output.Name(), [&] {
        rsa.GenerateKeys(static_cast<uint32_t>(Options.Bits / 8));
        rsa.ExportKeyPairToPEM(output.Path());
    });
    // When generation or export throws, this line is never reached, so the output is never
    // committed.
    output.Commit();
    return 0;
}

struct TRsaOptions {
    std::string Key;
    bool PublicIn = false, PublicOut = false, Text = false, NoOut = false;
    std::string Form = "pem";
    std::string Output = "-";
};

// When the public modulus is empty, the private modulus is printed in its place; empty numbers are
// skipped, so a public key prints only its modulus and exponent.
void PrintKey(kx::TKX_RSACryptography& Rsa) {
    const std::pair<const char*, std::string> numbers[] = {
        {"modulus", Rsa.GetKeyNPubHexStr().empty() ? Rsa.GetKeyNPrivHexStr() : Rsa.GetKeyNPubHexStr()},
        {"publicExponent", Rsa.GetKeyEHexStr()},
        {"privateExponent", Rsa.GetKeyDHexStr()},
        {"prime1", Rsa.GetPrimeP()},
        {"prime2", Rsa.GetPrimeQ()},
    };
    // The bit count comes from the larger byte length, e.g. 256 bytes prints "2048-bit". It
    // measures the field, not the highest set bit.
    const int bytes = std::max(Rsa.GetPublicKeyByteLen(), Rsa.GetPrivateKeyByteLen());
    std::cout << "RSA key, " << bytes * 8 << "-bit modulus field\n";
    for (const auto& [name, hex] : numbers)
        if (!hex.empty()) std::cout << name << ": " << hex << '\n';
}

void WriteKey(kx::TKX_RSACryptography& Rsa, const TRsaOptions& Options) {
    // A public key holds no secret, so it takes the ordinary atomic path; a key pair goes to the
    // kit's saver with the target itself.
    OutputFile output(Options.Output, Options.PublicOut ? TOutputKind::Ordinary : TOutputKind::KitWhole);
    OnFile(output.Name(), [&] {
        if (Options.PublicOut && Options.Form == "der")
            Rsa.ExportPublicKey(output.Path());
        else if (Options.PublicOut)
            kx::SaveDERToPEMFile(output.Path(), "PUBLIC KEY", PublicKeyInfoHex(Rsa));
        else if (Options.Form == "der")
            Rsa.ExportKeyPairToDER(output.Path());
        else
            Rsa.ExportKeyPairToPEM(output.Path());
    });
    output.Commit();
}

int RunRsa(const TRsaOptions& Options) {
    std::unique_ptr<kx::TKX_RSACryptography> rsa = LoadRsaKey(Options.Key, Options.PublicIn);
    if (Options.Text) PrintKey(*rsa);
    // The test comes after PrintKey, so --text still prints a public key before this error. It
    // also applies with --noout: a public-only key needs --pubout even when nothing is written.
    if (!Options.PublicOut && !rsa->IsReadyToDecrypt())
        throw CliError(Options.Key, "holds a public key only: add --pubout");
    if (!Options.NoOut) WriteKey(*rsa, Options);
    return 0;
}

struct TRsautlOptions {
    bool Encrypt = false, Decrypt = false, PublicIn = false;
    std::string Key;
    std::string Scheme = "pkcs1";
    // The default is used for OAEP's label hash and MGF1.
    std::string Digest = "sha1";  // OAEP's, as other tools default
    std::string Input = "-";
    std::string Output = "-";
};

int RunRsautl(const TRsautlOptions& Options) {
    // Giving both flags fails just as giving neither does.
    if (Options.Encrypt == Options.Decrypt) throw CliError("", "give one of -e (encrypt) and -d (decrypt)");
    std::unique_ptr<kx::TKX_RSACryptography> rsa = LoadRsaKey(Options.Key, Options.PublicIn);
    // The keys match the CLI::IsMember check on --scheme, so at() finds every value that reaches
    // it.
    static const std::map<std::string, kx::TRSAEncryptionScheme> schemes = {
        {"pkcs1", kx::esPkcs1}, {"oaep", kx::esOaep}, {"raw", kx::esPlain}};
    rsa->SetEncryptionScheme(schemes.at(Options.Scheme));
    // The digest is made and linked for every scheme. The component keeps only the raw pointer, so
    // oaepDigest must outlive the EncryptFile or DecryptFile call.
    std::unique_ptr<kx::TKX_Digest> oaepDigest = MakeDigest(Options.Digest);  // MGF1 and the label hash
    rsa->SetEncryptingDigest(oaepDigest.get());
    InputFile input(Options.Input);
    OutputFile output(Options.Output);
    // Any failure inside the kit call, including one while writing, is reported against the
    // input's name.
    OnFile(input.Name(), [&] {
        if (Options.Encrypt)
            rsa->EncryptFile(input.Path(), output.Path());
        else
            rsa->DecryptFile(input.Path(), output.Path());
    });
    // The output appears only after the whole transform has succeeded.
    output.Commit();
    return 0;
}

void AddGenRsa(CLI::App& App, int& Status) {
    auto options = std::make_shared<TGenRsaOptions>();
    CLI::App* sub = App.add_subcommand("genrsa", "Generate an RSA key pair (PEM \"RSA PRIVATE KEY\")");
    // The help text gives 0 as a request for a random prime exponent, which is passed on to
    // SetSmallPublicExp unchanged.
    sub->add_option("-e,--exponent", options->Exponent, "Public exponent (0: a random prime of the key size)")
        ->capture_default_str();
    sub->add_option("-o,--out", options->Output, "Output file; - is standard output")->capture_default_str();
    // The key size is a positional argument, as in "kx genrsa 3072".
    sub->add_option("bits", options->Bits, "Key size in bits")->capture_default_str();
    sub->callback([options, &Status] { Status = RunGenRsa(*options); });
}

void AddRsa(CLI::App& App, int& Status) {
    auto options = std::make_shared<TRsaOptions>();
    CLI::App* sub = App.add_subcommand("rsa", "Show an RSA key, convert it between DER and PEM, take its public part");
    sub->add_option("-i,--in", options->Key, "Key file (PEM or DER)")->required();
    // The flag goes to LoadRsaKey, which decides how a DER key is read.
    sub->add_flag("--pubin", options->PublicIn, "A DER input file holds a public key");
    sub->add_flag("--pubout", options->PublicOut, "Write the public key only");
    sub->add_option("-f,--outform", options->Form, "Output format")
        ->check(CLI::IsMember({"pem", "der"}))
        ->capture_default_str();
    sub->add_flag("-t,--text", options->Text, "Print the key's numbers (hex)");
    // Combined with --text, this only prints the key.
    sub->add_flag("-n,--noout", options->NoOut, "Write no key");
    sub->add_option("-o,--out", options->Output, "Output file; - is standard output")->capture_default_str();
    sub->callback([options, &Status] { Status = RunRsa(*options); });
}

void AddRsautl(CLI::App& App, int& Status) {
    auto options = std::make_shared<TRsautlOptions>();
    CLI::App* sub = App.add_subcommand("rsautl", "RSA encryption with the public key, decryption with the private");
    sub->add_flag("-e,--encrypt", options->Encrypt, "Encrypt");
    sub->add_flag("-d,--decrypt", options->Decrypt, "Decrypt");
    sub->add_option("-k,--inkey", options->Key, "Key file (PEM or DER)")->required();
    sub->add_flag("--pubin", options->PublicIn, "A DER key file holds a public key");
    sub->add_option("-s,--scheme", options->Scheme, "pkcs1 (v1.5), oaep or raw")
        ->check(CLI::IsMember({"pkcs1", "oaep", "raw"}))
        ->capture_default_str();
    // This option is read for every scheme, but only OAEP uses the digest.
    sub->add_option("-a,--algorithm", options->Digest, "oaep: digest of the label and of MGF1")
        ->check(CLI::IsMember(DigestNames()))
        ->capture_default_str();
    sub->add_option("-o,--out", options->Output, "Output file; - is standard output")->capture_default_str();
    sub->add_option("input", options->Input, "Input file; - is standard input")->capture_default_str();
    sub->callback([options, &Status] { Status = RunRsautl(*options); });
}

}  // namespace

// All three subcommands write their exit status into the same Status.
void AddRsaCommands(CLI::App& App, int& Status) {
    AddGenRsa(App, Status);
    AddRsa(App, Status);
    AddRsautl(App, Status);
}

}  // namespace kxcli
