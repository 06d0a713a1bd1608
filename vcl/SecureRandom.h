// The operating system's cryptographically secure random source, and the wiping of secrets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcl {

class TMemoryStream;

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
// The same over the octets a memory stream holds.
void SecureWipe(TMemoryStream& Stream);

// Wipes a container when the scope ends, on every path, exceptions included: for a secret that a
// function holds only for the length of a call. The container outlives the guard (declare it first).
template <class Container>
class TWipeOnExit {
public:
    explicit TWipeOnExit(Container& Bytes) : FBytes(Bytes) {}
    ~TWipeOnExit() { SecureWipe(FBytes); }
    TWipeOnExit(const TWipeOnExit&) = delete;
    TWipeOnExit& operator=(const TWipeOnExit&) = delete;

private:
    Container& FBytes;
};

}  // namespace vcl
