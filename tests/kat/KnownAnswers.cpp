// Known answers for the whole kit from one program that needs nothing but the kit, so that it runs
// where the unit tests' libraries cannot be installed (the big-endian target, under qemu): every
// cipher in every block mode, every digest, Base64, hex and OID text, giant arithmetic and RSA with
// keys given as hex. Prints each failure and "N passed, N failed" last; exits non-zero on a failure.
//
// Where the values come from: digests, Base64 and the OID are published vectors (FIPS 180-4's
// examples, RFC 1319/1320/1321, the RIPEMD-160 page, RFC 4648, the PKCS #1 identifier); the giant
// results and the RSA key are Python's integers; the cipher outputs, the RSA signature and the RSA
// ciphertext were computed once by the kit on little-endian x86-64, where the unit tests hold every
// cipher in every mode to Crypto++ and RSA to OpenSSL.
#include <cctype>
#include <cstdio>
#include <memory>

#include "KXCryptoComp.h"
#include "KXGtMath.h"
#include "KXUtils.h"
#include "TypInfo.h"

using namespace kx;

namespace {

int Passed = 0, Failed = 0;

bool SameHex(const String& a, const String& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void Check(const String& name, const String& got, const String& want) {
    if (SameHex(got, want)) {
        ++Passed;
        return;
    }
    ++Failed;
    std::printf("FAIL %s\n  got  %s\n  want %s\n", name.c_str(), got.c_str(), want.c_str());
}

// Runs Body, counting an exception as a failure of Name.
template <class Body>
void Guard(const String& name, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        ++Failed;
        std::printf("FAIL %s: %s\n", name.c_str(), e.what());
    }
}

vcl::TComponent Owner(nullptr);

template <class T>
std::unique_ptr<T> Make(const String& className) {
    return std::unique_ptr<T>(dynamic_cast<T*>(vcl::FindClass(className).Create(&Owner)));
}

// ---- Ciphers ------------------------------------------------------------------------------------

const char kPlain[] = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";

struct TCipherCase {
    const char* className;
    const char* keyHex;
    const char* vectorHex;
    const char* ecb;
    const char* cbc;
    const char* cfb;
    const char* ofb;
};

const TCipherCase kCiphers[] = {
#include "KnownCiphers.inc"
};

void CheckCiphers() {
    const TCipherMode modes[] = {cmECB, cmCBC, cmCFB, cmOFB};
    const char* modeNames[] = {"ECB", "CBC", "CFB", "OFB"};
    for (const TCipherCase& c : kCiphers) {
        const char* answers[] = {c.ecb, c.cbc, c.cfb, c.ofb};
        for (int m = 0; m < 4; ++m) {
            const String name = String(c.className) + " " + c.keyHex + " " + modeNames[m];
            Guard(name, [&] {
                auto cipher = Make<TKX_SymmCryptography>(c.className);
                cipher->SetKeyHexStr(c.keyHex);
                cipher->SetInitVectorHexStr(c.vectorHex);
                cipher->SetCipherMode(modes[m]);
                cipher->SetCipherInPlace(true);  // the hex results are the buffers themselves
                Check(name, cipher->EncryptHexString(kPlain), answers[m]);
                Check(name + " back", cipher->DecryptHexString(answers[m]), kPlain);
            });
        }
    }
}

// ---- Digests ------------------------------------------------------------------------------------

void CheckDigests() {
    const String abc = "abc", two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const struct {
        const char* className;
        int version;  // MD2, MD4, MD5 for the MDX component
        const String& text;
        const char* digest;
    } cases[] = {
        {"TKX_DigestMDX", dgMD2, abc, "DA853B0D3F88D99B30283A69E6DED6BB"},
        {"TKX_DigestMDX", dgMD4, abc, "A448017AAF21D8525FC10AE87AA6729D"},
        {"TKX_DigestMDX", dgMD5, abc, "900150983CD24FB0D6963F7D28E17F72"},
        {"TKX_DigestSHA1", 0, abc, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"TKX_DigestSHA1", 0, two, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"TKX_DigestRIPEMD160", 0, abc, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {"TKX_DigestSHA224", 0, abc, "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
        {"TKX_DigestSHA256", 0, abc, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"TKX_DigestSHA256", 0, two, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {"TKX_DigestSHA384", 0, abc,
         "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
        {"TKX_DigestSHA512", 0, abc,
         "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD"
         "454D4423643CE80E2A9AC94FA54CA49F"},
    };
    for (const auto& c : cases) {
        const String name = String(c.className) + " " + std::to_string(c.version) + " of " + c.text;
        Guard(name, [&] {
            auto digest = Make<TKX_Digest>(c.className);
            if (auto* mdx = dynamic_cast<TKX_DigestMDX*>(digest.get())) mdx->SetVersion(TMDXVersion(c.version));
            Check(name, digest->CalcDigestOfString(c.text), c.digest);
        });
    }
}

// ---- Text conversions ---------------------------------------------------------------------------

void CheckTexts() {
    Guard("Base64", [] {
        auto coding = Make<TKX_Base64Coding>("TKX_Base64Coding");
        const struct {
            const char* text;
            const char* base64;
        } cases[] = {
            {"foobar", "Zm9vYmFy"},
            {"fooba", "Zm9vYmE="},
            {"The quick brown fox jumps over the lazy dog",
             "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw=="},
        };
        for (const auto& c : cases) {
            Check(String("Base64 of ") + c.text, coding->EncodeString(c.text), c.base64);
            Check(String("Base64 back to ") + c.text, coding->DecodeString(c.base64), c.text);
        }
    });
    Guard("hex", [] {
        const uint8_t bytes[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
        Check("hex", BytesToHexStr(bytes, 8), "0123456789ABCDEF");
        Check("hex reversed", BytesToHexStr(bytes, 8, true), "EFCDAB8967452301");
        uint8_t back[8];
        HexStrToBytes("EFCDAB8967452301", back, true);
        Check("hex back", BytesToHexStr(back, 8), "0123456789ABCDEF");
    });
    Guard("OID", [] {
        Check("OID to hex", OIDStrToHexStr("1.2.840.113549.1.1.5"), "2A864886F70D010105");
        const uint8_t der[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x05};
        Check("OID from bytes", BytesToOIDStr(der, sizeof der), "1.2.840.113549.1.1.5");
    });
}

// ---- Giant integers -----------------------------------------------------------------------------

#include "KnownGiants.inc"

String Hex(GiantInt g) {
    String out;
    GiantIntToHex(g, false, out);
    // Whole digits are written: the top one may bring leading zero bytes.
    const size_t first = out.find_first_not_of('0');
    return first == String::npos ? String("0") : out.substr(first);
}

// Result = op(a, b), with a and b read from hex.
template <class Op>
void CheckGiant(const String& name, const char* want, Op op) {
    Guard(name, [&] {
        GiantInt a = NewGiantInt(), b = NewGiantInt(), m = NewGiantInt();
        HexToGiantInt(kGiantA, a);
        HexToGiantInt(kGiantB, b);
        HexToGiantInt(kGiantM, m);
        Check(name, Hex(op(a, b, m)), want);
        FreeGiantInt(a), FreeGiantInt(b), FreeGiantInt(m);
    });
}

void CheckGiants() {
    CheckGiant("giant hex round trip", kGiantA, [](GiantInt a, GiantInt, GiantInt) { return a; });
    CheckGiant("giant a + b", kGiantSum, [](GiantInt a, GiantInt b, GiantInt) { return addg(a, b), b; });
    CheckGiant("giant a * b", kGiantProduct, [](GiantInt a, GiantInt b, GiantInt) { return mulg(a, b), b; });
    CheckGiant("giant a / b", kGiantQuotient, [](GiantInt a, GiantInt b, GiantInt) { return divg(b, a), a; });
    CheckGiant("giant a mod b", kGiantRemainder, [](GiantInt a, GiantInt b, GiantInt) { return modg(b, a), a; });
    CheckGiant("giant a ^ b mod m", kGiantPower,
               [](GiantInt a, GiantInt b, GiantInt m) { return powermodg(a, b, m), a; });
}

// ---- RSA ----------------------------------------------------------------------------------------

void CheckRSA() {
    Guard("RSA", [] {
        auto rsa = Make<TKX_RSACryptography>("TKX_RSACryptography");
        auto sha1 = Make<TKX_Digest>("TKX_DigestSHA1");
        rsa->SetCipherInPlace(true);
        sha1->SetName("SHA1");
        rsa->AssignPublicKey(kRSAModulus, "010001");
        rsa->AssignPrivateKey(kRSAModulus, kRSAPrivateExponent);
        String n, e;
        rsa->ExtractPublicKey(n, e);
        Check("RSA modulus back", n, String("00") + kRSAModulus);  // with the sign byte
        rsa->SetSigningDigest(sha1.get());
        Check("RSA signature", rsa->SignString("known answers"), kRSASignature);
        Check("RSA decryption", rsa->DecryptHexString(kRSACiphertext), kRSAPlainHex);
    });
}

}  // namespace

int main() {
    RegisterComponentClasses();
    Owner.SetName("Data1");
    CheckCiphers();
    CheckDigests();
    CheckTexts();
    CheckGiants();
    CheckRSA();
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
}
