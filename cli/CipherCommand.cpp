// kx enc / kx dec: any of the ten symmetric cipher components over a file, in any of the four modes,
// with the key and vector as hex, as text or from the kit's key file.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "AESCryptography.h"
#include "BFCryptography.h"
#include "CASTCryptography.h"
#include "CliError.h"
#include "Commands.h"
#include "DESCryptography.h"
#include "FileIO.h"
#include "IDEACryptography.h"
#include "Progress.h"
#include "RC2Cryptography.h"
#include "RC4Cryptography.h"
#include "RC5Cryptography.h"
#include "SaferCryptography.h"
#include "SkipJackCryptography.h"

namespace kxcli {

namespace {

using kx::TKX_SymmCryptography;

// The optional fields stay empty unless given on the command line, so later code tests their
// presence rather than a default value.
struct TCipherOptions {
    std::string Cipher;
    std::string Mode = "cbc";
    std::optional<std::string> KeyHex, KeyText, KeyFile, IVHex, IVText, SaveKey, DESMask;
    std::optional<uint32_t> GenerateKey, Stages, EffectiveBits;
    std::optional<int32_t> Rounds;
    bool SaferK128 = false;
    std::string Input = "-";
    std::string Output = "-";
};

// DES serves three names: single DES (one stage), triple DES (three) and multiple DES, whose stage
// count follows the key unless --stages gives it.
constexpr uint32_t StagesFromKey = 0;

// Create returns a new component that the caller owns; RunCipher holds it in a unique_ptr.
// DESStages is read only when the component is a DES one.
struct TCipherEntry {
    std::function<TKX_SymmCryptography*()> Create;
    uint32_t DESStages = 1;
};

// Built on the first call. AddCipherCommand lists its keys for the IsMember check, so RunCipher's
// at() only sees names that are present. The map orders them alphabetically.
const std::map<std::string, TCipherEntry>& Ciphers() {
    static const std::map<std::string, TCipherEntry> ciphers = {
        {"aes", {[] { return new kx::TKX_AESCryptography(nullptr); }}},
        {"des", {[] { return new kx::TKX_DESCryptography(nullptr); }, 1}},
        {"3des", {[] { return new kx::TKX_DESCryptography(nullptr); }, 3}},
        {"mdes", {[] { return new kx::TKX_DESCryptography(nullptr); }, StagesFromKey}},
        {"rc2", {[] { return new kx::TKX_RC2Cryptography(nullptr); }}},
        {"rc4", {[] { return new kx::TKX_RC4Cryptography(nullptr); }}},
        {"rc5", {[] { return new kx::TKX_RC5Cryptography(nullptr); }}},
        {"blowfish", {[] { return new kx::TKX_BFCryptography(nullptr); }}},
        {"cast", {[] { return new kx::TKX_CASTCryptography(nullptr); }}},
        {"idea", {[] { return new kx::TKX_IDEACryptography(nullptr); }}},
        {"safer", {[] { return new kx::TKX_SaferCryptography(nullptr); }}},
        {"skipjack", {[] { return new kx::TKX_SkipJackCryptography(nullptr); }}},
    };
    return ciphers;
}

// The keys match the IsMember list of --mode, so Modes.at gets only validated names.
const std::map<std::string, kx::TCipherMode> Modes = {
    {"ecb", kx::cmECB}, {"cbc", kx::cmCBC}, {"cfb", kx::cmCFB}, {"ofb", kx::cmOFB}};

// The stage count a DES key must match: the key's own length in whole 8-byte keys for multiple DES.
uint32_t DESStages(const TCipherOptions& Options, uint32_t EntryStages) {
    // des and 3des fix the count at 1 and 3; only mdes falls through to --stages or the key
    // length.
    if (EntryStages != StagesFromKey) return EntryStages;
    if (Options.Stages) return *Options.Stages;
    // Rounded up to whole 8-byte keys: a 48-character hex key is 24 bytes, (24+7)/8 = 3 stages; a
    // 20-byte text key gives (20+7)/8 = 3 too.
    if (Options.KeyHex) return static_cast<uint32_t>((Options.KeyHex->size() / 2 + 7) / 8);
    if (Options.KeyText) return static_cast<uint32_t>((Options.KeyText->size() + 7) / 8);
    return 3;  // the component's own default, for keys from a key file
}

// The settings that belong to one cipher, made before the key so that it is validated and expanded
// with them.
void ApplyCipherSettings(TKX_SymmCryptography& Cipher, const TCipherOptions& Options, uint32_t EntryStages) {
    // Each dynamic_cast yields null for other cipher types, so each block applies only to its own
    // cipher.
    if (auto* des = dynamic_cast<kx::TKX_DESCryptography*>(&Cipher)) {
        des->SetCipherQuant(DESStages(Options, EntryStages));
        if (Options.DESMask) des->SetCipherMaskText(*Options.DESMask);
    }
    if (auto* rc2 = dynamic_cast<kx::TKX_RC2Cryptography*>(&Cipher); rc2 && Options.EffectiveBits)
        rc2->SetEffectiveBits(*Options.EffectiveBits);
    if (auto* rc5 = dynamic_cast<kx::TKX_RC5Cryptography*>(&Cipher); rc5 && Options.Rounds)
        rc5->SetNumRounds(*Options.Rounds);
    if (auto* safer = dynamic_cast<kx::TKX_SaferCryptography*>(&Cipher)) {
        if (Options.Rounds) safer->SetNumRounds(*Options.Rounds);
        // Always set, so leaving out --safer-k selects SK-128 rather than the component's previous
        // setting.
        safer->SetUseSaferSK(!Options.SaferK128);
    }
}

// Sources are applied in order: key file, generated key, then -K or -k, then the vector. An
// explicit key or vector therefore comes after what a key file or --genkey set.
void ApplyKeys(TKX_SymmCryptography& Cipher, const TCipherOptions& Options) {
    if (Options.KeyFile) OnFile(*Options.KeyFile, [&] { Cipher.LoadKeysFromFile(*Options.KeyFile); });
    if (Options.GenerateKey) OnFile("key", [&] { Cipher.GenerateKeys(*Options.GenerateKey); });
    OnFile("key", [&] {
        if (Options.KeyHex) Cipher.SetUserKeyHexStr(*Options.KeyHex);
        if (Options.KeyText) Cipher.SetUserKeyText(*Options.KeyText);
    });
    OnFile("iv", [&] {
        if (Options.IVHex) Cipher.SetInitVectorHexStr(*Options.IVHex);
        if (Options.IVText) Cipher.SetInitVectorText(*Options.IVText);
    });
    // A single check after all sources, so any one of them is enough and none at all is an error.
    if (!Cipher.IsReadyToEncrypt()) throw CliError("key", "no key: give -K, -k, --keyfile or --genkey");
}

// RunCipher calls this after ApplyKeys, so a key made by --genkey is the one written.
void SaveKeys(TKX_SymmCryptography& Cipher, const std::string& FileName) {
    OutputFile keys(FileName, TOutputKind::KitWhole);
    OnFile(keys.Name(), [&] { Cipher.SaveKeysToFile(keys.Path()); });
    keys.Commit();
}

int RunCipher(const TCipherOptions& Options, bool Encrypting) {
    const TCipherEntry& entry = Ciphers().at(Options.Cipher);
    std::unique_ptr<TKX_SymmCryptography> cipher(entry.Create());
    // Mode and cipher settings come before the keys, as ApplyCipherSettings requires.
    cipher->SetCipherMode(Modes.at(Options.Mode));
    ApplyCipherSettings(*cipher, Options, entry.DESStages);
    ApplyKeys(*cipher, Options);
    if (Options.SaveKey) SaveKeys(*cipher, *Options.SaveKey);

    InputFile input(Options.Input);
    // ECB and CBC leave a last partial block as it was, which would put plaintext into a ciphertext
    // file or pass a truncated ciphertext as decrypted: refuse it (RC4 keeps ECB but ciphers any length).
    const long long size = input.Size();
    // This takes ECB and CBC to be the modes ordered at or below cmCBC. For example, a 100-byte
    // file under AES in CBC leaves 100 % 16 = 4 bytes over and is refused, while the same file in
    // CFB passes.
    const bool wholeBlocks = cipher->GetCipherMode() <= kx::cmCBC && Options.Cipher != "rc4";
    if (wholeBlocks && size % cipher->GetBlockByteLen() != 0)
        throw CliError(input.Name(), std::to_string(size) + " bytes is not a whole number of " +
                                         std::to_string(cipher->GetBlockByteLen()) + "-byte blocks (" +
                                         (Encrypting ? "pad it, or use CFB or OFB" : "truncated ciphertext?") + ")");
    // Reached only after the size check, so a refused input never gets as far as opening the
    // output.
    OutputFile output(Options.Output, TOutputKind::KitWhole);
    ProgressBar bar(*cipher, input.Name());
    OnFile(input.Name(), [&] {
        if (Encrypting)
            cipher->EncryptFile(input.Path(), output.Path());
        else
            cipher->DecryptFile(input.Path(), output.Path());
    });
    // Committed only once the file operation has returned; a CliError thrown before this point
    // skips the commit.
    output.Commit();
    return 0;
}

void AddCipherCommand(CLI::App& App, int& Status, const std::string& Name, bool Encrypting) {
    // Held in a shared_ptr because CLI11 writes parsed values into these fields after this
    // function returns. The callback's copy keeps them alive.
    auto options = std::make_shared<TCipherOptions>();
    CLI::App* sub = App.add_subcommand(Name, Encrypting ? "Encrypt a file with a symmetric cipher"
                                                        : "Decrypt a file with a symmetric cipher");
    std::vector<std::string> names;
    for (const auto& [cipherName, entry] : Ciphers()) names.push_back(cipherName);
    sub->add_option("-c,--cipher", options->Cipher, "Cipher (aes: AES-128, 192 or 256 by a key of 16, 24 or 32 bytes)")
        ->required()
        ->check(CLI::IsMember(names));
    sub->add_option("-m,--mode", options->Mode, "Block mode (cfb and ofb feed back a whole block)")
        ->check(CLI::IsMember({"ecb", "cbc", "cfb", "ofb"}))
        ->capture_default_str();
    auto* keyHex = sub->add_option("-K,--key", options->KeyHex, "Key as hex");
    // -k excludes -K and --genkey excludes both, but --keyfile excludes neither, so a key file
    // with -K ends with the -K key.
    auto* keyText = sub->add_option("-k,--key-text", options->KeyText, "Key as text (its bytes)")->excludes(keyHex);
    sub->add_option("--keyfile", options->KeyFile, "The kit's key file (key= and iv= lines)");
    sub->add_option("-g,--genkey", options->GenerateKey, "Generate a random key of this many bytes and a vector")
        ->excludes(keyHex)
        ->excludes(keyText);
    sub->add_option("--save-key", options->SaveKey, "Write the key and vector in use to a key file");
    auto* ivHex =
        sub->add_option("-i,--iv", options->IVHex, "Initialisation vector as hex (one block: 8 bytes, 16 for aes)");
    sub->add_option("--iv-text", options->IVText, "Initialisation vector as text")->excludes(ivHex);
    // Limits the stage count to 1 through 32 before it reaches SetCipherQuant.
    sub->add_option("--stages", options->Stages, "mdes: number of DES stages (default: key bytes / 8)")
        ->check(CLI::Range(1, 32));
    sub->add_option("--mask", options->DESMask, "mdes: stage directions, one E or D a stage (default EDE...)");
    sub->add_option("--effective-bits", options->EffectiveBits, "rc2: effective key bits");
    sub->add_option("--rounds", options->Rounds, "rc5, safer: number of rounds");
    sub->add_flag("--safer-k", options->SaferK128, "safer: the K-128 key schedule instead of SK-128");
    sub->add_option("-o,--out", options->Output, "Output file; - is standard output")->capture_default_str();
    sub->add_option("input", options->Input, "Input file; - is standard input")->capture_default_str();
    // Status is captured by reference and written when the subcommand runs, so the caller's int
    // must outlive parsing.
    sub->callback([options, &Status, Encrypting] { Status = RunCipher(*options, Encrypting); });
}

}  // namespace

void AddCipherCommands(CLI::App& App, int& Status) {
    // Both commands take the same options; only the direction passed to RunCipher differs.
    AddCipherCommand(App, Status, "enc", true);
    AddCipherCommand(App, Status, "dec", false);
}

}  // namespace kxcli
