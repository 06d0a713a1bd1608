// The operating system's cryptographically secure random source, and the wiping of secrets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcl {

// Fills Buffer with Count random octets from getrandom(); raises vcl::Exception if the source fails.
void SecureRandomBytes(void* Buffer, size_t Count);
uint32_t SecureRandomWord();
// Overwrites Count octets at Buffer with zeros in a way the optimiser cannot drop, even when the
// buffer is released right after: for keys, vectors, seeds and private numbers.
void SecureWipe(void* Buffer, size_t Count);
// The same over a whole contiguous container (a vector of key octets, a string holding a key).
template <class Container>
void SecureWipe(Container& Bytes) {
    SecureWipe(Bytes.data(), Bytes.size() * sizeof(typename Container::value_type));
}

}  // namespace vcl
