// RSA key files: the key text file, the key-pair DER and PEM files and the single-key DER files.
// Any file either loads or raises a clear error; a key pair loaded is exported and imported again to
// the same numbers.
#include <cctype>
#include <memory>

#include "FuzzSupport.h"
#include "KXCryptoComp.h"

using namespace kx;
using kxfuzz::Require;

namespace {

enum TKeyFile : uint8_t { kfText, kfPairDER, kfPairPEM, kfPublicDER, kfPrivateDER, kfCount };

// A hex number as a value: upper case, without leading zeros.
String Normal(const String& Hex) {
    String out;
    for (char c : Hex) {
        if (out.empty() && c == '0') continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

void CheckPairRoundTrip(TKX_RSACryptography& Loaded) {
    static kxfuzz::ScratchFile exported("rsa-pair");
    try {
        Loaded.ExportKeyPairToDER(exported.Path());
    } catch (const ErrorCipher&) {
        return;  // no key pair, or moduli that differ
    }
    TKX_RSACryptography again(nullptr);
    again.ImportKeyPairFromDER(exported.Path());
    Require(Normal(again.GetKeyNPubHexStr()) == Normal(Loaded.GetKeyNPubHexStr()) &&
                Normal(again.GetKeyEHexStr()) == Normal(Loaded.GetKeyEHexStr()) &&
                Normal(again.GetKeyDHexStr()) == Normal(Loaded.GetKeyDHexStr()) &&
                Normal(again.GetPrimeP()) == Normal(Loaded.GetPrimeP()) &&
                Normal(again.GetPrimeQ()) == Normal(Loaded.GetPrimeQ()),
            "an exported key pair imports to the same numbers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    static kxfuzz::ScratchFile file("rsa-keys");
    const std::string& path = file.Write(Data + 1, Size - 1);
    TKX_RSACryptography rsa(nullptr);
    const auto kind = static_cast<TKeyFile>(Data[0] % kfCount);
    try {
        switch (kind) {
            case kfText:
                rsa.LoadKeysFromFile(path);
                break;
            case kfPairDER:
                rsa.ImportKeyPairFromDER(path);
                break;
            case kfPairPEM:
                rsa.ImportKeyPairFromPEM(path);
                break;
            case kfPublicDER:
                rsa.ImportPublicKey(path);
                break;
            case kfPrivateDER:
                rsa.ImportPrivateKey(path);
                break;
            case kfCount:
                break;
        }
        rsa.GetPublicKeyByteLen();
        rsa.GetPrivateKeyByteLen();
        String n, e;
        rsa.ExtractPublicKey(n, e);
        rsa.ExtractPrivateKey(n, e);
    } catch (const vcl::Exception&) {
        return 0;
    }
    if (kind == kfPairDER || kind == kfPairPEM) CheckPairRoundTrip(rsa);
    return 0;
}
