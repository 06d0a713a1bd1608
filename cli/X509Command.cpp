// kx x509: a certificate's fields as the certificate component reads them, verification of its
// signature with its own key or an issuer's, and simple certificates made and signed from options.
#include <ctime>
#include <iostream>
#include <memory>

#include "CliError.h"
#include "Commands.h"
#include "DerFiles.h"
#include "Digests.h"
#include "FileIO.h"
#include "KXUtils.h"
#include "KXX509.h"
#include "NameText.h"
#include "ObjectIDs.h"
#include "RsaKeys.h"

namespace kxcli {

namespace {

using kx::TKX_X509Certificate;

// Filled by the x509 options and shared with the subcommand's callback; Serial is hex and Form is
// "pem" or "der".
struct TX509Options {
    std::string Input;
    bool New = false, Verify = false, AllowWeak = false, NoOut = false, Text = false, OIDs = false;
    std::string Key;
    std::vector<std::string> Subject, Issuer;
    std::string Serial = "01";
    std::string NotBefore;
    int Days = 365;
    std::string Algorithm = "sha1";  // as for kx sign
    std::string Form = "pem";
    std::string Output;
};

// Prints the title, then each line of the list indented by four spaces.
void PrintLines(const char* Title, vcl::TStrings* Lines) {
    std::cout << Title << ":\n";
    for (int32_t i = 0; i < Lines->GetCount(); ++i) std::cout << "    " << Lines->Get(i) << '\n';
}

// A name in one line as OpenSSL shows it, or with OIDs as the certificate's own lines.
void PrintName(const char* Title, const TKX_X509Certificate& Cert, vcl::TStrings* Names, bool OIDs) {
    // With --oids the name's lines are printed as they stand, without the one-line conversion.
    if (OIDs) return PrintLines(Title, Names);
    const std::string text = OneLineName(Cert, Names);
    // The space is added only before a non-empty name, so an empty name prints as "Subject:"
    // alone.
    std::cout << Title << ':' << (text.empty() ? "" : " ") << text << '\n';
}

void PrintCertificate(TKX_X509Certificate& Cert, bool OIDs) {
    std::cout << "Version: " << Cert.GetVersion() << "\nSerial number: " << Cert.GetSerialNumber()
              << "\nSignature: " << Cert.GetSignature() << '\n';
    PrintName("Issuer", Cert, Cert.GetIssuer(), OIDs);
    std::cout << "Not valid before: " << Cert.GetNotValidBefore() << "\nNot valid after: " << Cert.GetNotValidAfter()
              << '\n';
    PrintName("Subject", Cert, Cert.GetSubject(), OIDs);
    std::cout << "Public key algorithm: " << Cert.GetPublicKeyAlgorithm() << '\n';
    // Only an rsaEncryption key is split into modulus and exponent; an error in the split is
    // reported under the name "public key".
    if (Cert.GetPublicKeyAlgorithm() == kx::OIDRSAEncryption) {
        std::string modulus, exponent;
        OnFile("public key", [&] { kx::BitStrToRSAKey(Cert.GetPublicKeyBitValue(), modulus, exponent); });
        std::cout << "    modulus: " << modulus << "\n    exponent: " << exponent << '\n';
    } else {
        // Keys of any other algorithm are printed as their raw bit value.
        std::cout << "    key: " << Cert.GetPublicKeyBitValue() << '\n';
    }
    PrintLines("Extensions", Cert.GetExtensions());
    std::cout << "Signature algorithm: " << Cert.GetSignatureAlgorithm()
              << "\nSignature value: " << Cert.GetSignatureValue() << '\n';
}

// A UTCTime text, YYMMDDHHMMSSZ, Days from now.
std::string UTCTimeText(int Days) {
    // Days is counted in whole 86400-second days from the current time; for example, Days 365
    // gives the time one year of seconds ahead, and Days 0 gives now.
    std::time_t when = std::time(nullptr) + static_cast<std::time_t>(Days) * 86400;
    std::tm parts{};
    // gmtime_r gives UTC, which the trailing Z of the text requires.
    gmtime_r(&when, &parts);
    char text[16];
    // "%y" keeps two year digits, so the text is 13 characters and fits the 16-byte buffer with
    // its terminator.
    std::strftime(text, sizeof text, "%y%m%d%H%M%SZ", &parts);
    return text;
}

void SetNames(vcl::TStrings* Names, const std::string& Option, const std::vector<std::string>& Arguments) {
    // Each argument can yield several name lines (one per attribute), and all of them are added in
    // order.
    for (const std::string& argument : Arguments)
        for (const std::string& line : ParseNameArgument(Option, argument)) Names->Add(line);
}

void MakeCertificate(TKX_X509Certificate& Cert, const TX509Options& Options) {
    // The key is checked before anything else, so a missing --key fails before any file is read.
    if (Options.Key.empty()) throw CliError("", "--new needs the signing key (--key)");
    // PublicOnly is false because signing needs the private half, so a DER key file is read as a
    // key pair.
    std::unique_ptr<kx::TKX_RSACryptography> signer = LoadRsaKey(Options.Key, false);
    std::unique_ptr<kx::TKX_Digest> digest = MakeDigest(Options.Algorithm);
    // The digest must be linked to the signer before UpdateSignature uses it.
    LinkSigningDigest(*signer, digest.get());
    Cert.SetSerialNumber(Options.Serial);
    SetNames(Cert.GetSubject(), "--subject", Options.Subject);
    // With no --issuer the issuer copies the subject, which makes the certificate self-issued.
    if (Options.Issuer.empty())
        Cert.GetIssuer()->Assign(Cert.GetSubject());
    else
        SetNames(Cert.GetIssuer(), "--issuer", Options.Issuer);
    Cert.SetNotValidBefore(Options.NotBefore.empty() ? UTCTimeText(0) : Options.NotBefore);
    // The end of validity is counted from now, not from --not-before.
    Cert.SetNotValidAfter(UTCTimeText(Options.Days));
    // The helper is set only for the signing and cleared right after, because signer is destroyed
    // when this function returns.
    Cert.SetSigningHelper(signer.get());
    OnFile(Options.Key, [&] { Cert.UpdateSignature(); });
    Cert.SetSigningHelper(nullptr);
    // The title is what a later PEM write puts around the certificate.
    Cert.SetPEMTitle("CERTIFICATE");
}

// Against an issuer's key the certificate's rebuilt to-be-signed part is checked by that key's
// component, and the digest it found by the certificate's rule; without one, the certificate checks
// itself with its own key.
void VerifyCertificate(TKX_X509Certificate& Cert, const TX509Options& Options) {
    std::string digestOID;
    try {
        // With no --key the certificate checks its signature with the key it carries.
        if (Options.Key.empty()) {
            Cert.VerifySignature(digestOID);
        } else {
            // PublicOnly is true, so a DER issuer key file is read as a public key.
            std::unique_ptr<kx::TKX_RSACryptography> issuer = LoadRsaKey(Options.Key, true);
            kx::TDerNode tbs;
            // The to-be-signed part is rebuilt from the certificate's fields and turned from hex
            // into the raw bytes the signature covers.
            Cert.MakeTbsCertificate(&tbs);
            const std::string data = kx::HexStrToStr(tbs.GetDERCode());
            std::string digestHex;
            issuer->VerifySignature(data.data(), static_cast<uint32_t>(data.size()), Cert.GetSignatureValue(),
                                    digestOID, digestHex);
            // Hands the digest OID the issuer's component found to the certificate's own rule for
            // signature digests.
            Cert.AcceptSignatureDigest(issuer.get(), digestOID);
        }
    } catch (const CliError&) {
        // CliError is passed on unchanged so that file errors keep their own status and message.
        throw;
    } catch (const std::exception& e) {
        // Any other failure in verification becomes a mismatch, not an input error.
        throw CliError(Options.Input, std::string("verification failure: ") + e.what(), ExitMismatch);
    }
    // The strength check runs only after a verification has succeeded.
    RequireStrongDigest(Options.Input, digestOID, Options.AllowWeak);
    std::cout << "Signature OK\n";
}

void WriteCertificate(TKX_X509Certificate& Cert, const TX509Options& Options) {
    // An empty -o means standard output; this runs only for --new or when -o was given.
    OutputFile output(Options.Output.empty() ? "-" : Options.Output);
    OnFile(output.Name(), [&] {
        if (Options.Form == "der")
            Cert.SaveToDERFile(output.Path());
        else
            Cert.SaveToPEMFile(output.Path());
    });
    // The output is committed only after the save has succeeded.
    output.Commit();
}

int RunX509(const TX509Options& Options) {
    TKX_X509Certificate cert(nullptr);
    if (Options.New) {
        MakeCertificate(cert, Options);
    } else {
        // Without --new, a certificate must be given to read.
        if (Options.Input.empty()) throw CliError("", "give the certificate (--in) or --new");
        InputFile input(Options.Input);
        std::string title;
        std::string hex = LoadDerHex(input.Path(), input.Name(), title);
        OnFile(input.Name(), [&] { cert.SetDERCode(hex); });
        // A DER file has no title, so "CERTIFICATE" is used to give a later PEM write one.
        cert.SetPEMTitle(title.empty() ? "CERTIFICATE" : title);
    }
    // Reading shows the fields unless asked otherwise; making writes the certificate.
    if (Options.Text || (!Options.New && !Options.Verify && !Options.NoOut && Options.Output.empty()))
        PrintCertificate(cert, Options.OIDs);
    // Verification runs after any printing, so the fields still appear when it fails.
    if (Options.Verify) VerifyCertificate(cert, Options);
    // Writes only on --new or an explicit -o; for example, "--in a.pem -o b.der -f der" converts
    // the file without printing it.
    if (!Options.NoOut && (Options.New || !Options.Output.empty())) WriteCertificate(cert, Options);
    return 0;
}

}  // namespace

void AddX509Command(CLI::App& App, int& Status) {
    // The shared pointer keeps the options alive in the callback after this function returns.
    auto options = std::make_shared<TX509Options>();
    CLI::App* sub = App.add_subcommand("x509", "Show, verify, convert or make an X.509 certificate");
    sub->add_option("-i,--in", options->Input, "Certificate file (PEM or DER); - is standard input");
    sub->add_flag("--new", options->New, "Make a certificate from the options and sign it with --key");
    sub->add_flag("--verify", options->Verify, "Verify the signature with --key (public), else the certificate's own");
    sub->add_flag("--allow-weak", options->AllowWeak, "With --verify, accept a signature over md2, md4 or md5");
    sub->add_option("-k,--key", options->Key, "RSA key: the signer's key pair, or the issuer's key to verify with");
    // The option can be repeated, and each use adds one more argument to Subject.
    sub->add_option("--subject,--subj", options->Subject,
                    "Subject attribute TYPE=value (repeat for each; TYPE is CN, O, ... or a dotted OID), "
                    "or all of them as /TYPE=value/TYPE=value+TYPE=value");
    sub->add_option("--issuer", options->Issuer, "Issuer, as --subject (default: the subject)");
    sub->add_option("--serial", options->Serial, "Serial number as hex")->capture_default_str();
    sub->add_option("--not-before", options->NotBefore, "Start of validity, YYMMDDHHMMSSZ (default: now)");
    sub->add_option("--days", options->Days, "Days of validity")->capture_default_str();
    // Only the names DigestNames lists are accepted.
    sub->add_option("-a,--algorithm", options->Algorithm, "Digest of the signature")
        ->check(CLI::IsMember(DigestNames()))
        ->capture_default_str();
    sub->add_flag("-t,--text", options->Text, "Print the fields");
    sub->add_flag("--oids", options->OIDs, "Print names as the certificate's OID=value lines");
    sub->add_flag("-n,--noout", options->NoOut, "Write no certificate");
    sub->add_option("-f,--outform", options->Form, "Output format")
        ->check(CLI::IsMember({"pem", "der"}))
        ->capture_default_str();
    sub->add_option("-o,--out", options->Output, "Output file; - is standard output");
    sub->callback([options, &Status] { Status = RunX509(*options); });
}

}  // namespace kxcli
