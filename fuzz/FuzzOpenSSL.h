// OpenSSL as the reader of what the kit writes, for the certificate targets that link it: a
// certificate OpenSSL parses, and the DER of the names it found in it.
#pragma once

#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kxfuzz {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// OpenSSL's reading of DER octets; null unless d2i_X509 takes every one of them.
inline X509Ptr ReadX509(const std::string& Octets) {
    const auto* p = reinterpret_cast<const unsigned char*>(Octets.data());
    X509Ptr x(d2i_X509(nullptr, &p, static_cast<long>(Octets.size())));
    if (x && p != reinterpret_cast<const unsigned char*>(Octets.data()) + Octets.size()) x.reset();
    return x;
}

// The DER of a name as OpenSSL holds it.
inline std::string NameDER(const X509_NAME* Name) {
    unsigned char* der = nullptr;
    const int length = i2d_X509_NAME(Name, &der);
    std::string octets = length > 0 ? std::string(reinterpret_cast<const char*>(der), static_cast<size_t>(length)) : "";
    OPENSSL_free(der);
    return octets;
}

}  // namespace kxfuzz
