// The AES S-box and its inverse as boolean circuits on eight bit planes, internal to the portable
// path (AESPortable.cpp): plane i holds bit i of as many bytes as a word has bits, so one pass of
// the gates substitutes all of them at once, with no table and no branch.
//
// The forward circuit is Boyar and Peralta's 115 gates (32 AND, 83 XOR or XNOR): a linear layer
// that takes the byte to a tower-field basis, the inversion there, and a linear layer back that
// also applies the affine map. The inverse S-box reuses it: inversion is that circuit followed by
// the inverse of the affine map's linear part, so it runs between two passes of that map.
#pragma once

#include <cstdint>

namespace kx::detail {

// Inversion in GF(2^8) (0 for 0), then the linear part of the affine map, without its constant.
// The names follow the published equations, where x0 is the most significant bit.
inline void AESInvertAndMap(uint64_t (&q)[8]) {
    const uint64_t x0 = q[7], x1 = q[6], x2 = q[5], x3 = q[4], x4 = q[3], x5 = q[2], x6 = q[1], x7 = q[0];
    // The top linear layer: 23 XORs.
    const uint64_t y14 = x3 ^ x5, y13 = x0 ^ x6, y9 = x0 ^ x3, y8 = x0 ^ x5, t0 = x1 ^ x2, y1 = t0 ^ x7;
    const uint64_t y4 = y1 ^ x3, y12 = y13 ^ y14, y2 = y1 ^ x0, y5 = y1 ^ x6, y3 = y5 ^ y8, t1 = x4 ^ y12;
    const uint64_t y15 = t1 ^ x5, y20 = t1 ^ x1, y6 = y15 ^ x7, y10 = y15 ^ t0, y11 = y20 ^ y9, y7 = x7 ^ y11;
    const uint64_t y17 = y10 ^ y11, y19 = y10 ^ y8, y16 = t0 ^ y11, y21 = y13 ^ y16, y18 = x0 ^ y16;
    // The inversion in the tower field: 32 ANDs, 30 XORs.
    const uint64_t t2 = y12 & y15, t3 = y3 & y6, t4 = t3 ^ t2, t5 = y4 & x7, t6 = t5 ^ t2, t7 = y13 & y16;
    const uint64_t t8 = y5 & y1, t9 = t8 ^ t7, t10 = y2 & y7, t11 = t10 ^ t7, t12 = y9 & y11, t13 = y14 & y17;
    const uint64_t t14 = t13 ^ t12, t15 = y8 & y10, t16 = t15 ^ t12, t17 = t4 ^ t14, t18 = t6 ^ t16;
    const uint64_t t19 = t9 ^ t14, t20 = t11 ^ t16, t21 = t17 ^ y20, t22 = t18 ^ y19, t23 = t19 ^ y21;
    const uint64_t t24 = t20 ^ y18, t25 = t21 ^ t22, t26 = t21 & t23, t27 = t24 ^ t26, t28 = t25 & t27;
    const uint64_t t29 = t28 ^ t22, t30 = t23 ^ t24, t31 = t22 ^ t26, t32 = t31 & t30, t33 = t32 ^ t24;
    const uint64_t t34 = t23 ^ t33, t35 = t27 ^ t33, t36 = t24 & t35, t37 = t36 ^ t34, t38 = t27 ^ t36;
    const uint64_t t39 = t29 & t38, t40 = t25 ^ t39, t41 = t40 ^ t37, t42 = t29 ^ t33, t43 = t29 ^ t40;
    const uint64_t t44 = t33 ^ t37, t45 = t42 ^ t41;
    const uint64_t z0 = t44 & y15, z1 = t37 & y6, z2 = t33 & x7, z3 = t43 & y16, z4 = t40 & y1, z5 = t29 & y7;
    const uint64_t z6 = t42 & y11, z7 = t45 & y17, z8 = t41 & y10, z9 = t44 & y12, z10 = t37 & y3, z11 = t33 & y4;
    const uint64_t z12 = t43 & y13, z13 = t40 & y5, z14 = t29 & y2, z15 = t42 & y9, z16 = t45 & y14, z17 = t41 & y8;
    // The bottom linear layer: 30 XORs (four of them XNORs in the S-box, their constant left to it).
    const uint64_t t46 = z15 ^ z16, t47 = z10 ^ z11, t48 = z5 ^ z13, t49 = z9 ^ z10, t50 = z2 ^ z12;
    const uint64_t t51 = z2 ^ z5, t52 = z7 ^ z8, t53 = z0 ^ z3, t54 = z6 ^ z7, t55 = z16 ^ z17, t56 = z12 ^ t48;
    const uint64_t t57 = t50 ^ t53, t58 = z4 ^ t46, t59 = z3 ^ t54, t60 = t46 ^ t57, t61 = z14 ^ t57;
    const uint64_t t62 = t52 ^ t58, t63 = t49 ^ t58, t64 = z4 ^ t59, t65 = t61 ^ t62, t66 = z1 ^ t63;
    const uint64_t t67 = t64 ^ t65, s3 = t53 ^ t66;
    q[7] = t59 ^ t63;
    q[6] = t64 ^ s3;
    q[5] = t55 ^ t67;
    q[4] = s3;
    q[3] = t51 ^ t66;
    q[2] = t47 ^ t65;
    q[1] = t56 ^ t62;
    q[0] = t48 ^ t60;
}

// SubBytes: the circuit, then the affine constant 0x63, whose set bits invert their planes.
inline void AESSubPlanes(uint64_t (&q)[8]) {
    AESInvertAndMap(q);
    q[0] = ~q[0];
    q[1] = ~q[1];
    q[5] = ~q[5];
    q[6] = ~q[6];
}

// The inverse of the affine map's linear part: bit i of the result is the sum of bits i+2, i+5 and
// i+7 (mod 8) of the input; 16 XORs.
inline void AESInverseAffineLinear(uint64_t (&q)[8]) {
    uint64_t a[8];
    for (int i = 0; i < 8; ++i) a[i] = q[i];
    for (int i = 0; i < 8; ++i) q[i] = a[(i + 2) % 8] ^ a[(i + 5) % 8] ^ a[(i + 7) % 8];
}

// InvSubBytes: the inverse affine map (its constant 0x05 inverts planes 0 and 2), then the
// inversion, which is the circuit followed by the inverse linear part. The circuit's own constant
// would be cancelled by that map's constant, so neither is applied.
inline void AESInvSubPlanes(uint64_t (&q)[8]) {
    AESInverseAffineLinear(q);
    q[0] = ~q[0];
    q[2] = ~q[2];
    AESInvertAndMap(q);
    AESInverseAffineLinear(q);
}

}  // namespace kx::detail
