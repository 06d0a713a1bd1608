// Addition, subtraction, multiplication, shifts and comparison against GMP on random signed
// operands of 1 to 512 digits and near the record's capacity.
#include <gmp.h>
#include <gtest/gtest.h>

#include <climits>

#include "GiantTestSupport.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

class GiantArithmeticOracle : public ::testing::Test {
protected:
    RandomOperands random{0x5EED0001};

    // Checks a result against GMP's, its normal form, that the input kept its value and that the
    // pool's depth is as before.
    void ExpectResult(const TGiantInt* result, const Mpz& expected, const TGiantInt* input, const Mpz& inputBefore,
                      const PoolDepthProbe& probe, const char* what) {
        // Compared by value through GMP. A null input means there is no separate operand to check.
        // The probe was taken before the operation, so Unchanged shows every temporary taken from
        // the pool was given back.
        ASSERT_EQ(ToMpz(result), expected) << what;
        ASSERT_TRUE(IsWellFormed(result)) << what;
        if (input != nullptr) {
            ASSERT_EQ(ToMpz(input), inputBefore) << what << ": input changed";
        }
        ASSERT_TRUE(probe.Unchanged()) << what;
    }
};

TEST_F(GiantArithmeticOracle, AddAndSubtract) {
    for (int iteration = 0; iteration < 300; ++iteration) {
        const Mpz a = random.signedValue(random.digits(512));
        // Same-length operands half the time, where carries and cancellations run longest.
        const Mpz b = random.signedValue(iteration % 2 == 0 ? random.digits(512) : DigitCount(a));
        Mpz sum, difference;
        // addg(a, b) and subg(a, b) write into their second argument, so the expected values are b
        // + a and b - a.
        mpz_add(sum.get(), b.get(), a.get());
        mpz_sub(difference.get(), b.get(), a.get());
        GiantPtr ga = GiantOf(a);
        GiantPtr gb = GiantOf(b);
        PoolDepthProbe probe;
        addg(ga.get(), gb.get());
        ExpectResult(gb.get(), sum, ga.get(), a, probe, "addg");
        // gb is reloaded from b because addg overwrote it.
        FromMpz(b, gb.get());
        subg(ga.get(), gb.get());
        ExpectResult(gb.get(), difference, ga.get(), a, probe, "subg");
    }
}

TEST_F(GiantArithmeticOracle, AddAndSubtractNearCapacity) {
    for (int iteration = 0; iteration < 40; ++iteration) {
        // Values below 2^32767, so that every sum and difference fits in 1024 digits.
        Mpz a, b, sum, difference;
        // rrandomb gives long runs of ones and zeros, so carries run far. Sizes are 32704 to 32767
        // bits, and b is uniform below a random power of two under 2^32768.
        mpz_rrandomb(a.get(), random.state(), 32767 - random.below(64));
        mpz_urandomb(b.get(), random.state(), random.below(32768));
        if (random.below(2) != 0) mpz_neg(a.get(), a.get());
        if (random.below(2) != 0) mpz_neg(b.get(), b.get());
        mpz_add(sum.get(), b.get(), a.get());
        mpz_sub(difference.get(), b.get(), a.get());
        GiantPtr ga = GiantOf(a);
        GiantPtr gb = GiantOf(b);
        PoolDepthProbe probe;
        addg(ga.get(), gb.get());
        ExpectResult(gb.get(), sum, ga.get(), a, probe, "addg");
        // gb is reloaded with a, so subg gives a - a = 0 and the next addg gives a + a = 2a.
        FromMpz(a, gb.get());
        subg(ga.get(), gb.get());
        ExpectResult(gb.get(), Mpz(0L), ga.get(), a, probe, "subg");
        FromMpz(a, gb.get());
        addg(ga.get(), gb.get());
        Mpz doubled;
        mpz_mul_2exp(doubled.get(), a.get(), 1);
        ExpectResult(gb.get(), doubled, ga.get(), a, probe, "addg");
    }
}

TEST_F(GiantArithmeticOracle, AddSmallInteger) {
    for (int iteration = 0; iteration < 200; ++iteration) {
        const Mpz g = random.signedValue(random.digits(64));
        // The first iteration uses INT_MIN, whose magnitude has no int32 form. The rest
        // reinterpret a random 32-bit pattern as signed.
        const int32_t i = iteration == 0 ? INT_MIN : static_cast<int32_t>(static_cast<uint32_t>(random.below(ULONG_MAX)));
        Mpz expected;
        // The value is widened to long so GMP receives it with its sign intact.
        Mpz wide(static_cast<long>(i));
        mpz_add(expected.get(), g.get(), wide.get());
        GiantPtr gg = GiantOf(g);
        PoolDepthProbe probe;
        iaddg(i, gg.get());
        ExpectResult(gg.get(), expected, nullptr, g, probe, "iaddg");
    }
}

TEST_F(GiantArithmeticOracle, MultiplyAndSquare) {
    for (int iteration = 0; iteration < 200; ++iteration) {
        const int32_t la = random.digits(512);
        // Every fifth pair fills the record: la + lb = 1024.
        const int32_t lb = iteration % 5 == 0 ? 1024 - la : random.digits(512);
        const Mpz a = random.signedValue(la);
        const Mpz b = random.signedValue(lb);
        Mpz product, square;
        mpz_mul(product.get(), b.get(), a.get());
        mpz_mul(square.get(), a.get(), a.get());
        GiantPtr ga = GiantOf(a);
        GiantPtr gb = GiantOf(b);
        PoolDepthProbe probe;
        mulg(ga.get(), gb.get());
        ExpectResult(gb.get(), product, ga.get(), a, probe, "mulg");
        // gb is reloaded with a so squareg squares the same value that mulg(ga, ga) squares next.
        FromMpz(a, gb.get());
        squareg(gb.get());
        ExpectResult(gb.get(), square, nullptr, a, probe, "squareg");
        // Passing one giant as both operands must give the same square as squareg.
        mulg(ga.get(), ga.get());
        ExpectResult(ga.get(), square, nullptr, a, probe, "mulg(g, g)");
    }
}

TEST_F(GiantArithmeticOracle, Shifts) {
    for (int iteration = 0; iteration < 300; ++iteration) {
        const int32_t digits = random.digits(512);
        const Mpz g = random.signedValue(digits);
        // Left shifts up to what the record allows (one spare digit counted), right shifts past
        // the whole value.
        const int32_t left = static_cast<int32_t>(random.below(static_cast<unsigned long>(32 * (1023 - digits))));
        // Up to 32 * digits + 63 bits, enough to shift every bit of the value out.
        const int32_t right = static_cast<int32_t>(random.below(static_cast<unsigned long>(32 * digits + 64)));
        Mpz shiftedLeft, shiftedRight;
        mpz_mul_2exp(shiftedLeft.get(), g.get(), static_cast<mp_bitcnt_t>(left));
        // tdiv truncates toward zero, so a negative value shifted right keeps its sign and loses
        // magnitude bits, as shrg does.
        mpz_tdiv_q_2exp(shiftedRight.get(), g.get(), static_cast<mp_bitcnt_t>(right));
        GiantPtr gg = GiantOf(g);
        PoolDepthProbe probe;
        shlg(left, gg.get());
        ExpectResult(gg.get(), shiftedLeft, nullptr, g, probe, "shlg");
        FromMpz(g, gg.get());
        shrg(right, gg.get());
        ExpectResult(gg.get(), shiftedRight, nullptr, g, probe, "shrg");
        FromMpz(g, gg.get());
        // A negative count on shrg shifts left, so it must equal the left shift above.
        shrg(-left, gg.get());
        ExpectResult(gg.get(), shiftedLeft, nullptr, g, probe, "shrg by a negative count");
    }
}

TEST_F(GiantArithmeticOracle, Compare) {
    for (int iteration = 0; iteration < 300; ++iteration) {
        const Mpz a = random.signedValue(random.digits(512));
        Mpz b = random.signedValue(random.digits(512));
        if (iteration % 3 == 0) mpz_set(b.get(), a.get());
        if (iteration % 3 == 1) mpz_add_ui(b.get(), a.get(), random.below(3));  // differs in low digits only
        GiantPtr ga = GiantOf(a);
        GiantPtr gb = GiantOf(b);
        const int expected = mpz_cmp(a.get(), b.get());
        // compg gives only -1, 0 or 1, while mpz_cmp may return any magnitude, so the expected
        // value is reduced to its sign.
        ASSERT_EQ(compg(ga.get(), gb.get()), (expected > 0) - (expected < 0));
    }
}

}  // namespace
}  // namespace kx::test
