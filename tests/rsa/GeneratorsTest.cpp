// The random and prime generators: sizes, event order, custom handlers, the rounds table and the
// link between the two.
#include "TestErrors.h"
#include <gtest/gtest.h>
#include <gmp.h>

#include <memory>
#include <string>
#include <vector>

#include "GiantHolders.h"
#include "KXCryptoComp.h"
#include "PrimeGeneratorTables.h"

using namespace kx;

namespace {

// GMP's reading of a giant, for an independent primality verdict.
bool GMPProbablePrime(GiantInt g) {
    // Passes the giant to GMP as hex. mpz_probab_prime_p with 30 rounds returns 0 only for a
    // composite, so any non-zero verdict counts as prime.
    String hex;
    GiantIntToHex(g, false, hex);
    mpz_t z;
    mpz_init_set_str(z, hex.c_str(), 16);
    const int verdict = mpz_probab_prime_p(z, 30);
    mpz_clear(z);
    return verdict != 0;
}

// Both generators are created with Owner, which is declared first so that it exists before they
// are built. G is the number every test fills, and Events records handler calls in order.
class Generators : public ::testing::Test {
protected:
    vcl::TComponent Owner{nullptr};
    TKX_RandomGenerator* Random = new TKX_RandomGenerator(&Owner);
    TKX_PrimeGenerator* Prime = new TKX_PrimeGenerator(&Owner);
    UniqueGiantInt G = MakeGiantInt();
    std::vector<std::string> Events;
};

}  // namespace

TEST_F(Generators, RandomNumbersHaveTheAskedBitsTopAndBottom) {
    // The sizes cover a single bit and the values around 32, as well as large candidates.
    for (int32_t bits : {1, 31, 32, 33, 512, 1023}) {
        for (int i = 0; i < 8; ++i) {
            // With top and bottom set, the length is exact and the value odd. With both cleared,
            // only an upper bound on the length holds.
            Random->GenerateRandom(G.get(), bits, true, true);
            EXPECT_EQ(bitlen(G.get()), bits);
            EXPECT_TRUE(isodd(G.get()));
            Random->GenerateRandom(G.get(), bits, false, false);
            EXPECT_LE(bitlen(G.get()), bits);
        }
    }
}

// Handlers must run in the order before, custom, after. The custom handler sees the number cleared
// even though G held 99, and its 5 is delivered as is, at 3 bits rather than the 64 asked for.
TEST_F(Generators, RandomEventsAndCustomHandler) {
    Random->SetOnBeforeGenRandom([&](vcl::TObject* sender, GiantInt rnd) {
        EXPECT_EQ(sender, Random);
        EXPECT_EQ(rnd, G.get());
        Events.push_back("before");
    });
    Random->SetOnCustomGenRandom([&](vcl::TObject*, GiantInt rnd, int32_t bits, bool top, bool bottom) {
        EXPECT_TRUE(iszero(rnd));  // cleared before the handler sees it
        EXPECT_EQ(bits, 64);
        EXPECT_TRUE(top);
        EXPECT_FALSE(bottom);
        Events.push_back("custom");
        itog(5, rnd);
    });
    Random->SetOnAfterGenRandom([&](vcl::TObject*, GiantInt rnd) {
        Events.push_back("after, bits " + std::to_string(bitlen(rnd)));
    });
    itog(99, G.get());
    Random->GenerateRandom(G.get(), 64, true, false);
    EXPECT_EQ(gtoi(G.get()), 5);  // the built-in source did not run
    EXPECT_EQ(Events, (std::vector<std::string>{"before", "custom", "after, bits 3"}));

    // A handler that leaves the number at zero lets the built-in source fill it.
    Random->SetOnCustomGenRandom([](vcl::TObject*, GiantInt, int32_t, bool, bool) {});
    // Top and bottom are both asked here, so the built-in fill gives exactly 64 bits.
    Random->GenerateRandom(G.get(), 64, true, true);
    EXPECT_EQ(bitlen(G.get()), 64);
    EXPECT_EQ(Events.back(), "after, bits 64");
}

// Each step starts at its lower edge: 149 bits still take 27 rounds and 150 take 18. Negative and
// zero sizes take the most rounds, and everything from 1300 bits up takes 2.
TEST_F(Generators, RoundsFollowTheCandidateSize) {
    struct Case {
        int32_t bits, rounds;
    } cases[] = {{-5, 27},  {0, 27},   {149, 27}, {150, 18}, {199, 18}, {200, 15}, {249, 15}, {250, 12},
                 {299, 12}, {300, 9},  {349, 9},  {350, 8},  {399, 8},  {400, 7},  {449, 7},  {450, 6},
                 {549, 6},  {550, 5},  {649, 5},  {650, 4},  {849, 4},  {850, 3},  {1299, 3}, {1300, 2},
                 {32768, 2}};
    for (const Case& c : cases) EXPECT_EQ(PrimeTestRounds(c.bits), c.rounds) << c.bits;
}

// The smallest sizes leave few primes: 2 bits allow only 2 or 3, and 3 bits only 5 or 7. tried
// counts OnTryRandomPrime calls, at least one per prime.
TEST_F(Generators, PrimesHaveExactSizeAndGMPAgrees) {
    int tried = 0;
    Prime->SetOnTryRandomPrime([&](vcl::TObject*, GiantInt) { ++tried; });
    for (int32_t bits : {2, 3, 17, 64, 160, 256}) {
        tried = 0;
        Prime->GeneratePrime(G.get(), bits);
        EXPECT_EQ(bitlen(G.get()), bits);
        EXPECT_TRUE(GMPProbablePrime(G.get())) << bits;
        EXPECT_TRUE(Prime->IsPrime(G.get(), 10));
        EXPECT_GE(tried, 1);
    }
}

TEST_F(Generators, EveryCandidateIsShownBeforeItIsTested) {
    // The last candidate shown is the prime delivered; every earlier one was composite.
    std::vector<std::string> candidates;
    // Each candidate is kept as hex, because the giant passed to the handler may change after it
    // returns.
    Prime->SetOnTryRandomPrime([&](vcl::TObject*, GiantInt p) {
        String hex;
        GiantIntToHex(p, false, hex);
        candidates.push_back(hex);
    });
    Prime->SetOnBeforeGenPrime([&](vcl::TObject*, GiantInt) { Events.push_back("before"); });
    Prime->SetOnAfterGenPrime([&](vcl::TObject*, GiantInt) { Events.push_back("after"); });
    Prime->GeneratePrime(G.get(), 128);
    ASSERT_FALSE(candidates.empty());
    String delivered;
    GiantIntToHex(G.get(), false, delivered);
    EXPECT_EQ(candidates.back(), delivered);
    UniqueGiantInt c = MakeGiantInt();
    for (size_t i = 0; i + 1 < candidates.size(); ++i) {
        HexToGiantInt(candidates[i], c.get());
        EXPECT_EQ(bitlen(c.get()), 128);
        EXPECT_TRUE(isodd(c.get()));
        EXPECT_FALSE(GMPProbablePrime(c.get()));
    }
    EXPECT_EQ(Events, (std::vector<std::string>{"before", "after"}));
}

// The custom handler's 15 is composite yet delivered, and no candidate is tried.
TEST_F(Generators, CustomPrimeIsTrustedUntested) {
    bool tried = false;
    Prime->SetOnTryRandomPrime([&](vcl::TObject*, GiantInt) { tried = true; });
    Prime->SetOnCustomGenPrime([](vcl::TObject*, GiantInt p, int32_t bits) {
        EXPECT_EQ(bits, 64);
        itog(15, p);
    });
    Prime->GeneratePrime(G.get(), 64);
    EXPECT_EQ(gtoi(G.get()), 15);
    EXPECT_FALSE(tried);
}

// IsPrime judges the absolute value and leaves it in G: -7 becomes 7 and is prime, -9 becomes 9.
// Neither 0 nor 1 is prime.
TEST_F(Generators, IsPrimeDecisions) {
    struct Case {
        int32_t value;
        bool prime;
        int32_t after;
    } cases[] = {{-7, true, 7}, {9, false, 9}, {2, true, 2}, {1, false, 1}, {0, false, 0}, {-9, false, 9}};
    for (const Case& c : cases) {
        itog(c.value, G.get());
        EXPECT_EQ(Prime->IsPrime(G.get(), 5), c.prime) << c.value;
        EXPECT_EQ(gtoi(G.get()), c.after);
    }
    // 2^127 - 1 is prime, 2^128 + 1 is not.
    itog(1, G.get());
    shlg(127, G.get());
    iaddg(-1, G.get());
    EXPECT_TRUE(Prime->IsPrime(G.get(), 10));
    // From 2^127 - 1, adding 2 gives 2^127 + 1, doubling gives 2^128 + 2, and subtracting 1 leaves
    // 2^128 + 1.
    iaddg(2, G.get());
    shlg(1, G.get());
    iaddg(-1, G.get());
    EXPECT_FALSE(Prime->IsPrime(G.get(), 10));
}

// Once linked, the random generator is called once for each candidate, so drawn equals tried, and
// each draw arrives 96 bits long and odd.
TEST_F(Generators, LinkedRandomGeneratorDrawsEveryCandidate) {
    Prime->SetRandomGenerator(Random);
    int drawn = 0, tried = 0;
    Random->SetOnBeforeGenRandom([&](vcl::TObject*, GiantInt) { ++drawn; });
    Random->SetOnAfterGenRandom([&](vcl::TObject*, GiantInt p) {
        EXPECT_EQ(bitlen(p), 96);
        EXPECT_TRUE(isodd(p));
    });
    Prime->SetOnTryRandomPrime([&](vcl::TObject*, GiantInt) { ++tried; });
    Prime->GeneratePrime(G.get(), 96);
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(drawn, tried);
}

// Asking for 5 bits, the queue answers 9, 15 and 21, all composite, then 23. next ending at 4
// shows that nothing past the first prime was drawn.
TEST_F(Generators, ACustomRandomSourceFeedsTheSearch) {
    // Candidates 9, 15, 21, then 23: the first prime among them is delivered.
    std::vector<int32_t> queue = {9, 15, 21, 23};
    size_t next = 0;
    Random->SetOnCustomGenRandom([&](vcl::TObject*, GiantInt rnd, int32_t, bool, bool) { itog(queue[next++], rnd); });
    Prime->SetRandomGenerator(Random);
    Prime->GeneratePrime(G.get(), 5);
    EXPECT_EQ(gtoi(G.get()), 23);
    EXPECT_EQ(next, 4u);
}

// Any size below two bits raises ErrorCipher with the size in its message.
TEST_F(Generators, NoPrimeBelowTwoBits) {
    for (int32_t bits : {-1, 0, 1}) {
        ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Prime->GeneratePrime(G.get(), bits); }),
                  "There is no prime of " + std::to_string(bits) + " bits");
    }
}

// Destroying the linked generator clears the prime generator's link, and the built-in source then
// still yields exact sizes.
TEST_F(Generators, RandomGeneratorLinkIsClearedWhenItIsDestroyed) {
    Prime->SetRandomGenerator(Random);
    delete Random;
    EXPECT_EQ(Prime->GetRandomGenerator(), nullptr);
    Prime->GeneratePrime(G.get(), 32);  // the built-in source takes over
    EXPECT_EQ(bitlen(G.get()), 32);

    // Unlinking first drops the notice; the other generator stays linked until it goes.
    auto* first = new TKX_RandomGenerator(&Owner);
    auto* second = new TKX_RandomGenerator(&Owner);
    Prime->SetRandomGenerator(first);
    Prime->SetRandomGenerator(second);
    delete first;
    EXPECT_EQ(Prime->GetRandomGenerator(), second);
    delete second;
    EXPECT_EQ(Prime->GetRandomGenerator(), nullptr);
}

// Each component reports its own product name through GetAbout.
TEST_F(Generators, ProductNames) {
    EXPECT_EQ(Random->GetAbout()->GetProductName(), "Random Generator");
    EXPECT_EQ(Prime->GetAbout()->GetProductName(), "Prime Generator");
}
