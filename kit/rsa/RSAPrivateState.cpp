#include "RSAPrivateState.h"

#include <algorithm>
#include <array>
#include <bit>

#include "ConstantTime.h"
#include "GiantPublicInverse.h"
#include "GiantSecret.h"
#include "GiantSecretPowers.h"
#include "SecureRandom.h"

namespace kx {

using giant::MontgomeryMaxLimbs;
using giant::TMontgomeryProducts;
using giant::TVectorMontgomery;
namespace secret = giant::secret;

namespace {

// Limbs of scratch: enough for any value of the 64-bit or the vector products.
using TLimbs = std::array<uint64_t, secret::MaxLimbs>;

// Scratch limbs that held a secret, wiped when dropped.
struct TScratch : TLimbs {
    TScratch() : TLimbs{} {}
    ~TScratch() { vcl::SecureWipe(data(), sizeof(TLimbs)); }
};

// Fermat's test to the first eight prime bases, in constant time: all ones when a^(p-1) = 1 mod p
// for each base a that p does not divide. A composite that passes is a pseudoprime to all of them;
// the square-free ones (Carmichael numbers) still give right halves, since x^(d mod (p-1)) = x^d
// modulo each of their primes.
uint64_t FermatTest(TMontgomeryProducts& P, const uint64_t* pLess1, int32_t lp) {
    uint64_t passed = ~uint64_t(0);
    TScratch x, unit;
    const uint64_t one[1] = {1};
    P.to_montgomery(one, 1, unit.data());
    for (const uint64_t base : {2, 3, 5, 7, 11, 13, 17, 19}) {
        const uint64_t a[1] = {base};
        P.to_montgomery(a, 1, x.data());
        const uint64_t divides = secret::is_zero(x.data(), lp);
        giant::power_secret(P, x.data(), pLess1, lp, 64 * lp);
        passed &= divides | secret::equal(x.data(), unit.data(), lp);
    }
    return passed;
}

// g > 0, from the sign field alone: the digit count, negated for a negative number, which is public
// where the digits are not.
bool Positive(GiantInt g) { return g->sign > 0; }

// exponent := d mod (p-1), or p-1 when that is 0: with d > 0 both give x^d mod p for every x,
// also for x divisible by p, where an exponent 0 would give 1 in place of 0.
void HalfExponent(const uint64_t* d, int32_t ld, const uint64_t* pLess1, int32_t lp, uint64_t* exponent) {
    secret::reduce(d, ld, pLess1, lp, exponent);
    ct::copy_if(secret::is_zero(exponent, lp), exponent, pLess1, lp);
}

}  // namespace

// ---- The private modulus ------------------------------------------------------------------------

struct TRSAPrivateModulus::TNumbers {
    TNumbers(const uint64_t* n, int32_t limbs) : limbs(limbs), products(n, limbs) {}
    ~TNumbers() { vcl::SecureWipe(d.data(), sizeof d); }
    int32_t limbs, bits = 0;
    TLimbs d{};
    TMontgomeryProducts products;  // n's, which is public
    std::unique_ptr<TVectorMontgomery> vector;
};

TRSAPrivateModulus::TRSAPrivateModulus() = default;
TRSAPrivateModulus::~TRSAPrivateModulus() = default;

void TRSAPrivateModulus::Reset() { F.reset(); }

bool TRSAPrivateModulus::Prepare(GiantInt n, GiantInt d) {
    if (F) return true;
    const int32_t limbs = secret::limbs_for_digits(giant::used(n));
    if (!isodd(n) || isone(n) || limbs > MontgomeryMaxLimbs || d->sign < 0 ||
        secret::limbs_for_digits(giant::used(d)) > limbs)
        return false;
    TLimbs modulus{};
    secret::from_giant(n, modulus.data(), limbs);
    auto numbers = std::make_unique<TNumbers>(modulus.data(), limbs);
    secret::from_giant(d, numbers->d.data(), limbs);
    numbers->bits = bitlen(n);
    if (TVectorMontgomery::suits(numbers->bits))
        numbers->vector = std::make_unique<TVectorMontgomery>(modulus.data(), limbs, numbers->bits);
    F = std::move(numbers);
    return true;
}

int32_t TRSAPrivateModulus::Limbs() const { return F->limbs; }

TMontgomeryProducts& TRSAPrivateModulus::Products() { return F->products; }

void TRSAPrivateModulus::PowerSecret(uint64_t* x) {
    TScratch form;
    const auto power = [&](auto& products) {
        products.to_montgomery(x, F->limbs, form.data());
        giant::power_secret(products, form.data(), F->d.data(), F->limbs, F->bits);
        products.from_montgomery(form.data(), x, F->limbs);
    };
    if (F->vector)
        power(*F->vector);
    else
        power(F->products);
}

void TRSAPrivateModulus::PowerPublic(uint64_t* x, GiantInt e) {
    TScratch form;
    F->products.to_montgomery(x, F->limbs, form.data());
    giant::power_public(F->products, form.data(), e);
    F->products.from_montgomery(form.data(), x, F->limbs);
}

void TRSAPrivateModulus::MultiplyByForm(uint64_t* x, const uint64_t* y) {
    uint64_t* r = x;
    F->products.multiply(x, y, r);
}

// ---- The key by halves --------------------------------------------------------------------------

struct TRSAKeyHalves::TNumbers {
    TNumbers(const uint64_t* p, int32_t lp, const uint64_t* q, int32_t lq)
        : lp(lp), lq(lq), P(p, lp), Q(q, lq) {
        std::copy(p, p + lp, this->p.begin());
        std::copy(q, q + lq, this->q.begin());
    }
    ~TNumbers() {
        for (TLimbs* limbs : {&p, &q, &dp, &dq, &qInverse}) vcl::SecureWipe(limbs->data(), sizeof(TLimbs));
        vcl::SecureWipe(&P, sizeof P);
        vcl::SecureWipe(&Q, sizeof Q);
        if (VP) vcl::SecureWipe(VP.get(), sizeof(TVectorMontgomery));
        if (VQ) vcl::SecureWipe(VQ.get(), sizeof(TVectorMontgomery));
    }
    int32_t lp, lq, ln = 0;
    int32_t bits = 0;  // a public bound on the bits of p and q: their digit counts times 32
    TLimbs p{}, q{}, dp{}, dq{}, qInverse{};
    TMontgomeryProducts P, Q;
    std::unique_ptr<TVectorMontgomery> VP, VQ;  // where the processor pairs their products
};

TRSAKeyHalves::TRSAKeyHalves() = default;
TRSAKeyHalves::~TRSAKeyHalves() = default;

void TRSAKeyHalves::Reset() {
    FState = TState::Unknown;
    F.reset();
}

bool TRSAKeyHalves::Prepare(TRSAPrivateModulus& Modulus, GiantInt n, GiantInt d, GiantInt p, GiantInt q) {
    if (FState != TState::Unknown) return FState == TState::Usable;
    FState = TState::Unusable;
    // Digit counts are public; values are not, so everything below is worked out in full and only
    // the verdict is made public.
    if (!Positive(d) || !Positive(p) || !Positive(q) || !Modulus.Prepare(n, d)) return false;
    const int32_t lp = secret::limbs_for_digits(giant::used(p)), lq = secret::limbs_for_digits(giant::used(q));
    const int32_t ln = Modulus.Limbs();
    if (lp > MontgomeryMaxLimbs || lq > MontgomeryMaxLimbs || lp > ln || lq > ln) return false;
    TScratch pl, ql, nl, product, pLess1, qLess1, dl, qModP;
    secret::from_giant(p, pl.data(), lp);
    secret::from_giant(q, ql.data(), lq);
    secret::from_giant(n, nl.data(), ln);
    secret::from_giant(d, dl.data(), ln);
    auto numbers = std::make_unique<TNumbers>(pl.data(), lp, ql.data(), lq);
    numbers->ln = ln;
    numbers->bits = 32 * std::max(giant::used(p), giant::used(q));

    const int32_t wide = std::max(lp, lq);
    uint64_t usable = ct::mask_from_bit(pl[0] & ql[0] & 1);  // both odd
    usable &= ~secret::equal_small(pl.data(), lp, 1) & ~secret::equal_small(ql.data(), lq, 1);
    usable &= ~secret::equal(pl.data(), ql.data(), wide);  // zero above each one's limbs
    secret::multiply(pl.data(), lp, ql.data(), lq, product.data());
    usable &= secret::equal(product.data(), nl.data(), std::max(lp + lq, ln));
    std::copy(pl.begin(), pl.end(), pLess1.begin());
    std::copy(ql.begin(), ql.end(), qLess1.begin());
    pLess1[0] &= ~uint64_t(1);  // p - 1 for an odd p
    qLess1[0] &= ~uint64_t(1);
    usable &= FermatTest(numbers->P, pLess1.data(), lp) & FermatTest(numbers->Q, qLess1.data(), lq);
    HalfExponent(dl.data(), ln, pLess1.data(), lp, numbers->dp.data());
    HalfExponent(dl.data(), ln, qLess1.data(), lq, numbers->dq.data());
    secret::reduce(ql.data(), lq, pl.data(), lp, qModP.data());
    usable &= secret::inverse(qModP.data(), pl.data(), lp, numbers->qInverse.data());
    if (ct::declassify(usable) == 0) return false;

    const int32_t bp = 32 * giant::used(p), bq = 32 * giant::used(q);
    if (TVectorMontgomery::suits_pair(bp, bq)) {
        numbers->VP = std::make_unique<TVectorMontgomery>(pl.data(), lp, bp);
        numbers->VQ = std::make_unique<TVectorMontgomery>(ql.data(), lq, bq);
    }
    F = std::move(numbers);
    FState = TState::Usable;
    return true;
}

void TRSAKeyHalves::Power(const uint64_t* x, uint64_t* y, const TSecretHook& FaultHook) {
    TNumbers& k = *F;
    TScratch xp, xq, mp, mq, a, b, h, product;
    // x^d mod p into mp and x^d mod q into mq, side by side.
    k.P.to_montgomery(x, k.ln, xp.data());
    k.Q.to_montgomery(x, k.ln, xq.data());
    if (k.VP) {
        // The vector products take the halves in normal form, which the 64-bit ones have reduced.
        k.P.from_montgomery(xp.data(), mp.data(), k.lp);
        k.Q.from_montgomery(xq.data(), mq.data(), k.lq);
        k.VP->to_montgomery(mp.data(), k.lp, xp.data());
        k.VQ->to_montgomery(mq.data(), k.lq, xq.data());
        giant::power_secret_pair(*k.VP, xp.data(), k.dp.data(), k.lp, *k.VQ, xq.data(), k.dq.data(), k.lq, k.bits);
        k.VP->from_montgomery(xp.data(), mp.data(), k.lp);
        k.VQ->from_montgomery(xq.data(), mq.data(), k.lq);
    } else {
        giant::power_secret_pair(k.P, xp.data(), k.dp.data(), k.lp, k.Q, xq.data(), k.dq.data(), k.lq, k.bits);
        k.P.from_montgomery(xp.data(), mp.data(), k.lp);
        k.Q.from_montgomery(xq.data(), mq.data(), k.lq);
    }
    if (FaultHook) {
        TGiantTemps temps;
        GiantInt half = temps.Take();
        secret::to_giant(mp.data(), k.lp, half);
        FaultHook(half);
        secret::from_giant(half, mp.data(), k.lp);
    }
    // Garner's recombination: x^d = m_q + q * ((m_p - m_q) * q^-1 mod p), which lies below pq. With
    // m_p and m_q in p's Montgomery form, their difference times q^-1 by a product comes out plain.
    k.P.to_montgomery(mp.data(), k.lp, a.data());
    k.P.to_montgomery(mq.data(), k.lq, b.data());
    secret::sub_modulo(a.data(), a.data(), b.data(), k.p.data(), k.lp);
    uint64_t* hp = h.data();
    k.P.multiply(a.data(), k.qInverse.data(), hp);
    secret::multiply(k.q.data(), k.lq, h.data(), k.lp, product.data());
    secret::add(product.data(), product.data(), mq.data(), std::max(k.lq, k.lp + k.lq));
    std::copy(product.begin(), product.begin() + k.ln, y);
}

// ---- The blinding pair --------------------------------------------------------------------------

struct TRSABlindingPair::TNumbers {
    ~TNumbers() {
        for (TLimbs* limbs : {&factor, &factorToE, &inverse}) vcl::SecureWipe(limbs->data(), sizeof(TLimbs));
    }
    TLimbs factor{}, factorToE{}, inverse{};  // r, r^e, r^-1 in Montgomery form
};

TRSABlindingPair::TRSABlindingPair() = default;
TRSABlindingPair::~TRSABlindingPair() = default;

void TRSABlindingPair::Reset() {
    FUses = 0;
    F.reset();
}

namespace {

// out := a random number in 1 .. n-1 of n's limbs, secret. Candidates of n's bit length are drawn
// until one lies in range; a rejected one is never used, so the rejections tell nothing of the
// number kept.
void DrawBelow(const uint64_t* n, int32_t limbs, uint64_t* out) {
    const int32_t topBits = 64 - std::countl_zero(n[limbs - 1]);
    do {
        vcl::SecureRandomBytes(out, static_cast<size_t>(limbs) * sizeof(uint64_t));
        out[limbs - 1] &= topBits == 64 ? ~uint64_t(0) : (uint64_t(1) << topBits) - 1;
    } while (ct::declassify(secret::less(out, n, limbs) & ~secret::is_zero(out, limbs)) == 0);
    ct::Classify(out, static_cast<size_t>(limbs) * sizeof(uint64_t));
}

}  // namespace

void TRSABlindingPair::Draw(GiantInt e, TRSAPrivateModulus& Modulus) {
    if (!F) F = std::make_unique<TNumbers>();
    TMontgomeryProducts& products = Modulus.Products();
    const int32_t limbs = Modulus.Limbs();
    const uint64_t* n = products.modulus();
    const size_t bytes = static_cast<size_t>(limbs) * sizeof(uint64_t);
    // r^-1 = s (r s)^-1 for a second random s: r s is as random as s and tells nothing of r, so
    // it may be public, and a fast inverse whose steps follow it is safe (the constant-time one
    // costs as much as several operations). A pair that is not invertible is drawn again.
    TScratch r, s, form, rs;
    for (;;) {
        DrawBelow(n, limbs, r.data());
        DrawBelow(n, limbs, s.data());
        products.to_montgomery(r.data(), limbs, F->factor.data());
        uint64_t* plain = rs.data();
        products.multiply(F->factor.data(), s.data(), plain);  // r R s / R = r s mod n
        ct::Declassify(rs.data(), bytes);
        if (giant::inverse_public(rs.data(), n, limbs, form.data())) break;
    }
    products.to_montgomery(form.data(), limbs, rs.data());  // (r s)^-1 R
    products.to_montgomery(s.data(), limbs, F->inverse.data());
    uint64_t* inverse = F->inverse.data();
    products.multiply(inverse, rs.data(), inverse);  // s R (r s)^-1 R / R = r^-1 R
    std::copy(F->factor.begin(), F->factor.begin() + limbs, F->factorToE.begin());
    giant::power_public(products, F->factorToE.data(), e);
}

void TRSABlindingPair::Blind(uint64_t* x, GiantInt e, TRSAPrivateModulus& Modulus, const TSecretHook& OnFactor) {
    if (FUses == 0 || FUses >= RefreshUses) {
        Draw(e, Modulus);
        FUses = 0;
    }
    if (OnFactor) {
        TGiantTemps temps;
        GiantInt factor = temps.Take();
        TScratch plain;
        Modulus.Products().from_montgomery(F->factor.data(), plain.data(), Modulus.Limbs());
        secret::to_giant(plain.data(), Modulus.Limbs(), factor);
        OnFactor(factor);
    }
    Modulus.MultiplyByForm(x, F->factorToE.data());
}

void TRSABlindingPair::Unblind(uint64_t* x, TRSAPrivateModulus& Modulus) {
    Modulus.MultiplyByForm(x, F->inverse.data());
    ++FUses;
    // (r^2)^e = (r^e)^2 and (r^2)^-1 = (r^-1)^2: the next pair costs three squarings.
    TMontgomeryProducts& products = Modulus.Products();
    for (TLimbs* limbs : {&F->factor, &F->factorToE, &F->inverse}) {
        uint64_t* value = limbs->data();
        products.square(value);
    }
}

}  // namespace kx
