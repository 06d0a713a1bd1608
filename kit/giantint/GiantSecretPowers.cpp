// Fixed-window exponentiation for secret exponents. Throughout, x holds base^(the exponent's bits
// above the current window), in Montgomery form; each window squares it SecretWindow times and
// multiplies it by the table's entry for the window's bits, which select_entry picks by a full scan.
#include "GiantSecretPowers.h"

#include <algorithm>
#include <vector>

#include "ConstantTime.h"
#include "SecureRandom.h"

namespace kx::giant {

namespace {

constexpr int32_t Entries = 1 << SecretWindow;

// The SecretWindow bits of e[0..limbs) from bit pos on, zero above the limbs. pos is public.
uint64_t window_at(const uint64_t* e, int32_t limbs, int32_t pos) {
    const int32_t i = pos / 64, s = pos % 64;
    uint64_t v = i < limbs ? e[i] >> s : 0;
    if (s > 64 - SecretWindow && i + 1 < limbs) v |= e[i + 1] << (64 - s);
    return v & (Entries - 1);
}

int32_t window_count(int32_t bits) { return (bits + SecretWindow - 1) / SecretWindow; }

// The powers of a secret base, wiped when dropped.
class TPowerTable {
public:
    explicit TPowerTable(int32_t stride) : FStride(stride), FRows(static_cast<size_t>(Entries) * stride) {}
    ~TPowerTable() { vcl::SecureWipe(FRows); }
    uint64_t* row(int32_t k) { return FRows.data() + static_cast<size_t>(k) * FStride; }
    // out := the row of index, reading every row.
    void select(uint64_t index, uint64_t* out) const {
        ct::select_entry(FRows.data(), Entries, FStride, index, out, FStride);
    }

private:
    int32_t FStride;
    std::vector<uint64_t> FRows;
};

// Rows 0 and 1 of table: 1 and x in Montgomery form.
template <class Products>
void start_table(Products& products, const uint64_t* x, TPowerTable& table) {
    const uint64_t unit[1] = {1};
    products.to_montgomery(unit, 1, table.row(0));
    std::copy(x, x + products.limb_count(), table.row(1));
}

}  // namespace

template <class Products>
void power_secret(Products& products, uint64_t* x, const uint64_t* e, int32_t limbs, int32_t bits) {
    const int32_t stride = products.limb_count();
    TPowerTable table(stride);
    start_table(products, x, table);
    for (int32_t k = 2; k < Entries; ++k) {
        uint64_t* row = table.row(k);
        products.multiply(table.row(k - 1), x, row);
    }
    std::vector<uint64_t> entry(static_cast<size_t>(stride));
    uint64_t* r = x;
    const int32_t windows = window_count(bits);
    table.select(window_at(e, limbs, SecretWindow * (windows - 1)), r);
    for (int32_t w = windows - 2; w >= 0; --w) {
        for (int32_t s = 0; s < SecretWindow; ++s) products.square(r);
        table.select(window_at(e, limbs, SecretWindow * w), entry.data());
        products.multiply(r, entry.data(), r);
    }
    vcl::SecureWipe(entry);
}

template <class Products>
void power_secret_pair(Products& px, uint64_t* x, const uint64_t* ex, int32_t exLimbs, Products& py, uint64_t* y,
                       const uint64_t* ey, int32_t eyLimbs, int32_t bits) {
    const int32_t sx = px.limb_count(), sy = py.limb_count();
    TPowerTable tx(sx), ty(sy);
    start_table(px, x, tx);
    start_table(py, y, ty);
    for (int32_t k = 2; k < Entries; ++k)
        Products::multiply_pair(px, tx.row(k - 1), x, tx.row(k), py, ty.row(k - 1), y, ty.row(k));
    std::vector<uint64_t> entryX(static_cast<size_t>(sx)), entryY(static_cast<size_t>(sy));
    const int32_t windows = window_count(bits);
    tx.select(window_at(ex, exLimbs, SecretWindow * (windows - 1)), x);
    ty.select(window_at(ey, eyLimbs, SecretWindow * (windows - 1)), y);
    for (int32_t w = windows - 2; w >= 0; --w) {
        for (int32_t s = 0; s < SecretWindow; ++s) Products::square_pair(px, x, py, y);
        tx.select(window_at(ex, exLimbs, SecretWindow * w), entryX.data());
        ty.select(window_at(ey, eyLimbs, SecretWindow * w), entryY.data());
        Products::multiply_pair(px, x, entryX.data(), x, py, y, entryY.data(), y);
    }
    vcl::SecureWipe(entryX);
    vcl::SecureWipe(entryY);
}

template void power_secret(TMontgomeryProducts&, uint64_t*, const uint64_t*, int32_t, int32_t);
template void power_secret(TVectorMontgomery&, uint64_t*, const uint64_t*, int32_t, int32_t);
template void power_secret_pair(TMontgomeryProducts&, uint64_t*, const uint64_t*, int32_t, TMontgomeryProducts&,
                                uint64_t*, const uint64_t*, int32_t, int32_t);
template void power_secret_pair(TVectorMontgomery&, uint64_t*, const uint64_t*, int32_t, TVectorMontgomery&,
                                uint64_t*, const uint64_t*, int32_t, int32_t);

}  // namespace kx::giant
