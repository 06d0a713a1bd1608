// The private-key operation by the key's halves gives x^d mod n exactly as GMP computes it, for every
// kind of key and message; keys whose primes do not split them take the direct path; a faulty half
// never reaches the output; the blinding pair moves on by squaring and is drawn afresh.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "../giantint/GiantTestSupport.h"
#include "RSATestSupport.h"

using namespace kx;
using kx::test::FromMpz;
using kx::test::Mpz;
using kx::test::ToMpz;
using rsatest::TRSAProbe;

namespace {

// Upper-case hex of an even number of digits, as the key texts are written.
std::string Hex(const Mpz& z) {
    const std::string digits = z.hex();
    std::string hex(digits.size() % 2, '0');
    hex += digits;
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

Mpz RandomPrime(gmp_randstate_t state, int bits) {
    Mpz p;
    do {
        mpz_urandomb(p.get(), state, static_cast<mp_bitcnt_t>(bits));
        mpz_setbit(p.get(), static_cast<mp_bitcnt_t>(bits - 1));
        mpz_nextprime(p.get(), p.get());
    } while (mpz_sizeinbase(p.get(), 2) != static_cast<size_t>(bits));
    return p;
}

// A key as GMP sees it: the primes, n, e and d = e^-1 mod (p-1)(q-1).
struct Key {
    Mpz p, q, n, e, d;
};

class RandomKeys {
public:
    explicit RandomKeys(unsigned long seed) : FRandom(seed) {}

    Key Make(int bits, long e) {
        Key k;
        mpz_set_si(k.e.get(), e);
        Mpz phi, t;
        do {
            k.p = RandomPrime(FRandom.state(), (bits + 1) / 2);
            k.q = RandomPrime(FRandom.state(), bits / 2);
            mpz_sub_ui(phi.get(), k.p.get(), 1);
            mpz_sub_ui(t.get(), k.q.get(), 1);
            mpz_mul(phi.get(), phi.get(), t.get());
        } while (mpz_cmp(k.p.get(), k.q.get()) == 0 || mpz_invert(k.d.get(), k.e.get(), phi.get()) == 0);
        mpz_mul(k.n.get(), k.p.get(), k.q.get());
        return k;
    }

    Mpz Below(const Mpz& bound) {
        Mpz z;
        mpz_urandomm(z.get(), FRandom.state(), bound.get());
        return z;
    }

private:
    kx::test::RandomOperands FRandom;
};

Mpz PowMod(const Mpz& x, const Mpz& d, const Mpz& n) {
    Mpz r;
    mpz_powm(r.get(), x.get(), d.get(), n.get());
    return r;
}

// The component's x^d mod n, which it writes in n's length.
Mpz Private(TRSAProbe& rsa, const Mpz& x) {
    TGiantTemps temps;
    GiantInt g = temps.Take();
    FromMpz(x, g);
    std::vector<uint8_t> out(static_cast<size_t>(bytelen(rsa.KeyNPriv())));
    rsa.PrivatePower(g, out.data(), static_cast<uint32_t>(out.size()));
    Mpz r;
    mpz_import(r.get(), out.size(), 1, 1, 1, 0, out.data());
    return r;
}

// Messages that reach the corners of the recombination: 0, 1, n-1, multiples of p and of q, and
// random ones.
std::vector<Mpz> Messages(RandomKeys& keys, const Key& k) {
    std::vector<Mpz> messages{Mpz(0L), Mpz(1L)};
    Mpz t;
    mpz_sub_ui(t.get(), k.n.get(), 1);
    messages.push_back(t);
    for (const Mpz* prime : {&k.p, &k.q}) {
        Mpz cofactor;
        mpz_divexact(cofactor.get(), k.n.get(), prime->get());
        mpz_mul(t.get(), prime->get(), keys.Below(cofactor).get());
        messages.push_back(t);
        messages.push_back(*prime);
    }
    for (int i = 0; i < 4; ++i) messages.push_back(keys.Below(k.n));
    return messages;
}

// How a component holds the key: both keys with primes (halves, checked, blinded), the private key
// with primes (halves, unchecked), both keys without primes (direct, blinded), n and d only.
enum class THolding { BothWithPrimes, PrivateWithPrimes, BothNoPrimes, PrivateOnly };

void Load(TRSAProbe& rsa, const Key& k, THolding holding) {
    if (holding == THolding::BothWithPrimes || holding == THolding::BothNoPrimes)
        rsa.AssignPublicKey(Hex(k.n), Hex(k.e));
    rsa.AssignPrivateKey(Hex(k.n), Hex(k.d));
    if (holding == THolding::BothWithPrimes || holding == THolding::PrivateWithPrimes)
        rsa.AssignPrimes(Hex(k.p), Hex(k.q));
}

}  // namespace

// Over random keys of many sizes, every way of holding the key gives GMP's x^d mod n, and only the
// holdings with primes go by halves.
TEST(RSAKeyHalves, SameAsDirectComputationOverRandomKeys) {
    RandomKeys keys(41);
    const struct {
        THolding holding;
        bool halves;
    } holdings[] = {{THolding::BothWithPrimes, true},
                    {THolding::PrivateWithPrimes, true},
                    {THolding::BothNoPrimes, false},
                    {THolding::PrivateOnly, false}};
    for (int round = 0; round < 12; ++round) {
        const int bits = 96 + 77 * round;
        const Key k = keys.Make(bits, round % 3 == 0 ? 3 : 65537);
        const std::vector<Mpz> messages = Messages(keys, k);
        for (const auto& h : holdings) {
            SCOPED_TRACE(testing::Message() << bits << " bits, holding " << static_cast<int>(h.holding));
            TRSAProbe rsa(nullptr);
            int halves = 0;
            rsa.SetOnKeyHalf([&](GiantInt) { ++halves; });
            Load(rsa, k, h.holding);
            for (const Mpz& x : messages) EXPECT_EQ(Private(rsa, x), PowMod(x, k.d, k.n)) << x.hex();
            EXPECT_EQ(halves, h.halves ? static_cast<int>(messages.size()) : 0);
        }
    }
}

// Private exponents that are not the inverse of e, among them multiples of p-1 and of q-1 (whose
// half exponent is 0), taken by halves without e, and tiny keys down to p = 2 (whose even n goes directly).
TEST(RSAKeyHalves, ExponentsWithZeroHalves) {
    RandomKeys keys(43);
    std::vector<Key> cases;
    for (int bits : {64, 200, 512}) cases.push_back(keys.Make(bits, 65537));
    Key tiny;
    tiny.p = Mpz(2L), tiny.q = Mpz(11L), tiny.n = Mpz(22L), tiny.e = Mpz(3L);
    cases.push_back(tiny);
    for (Key k : cases) {
        Mpz pLess1, qLess1;
        mpz_sub_ui(pLess1.get(), k.p.get(), 1);
        mpz_sub_ui(qLess1.get(), k.q.get(), 1);
        Mpz both;
        mpz_lcm(both.get(), pLess1.get(), qLess1.get());
        Mpz pTimes3, qTimes5;
        mpz_mul_ui(pTimes3.get(), pLess1.get(), 3);
        mpz_mul_ui(qTimes5.get(), qLess1.get(), 5);
        for (const Mpz& d : {pLess1, pTimes3, qTimes5, both, Mpz(1L), Mpz(2L)}) {
            SCOPED_TRACE(testing::Message() << "n " << k.n.hex() << ", d " << d.hex());
            k.d = d;
            TRSAProbe rsa(nullptr);
            int halves = 0;
            rsa.SetOnKeyHalf([&](GiantInt) { ++halves; });
            Load(rsa, k, THolding::PrivateWithPrimes);
            const std::vector<Mpz> messages = Messages(keys, k);
            for (const Mpz& x : messages) EXPECT_EQ(Private(rsa, x), PowMod(x, k.d, k.n)) << x.hex();
            // An even modulus has no Montgomery products, so its key goes directly.
            const bool odd = mpz_odd_p(k.n.get()) != 0;
            EXPECT_EQ(halves, odd ? static_cast<int>(messages.size()) : 0);
        }
    }
}

// Primes that do not split the private key leave the direct path: left over from another key, equal,
// composite, 1, or set while d is 0.
TEST(RSAKeyHalves, PrimesThatDoNotSplitTheKeyAreIgnored) {
    RandomKeys keys(47);
    const Key k = keys.Make(256, 65537), other = keys.Make(256, 65537);
    Mpz square, composite;
    mpz_mul(square.get(), k.p.get(), k.p.get());
    mpz_mul_ui(composite.get(), k.p.get(), 15);  // n' = 15p: factors 15 and p
    const struct {
        const char* what;
        Mpz n, d, p, q;
    } cases[] = {
        {"primes of another key", k.n, k.d, other.p, other.q},
        {"one prime of another key", k.n, k.d, k.p, other.q},
        {"p = q", square, k.d, k.p, k.p},
        {"a composite factor", composite, k.d, Mpz(15L), k.p},
        {"1 and n", k.n, k.d, Mpz(1L), k.n},
        {"d = 0", k.n, Mpz(0L), k.p, k.q},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRSAProbe rsa(nullptr);
        rsa.SetOnKeyHalf([](GiantInt) { ADD_FAILURE() << "went by halves"; });
        rsa.AssignPrivateKey(Hex(c.n), Hex(c.d));
        rsa.AssignPrimes(Hex(c.p), Hex(c.q));
        for (int i = 0; i < 3; ++i) {
            const Mpz x = keys.Below(c.n);
            EXPECT_EQ(Private(rsa, x), PowMod(x, c.d, c.n));
        }
    }
}

// Every change of a key number drops the halves worked out before: a new d, a new private key, new
// primes, a key pair worked out by CalcKeyPair.
TEST(RSAKeyHalves, KeyChangesDropTheHalves) {
    RandomKeys keys(53);
    const Key a = keys.Make(384, 65537), b = keys.Make(384, 3);
    TRSAProbe rsa(nullptr);
    int halves = 0;
    rsa.SetOnKeyHalf([&](GiantInt) { ++halves; });
    Load(rsa, a, THolding::PrivateWithPrimes);
    const Mpz x = keys.Below(a.n);
    EXPECT_EQ(Private(rsa, x), PowMod(x, a.d, a.n));
    EXPECT_EQ(halves, 1);

    Mpz d2;
    mpz_add_ui(d2.get(), a.d.get(), 2);
    rsa.SetKeyDHexStr(Hex(d2));
    EXPECT_EQ(Private(rsa, x), PowMod(x, d2, a.n));
    EXPECT_EQ(halves, 2);

    rsa.AssignPrivateKey(Hex(b.n), Hex(b.d));  // a's primes are stale now
    EXPECT_EQ(Private(rsa, x), PowMod(x, b.d, b.n));
    EXPECT_EQ(halves, 2);
    rsa.SetPrimePHexStr(Hex(b.p));
    rsa.SetPrimeQHexStr(Hex(b.q));
    EXPECT_EQ(Private(rsa, x), PowMod(x, b.d, b.n));
    EXPECT_EQ(halves, 3);

    // CalcKeyPair writes n and d itself: a's primes beside b's private key go direct until then.
    rsa.AssignPrimes(Hex(a.p), Hex(a.q));
    rsa.AssignPublicKey(Hex(a.n), Hex(a.e));
    EXPECT_EQ(Private(rsa, x), PowMod(x, b.d, b.n));
    EXPECT_EQ(halves, 3);
    ASSERT_TRUE(rsa.CalcKeyPair());
    EXPECT_EQ(ToMpz(rsa.KeyD()), a.d);
    EXPECT_EQ(Private(rsa, x), PowMod(x, a.d, a.n));
    EXPECT_EQ(halves, 4);
}

namespace {

// The public operation's x^e mod n (a plain-scheme encryption of x).
Mpz Public(TRSAProbe& rsa, const Mpz& x) {
    rsa.SetEncryptionScheme(esPlain);
    const std::string hex = x.hex();
    std::vector<uint8_t> block((bitlen(rsa.KeyNPub()) - 1) / 8, 0);
    const std::vector<uint8_t> octets = kxtest::FromHex(std::string(hex.size() % 2, '0') + hex);
    std::copy(octets.begin(), octets.end(), block.end() - static_cast<ptrdiff_t>(octets.size()));
    rsa.Encrypt(block.data(), static_cast<uint32_t>(block.size()));
    TGiantTemps temps;
    GiantInt c = temps.Take();
    pbtog(rsa.GetEncryptedData()->GetMemory(), static_cast<int32_t>(rsa.GetEncryptedData()->GetSize()), c, true);
    return ToMpz(c);
}

}  // namespace

// Each operation keeps its modulus prepared (reciprocal, Montgomery constant) from one call to the
// next: every setter of n, e or d after a call drops it, so the next call works by the new key.
TEST(RSAKeyHalves, KeyChangesDropThePreparedModuli) {
    RandomKeys keys(67);
    const Key a = keys.Make(512, 65537), b = keys.Make(640, 3);
    Mpz bound;
    mpz_ui_pow_ui(bound.get(), 2, 480);  // a plain block of either key holds x
    const Mpz x = keys.Below(bound);
    // Another exponent pair of a's modulus: blinding needs e and d to match.
    Mpz phi, t, e2(3L), d2;
    mpz_sub_ui(phi.get(), a.p.get(), 1);
    mpz_sub_ui(t.get(), a.q.get(), 1);
    mpz_mul(phi.get(), phi.get(), t.get());
    while (mpz_invert(d2.get(), e2.get(), phi.get()) == 0) mpz_add_ui(e2.get(), e2.get(), 2);
    const struct {
        const char* name;
        std::function<void(TRSAProbe&)> change;
        Mpz publicN, e, privateN, d;  // the keys the change leaves
    } changes[] = {
        {"AssignPublicKey", [&](TRSAProbe& r) { r.AssignPublicKey(Hex(b.n), Hex(b.e)); }, b.n, b.e, a.n, a.d},
        {"KeyNPubHexStr", [&](TRSAProbe& r) { r.SetKeyNPubHexStr(Hex(b.n)); }, b.n, a.e, a.n, a.d},
        {"AssignPrivateKey", [&](TRSAProbe& r) { r.AssignPrivateKey(Hex(b.n), Hex(b.d)); }, a.n, a.e, b.n, b.d},
        {"KeyNPrivHexStr", [&](TRSAProbe& r) { r.SetKeyNPrivHexStr(Hex(b.n)); }, a.n, a.e, b.n, a.d},
        {"KeyEHexStr and KeyDHexStr",
         [&](TRSAProbe& r) {
             r.SetKeyEHexStr(Hex(e2));
             r.SetKeyDHexStr(Hex(d2));
         },
         a.n, e2, a.n, d2},
    };
    for (const auto& c : changes) {
        for (const THolding holding : {THolding::BothNoPrimes, THolding::BothWithPrimes}) {
            SCOPED_TRACE(testing::Message() << c.name << ", holding " << static_cast<int>(holding));
            TRSAProbe rsa(nullptr);
            Load(rsa, a, holding);
            EXPECT_EQ(Public(rsa, x), PowMod(x, a.e, a.n));
            EXPECT_EQ(Private(rsa, x), PowMod(x, a.d, a.n));
            c.change(rsa);
            EXPECT_EQ(Public(rsa, x), PowMod(x, c.e, c.publicN));
            EXPECT_EQ(Private(rsa, x), PowMod(x, c.d, c.privateN));
        }
    }
}

// A fault in the half mod p: without e the faulty result goes out and its difference from the true
// one shares the factor q with n; with e the check catches it and the output is still right.
TEST(RSAKeyHalves, CheckAgainstECatchesAFaultyHalf) {
    RandomKeys keys(59);
    const Key k = keys.Make(512, 65537);
    const Mpz x = keys.Below(k.n);
    const Mpz expected = PowMod(x, k.d, k.n);
    const auto fault = [](GiantInt half) { iaddg(1, half); };

    TRSAProbe unchecked(nullptr);
    unchecked.SetOnKeyHalf(fault);
    Load(unchecked, k, THolding::PrivateWithPrimes);
    const Mpz faulty = Private(unchecked, x);
    ASSERT_FALSE(faulty == expected);
    Mpz leak;
    mpz_sub(leak.get(), faulty.get(), expected.get());
    mpz_gcd(leak.get(), leak.get(), k.n.get());
    EXPECT_EQ(leak, k.q) << "the threat the check is there for";

    TRSAProbe checked(nullptr);
    int faults = 0;
    checked.SetOnKeyHalf([&](GiantInt half) {
        ++faults;
        fault(half);
    });
    Load(checked, k, THolding::BothWithPrimes);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Private(checked, x), expected);
    EXPECT_EQ(faults, 3);
}

// The blinding factor of each operation is the square of the one before, except every
// RefreshUses operations and after a key change, where a fresh one is drawn.
TEST(RSAKeyHalves, BlindingPairSquaresAndRefreshes) {
    RandomKeys keys(61);
    const Key k = keys.Make(256, 65537);
    TRSAProbe rsa(nullptr);
    std::vector<Mpz> factors;
    rsa.SetOnBlindingFactor([&](GiantInt r) { factors.push_back(ToMpz(r)); });
    Load(rsa, k, THolding::BothWithPrimes);
    const int uses = TRSABlindingPair::RefreshUses;
    const Mpz x = keys.Below(k.n);
    for (int i = 0; i < uses + 2; ++i) ASSERT_EQ(Private(rsa, x), PowMod(x, k.d, k.n));
    rsa.SetPrimePHexStr(Hex(k.p));  // setting a key number, even to the value it has
    ASSERT_EQ(Private(rsa, x), PowMod(x, k.d, k.n));
    ASSERT_EQ(factors.size(), static_cast<size_t>(uses + 3));
    for (size_t i = 1; i < factors.size(); ++i) {
        const Mpz squared = PowMod(factors[i - 1], Mpz(2L), k.n);
        const bool fresh = i == static_cast<size_t>(uses) || i == factors.size() - 1;
        EXPECT_EQ(factors[i] == squared, !fresh) << "operation " << i;
    }
}
