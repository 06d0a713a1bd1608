// The operating system's cryptographically secure random source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcl {

// Fills Buffer with Count random octets from getrandom(); raises vcl::Exception if the source fails.
void SecureRandomBytes(void* Buffer, size_t Count);
uint32_t SecureRandomWord();

}  // namespace vcl
