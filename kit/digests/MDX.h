// One entry point over the three MD digests, chosen by version.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "DigestContext.h"

#include "MD2.h"
#include "MD4.h"
#include "MD5.h"

namespace kx {

enum TMDXVersion : uint8_t { dgMD2, dgMD4, dgMD5 };

// Writes the digest of the Count bytes at Data that Version names into Digest; a value outside
// the enumeration writes nothing, so Digest keeps what the caller put there.
void ExtractDigestMDX(const void* Data, uint32_t Count, TMDXVersion Version, std::array<uint8_t, 16>& Digest);

// The same digest returned by value; all zeros for a value outside the enumeration.
std::array<uint8_t, 16> ExtractDigestMDX(const void* Data, uint32_t Count, TMDXVersion Version);

// An incremental context of the digest that Version names (MD5 for a value outside the enumeration).
std::unique_ptr<TDigestContext> NewDigestContextMDX(TMDXVersion Version);

}  // namespace kx
