// A DES round trip and a SHA-1 digest through the installed package; prints what it computed and
// exits non-zero on any mismatch.
#include <KXCryptoComp.h>
#include <KXUtils.h>

#include <cstdio>
#include <memory>

int main() {
    auto owner = std::make_unique<vcl::TComponent>(nullptr);
    auto* des = new kx::TKX_DESCryptography(owner.get());
    // The component's default mask is triple DES with three keys.
    des->SetKeyHexStr("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123");
    des->SetCipherMode(kx::cmCBC);
    const vcl::String message = "The quick brown fox jumps over the lazy dog";
    const vcl::String cipherHex = des->EncryptString(message);
    const vcl::String plain = kx::HexStrToStr(des->DecryptHexString(cipherHex)).substr(0, message.size());

    auto* sha1 = new kx::TKX_DigestSHA1(owner.get());
    const vcl::String digest = sha1->CalcDigestOfString("abc");

    std::printf("DES-CBC %s\nSHA-1(abc) %s\n", cipherHex.c_str(), digest.c_str());
    const bool ok = plain == message && digest == "A9993E364706816ABA3E25717850C26C9CD0D89D";
    return ok ? 0 : 1;
}
