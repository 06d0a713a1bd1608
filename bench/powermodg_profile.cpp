// Runs a fixed set of modular exponentiations (odd moduli of 1024, 2048, 4096 and 8192 bits, full-size
// exponents) from a fixed seed, so that instruction counts under callgrind compare runs exactly.
// Usage: powermodg_profile [bits]   (all four sizes when no argument is given)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "KXGtMath.h"

namespace {

void fill_random(kx::GiantInt g, int32_t bits, std::mt19937& rng, bool odd) {
    const int32_t words = bits / 32;
    kx::clearg(g);
    for (int32_t i = 0; i < words; ++i) g->digits[i] = static_cast<uint32_t>(rng());
    g->digits[words - 1] |= 0x80000000u;
    if (odd) g->digits[0] |= 1u;
    g->sign = words;
}

void run(int32_t bits, int32_t count, std::mt19937& rng) {
    kx::GiantInt x = kx::NewGiantInt();
    kx::GiantInt n = kx::NewGiantInt();
    kx::GiantInt g = kx::NewGiantInt();
    uint32_t check = 0;
    for (int32_t i = 0; i < count; ++i) {
        fill_random(g, bits, rng, true);
        fill_random(n, bits, rng, false);
        fill_random(x, bits - 1, rng, false);
        kx::powermodg(x, n, g);
        check ^= x->digits[0];
    }
    std::printf("%d bits: %d exponentiations, check %08x\n", bits, count, check);
    kx::FreeGiantInt(x);
    kx::FreeGiantInt(n);
    kx::FreeGiantInt(g);
}

}  // namespace

int main(int argc, char** argv) {
    std::mt19937 rng(20261216);
    const int32_t only = argc > 1 ? std::atoi(argv[1]) : 0;
    if (only == 0 || only == 1024) run(1024, 4, rng);
    if (only == 0 || only == 2048) run(2048, 2, rng);
    if (only == 0 || only == 4096) run(4096, 1, rng);
    if (only == 0 || only == 8192) run(8192, 1, rng);
    return 0;
}
