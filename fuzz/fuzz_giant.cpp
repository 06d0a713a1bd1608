// Giant integers from hex text (HexToGiantInt) and the arithmetic on the decoded operands, compared
// with GMP. The input is a flags octet, then up to three hex texts separated by ",": a, b and a
// modulus m. Text that is not hex raises the conversion error; results that do not fit raise
// EGiantIntError; everything else must equal GMP's answer.
#include <gmp.h>

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "KXGtMath.h"

using namespace kx;
using kxfuzz::Require;

namespace {

// Operands the record holds with room for every result below.
constexpr int32_t MaxOperandDigits = 256;
// Modular powers cost exponent bits times modulus size squared: keep one input fast.
constexpr int32_t MaxPowerDigits = 32;

struct Giant {
    Giant() : g(NewGiantInt()) {}
    ~Giant() { FreeGiantInt(g); }
    Giant(const Giant&) = delete;
    Giant& operator=(const Giant&) = delete;
    GiantInt g;
};

struct Mpz {
    Mpz() { mpz_init(v); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    mpz_t v;
};

void ToMpz(GiantInt G, mpz_t Out) {
    const int32_t used = G->sign < 0 ? -G->sign : G->sign;
    mpz_import(Out, static_cast<size_t>(used), -1, sizeof(uint32_t), 0, 0, G->digits);
    if (G->sign < 0) mpz_neg(Out, Out);
}

// The result is in normal form and equals Expected.
void RequireEqual(GiantInt G, const mpz_t Expected, const char* What) {
    const int32_t used = G->sign < 0 ? -G->sign : G->sign;
    Require(used <= 1024 && (used == 0 || G->digits[used - 1] != 0), "results are in normal form");
    Mpz got;
    ToMpz(G, got.v);
    if (mpz_cmp(got.v, Expected) != 0) {
        gmp_fprintf(stderr, "%s: kit %Zx, GMP %Zx\n", What, got.v, Expected);
        Require(false, What);
    }
}

int32_t Digits(GiantInt G) { return G->sign < 0 ? -G->sign : G->sign; }

// a op b with b receiving the result, as the kit's functions do.
template <class KitOp, class GmpOp>
void Compare(GiantInt A, GiantInt B, KitOp Kit, GmpOp Gmp, const char* What) {
    Giant result;
    gtog(B, result.g);
    Mpz a, b, expected;
    ToMpz(A, a.v);
    ToMpz(B, b.v);
    Gmp(expected.v, a.v, b.v);
    Kit(A, result.g);
    RequireEqual(result.g, expected.v, What);
    RequireEqual(A, a.v, "an input operand is left as it was");
}

void CheckHex(GiantInt G) {
    String hex;
    GiantIntToHex(G, false, hex);
    if (G->sign <= 0) {
        Require(hex.empty(), "zero and negative giants give no hex");
        return;
    }
    Giant back;
    HexToGiantInt(hex, back.g);
    Require(compg(back.g, G) == 0, "hex text survives a giant and back");
}

void Arithmetic(GiantInt A, GiantInt B, GiantInt M) {
    Compare(A, B, addg, mpz_add, "addg");
    Compare(A, B, [](GiantInt a, GiantInt b) { subg(a, b); }, [](mpz_t r, const mpz_t a, const mpz_t b) { mpz_sub(r, b, a); },
            "subg");
    Compare(A, B, mulg, mpz_mul, "mulg");
    {
        Mpz a, b;
        ToMpz(A, a.v);
        ToMpz(B, b.v);
        const int c = mpz_cmp(a.v, b.v);
        const int k = compg(A, B);
        Require((c > 0) == (k > 0) && (c < 0) == (k < 0), "compg orders as GMP");
        Require(bitlen(A) == (mpz_sgn(a.v) ? static_cast<int32_t>(mpz_sizeinbase(a.v, 2)) : 0), "bitlen");
    }
    if (signg(A) > 0) {
        Compare(A, B, divg, [](mpz_t r, const mpz_t a, const mpz_t b) { mpz_tdiv_q(r, b, a); }, "divg");
        Compare(A, B, modg, [](mpz_t r, const mpz_t a, const mpz_t b) { mpz_tdiv_r(r, b, a); }, "modg");
    }
    // gcd(0, 0) is 1 in the kit.
    if (signg(A) >= 0 && signg(B) >= 0 && !(iszero(A) && iszero(B)))
        Compare(A, B, gcdg, [](mpz_t r, const mpz_t a, const mpz_t b) { mpz_gcd(r, a, b); }, "gcdg");
    if (signg(B) > 0 && signg(A) > 0 && !isone(A)) {
        Giant x;
        gtog(B, x.g);
        Mpz a, b, expected;
        ToMpz(A, a.v);
        ToMpz(B, b.v);
        const bool exists = mpz_invert(expected.v, b.v, a.v) != 0;
        Require(invmodg(A, x.g) == exists, "invmodg finds an inverse exactly when GMP does");
        if (exists) RequireEqual(x.g, expected.v, "invmodg");
    }
    if (signg(M) > 0 && signg(A) >= 0 && signg(B) >= 0 && Digits(M) <= MaxPowerDigits &&
        Digits(B) <= MaxPowerDigits && Digits(A) <= MaxPowerDigits) {
        // powermodg(x, n, g): x := x^n mod g
        Giant x;
        gtog(A, x.g);
        Mpz a, b, m, expected;
        ToMpz(A, a.v);
        ToMpz(B, b.v);
        ToMpz(M, m.v);
        mpz_powm(expected.v, a.v, b.v, m.v);
        if (iszero(B)) mpz_set_ui(expected.v, 1);  // a zero exponent leaves 1, even modulo 1
        powermodg(x.g, B, M);
        RequireEqual(x.g, expected.v, "powermodg");
    }
    const int32_t shift = static_cast<int32_t>(Digits(B) ? B->digits[0] % 200 : 0);
    {
        Giant x;
        gtog(A, x.g);
        Mpz a, expected;
        ToMpz(A, a.v);
        mpz_tdiv_q_2exp(expected.v, a.v, static_cast<mp_bitcnt_t>(shift));
        shrg(shift, x.g);
        RequireEqual(x.g, expected.v, "shrg");
        gtog(A, x.g);
        mpz_mul_2exp(expected.v, a.v, static_cast<mp_bitcnt_t>(shift));
        shlg(shift, x.g);
        RequireEqual(x.g, expected.v, "shlg");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    const uint8_t flags = Data[0];
    const std::string text = kxfuzz::AsString(Data + 1, Size - 1);
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3 && start <= text.size(); ++i) {
        const size_t comma = i < 2 ? text.find(',', start) : std::string::npos;
        parts[i] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    Giant a, b, m;
    try {
        HexToGiantInt(parts[0], a.g);
        HexToGiantInt(parts[1], b.g);
        HexToGiantInt(parts[2], m.g);
    } catch (const vcl::Exception&) {
        // Not hex, or too long for the record.
        return 0;
    }
    CheckHex(a.g);
    CheckHex(b.g);
    if (Digits(a.g) > MaxOperandDigits || Digits(b.g) > MaxOperandDigits) return 0;
    if (flags & 1) negg(a.g);
    if (flags & 2) negg(b.g);
    Arithmetic(a.g, b.g, m.g);
    return 0;
}
