// The ways AES runs its blocks, internal to the AES files and their tests: the portable one and, on
// x86, the one on the processor's AES instructions and the one on VAES, which runs them on wider
// registers. AES.cpp routes every call through the path selected, the widest that CPUID reports;
// tests select each in turn.
//
// The portable path is bitsliced: four blocks at once, eight 64-bit words each holding one bit of
// every byte, with SubBytes a boolean circuit of 115 gates over the eight words. A table lookup
// indexed by key-dependent bytes leaks its index through the cache; the circuit runs the same
// instructions on the same addresses whatever the bytes, as inverting each byte in the field did,
// but over thirty times faster: near the table-based code of other libraries. CBC encryption
// chains each block on the one before, so it fills one lane of the four per pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AES.h"

namespace kx::detail {

struct TAESPath {
    // Count independent blocks from In to Out, which is either In itself or a buffer apart from it.
    void (*Encrypt)(const AESExtendedKey& Key, const uint8_t* In, uint8_t* Out, size_t Count);
    void (*Decrypt)(const AESExtendedKey& Key, const uint8_t* In, uint8_t* Out, size_t Count);
    // CBC over Count blocks from In to Out as above, Vector chaining on as in AESCBCEncrypt.
    void (*CBCEncrypt)(const AESExtendedKey& Key, const uint8_t* In, uint8_t* Out, size_t Count, uint8_t* Vector);
    void (*CBCDecrypt)(const AESExtendedKey& Key, const uint8_t* In, uint8_t* Out, size_t Count, uint8_t* Vector);
};

const TAESPath& AESPortablePath();
// The instruction path, or null where the processor has no AES instructions.
const TAESPath* AESInstructionPath();
// The VAES path, or null where the processor has no VAES on 512-bit registers or no AES instructions.
const TAESPath* AESVectorPath();

// The path every AES call takes from now on; returns the one it replaces. Not for use while
// another thread runs AES.
const TAESPath& SelectAESPath(const TAESPath& Path);

// The pieces of the portable path that the key schedule shares: SubBytes of the four bytes of
// Word, and InvMixColumns of one 16-byte round key in place. InvSubBytes of the four bytes of Word
// lets the tests check the inverse circuit on every byte.
uint32_t AESSubWord(uint32_t Word);
uint32_t AESInvSubWord(uint32_t Word);
void AESInvMixColumns(uint8_t* State);

}  // namespace kx::detail
