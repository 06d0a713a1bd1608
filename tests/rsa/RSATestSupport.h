// Shared pieces of the RSA tests: a component that shows its key giants, OpenSSL's view of RSA keys,
// and temporary file names.
#pragma once

#include "TestFiles.h"
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KXCryptoComp.h"
#include "KXUtils.h"
#include "TestHex.h"

namespace rsatest {

using kx::GiantInt;
using kx::String;

// The RSA component with its working giants in view.
class TRSAProbe : public kx::TKX_RSACryptography {
public:
    using TKX_RSACryptography::TKX_RSACryptography;
    GiantInt KeyD() const { return FKeyD.get(); }
    GiantInt KeyE() const { return FKeyE.get(); }
    GiantInt KeyNPub() const { return FKeyNPub.get(); }
    GiantInt KeyNPriv() const { return FKeyNPriv.get(); }
    using TKX_RSACryptography::PrivatePower;
};

// Upper-case hex of a number without leading zeros, "0" for zero.
inline std::string NumberHex(GiantInt g) {
    String hex;
    kx::GiantIntToHex(g, false, hex);
    const size_t first = hex.find_first_not_of('0');
    return first == String::npos ? "0" : hex.substr(first);
}

inline std::string NumberHex(const std::string& hex) {
    const size_t first = hex.find_first_not_of('0');
    return first == std::string::npos ? "0" : hex.substr(first);
}

struct PKeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;

// One RSA number of an OpenSSL key, in NumberHex form; empty when the key has no such number.
inline std::string OpenSSLNumber(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) return std::string();
    char* text = BN_bn2hex(bn);
    std::string hex(text);
    OPENSSL_free(text);
    BN_free(bn);
    return NumberHex(hex);
}

// A PKCS #1 RSAPrivateKey as OpenSSL reads it; null unless every octet is consumed.
inline PKey ReadPrivateKeyDER(const std::vector<uint8_t>& der) {
    const unsigned char* p = der.data();
    PKey key(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size())));
    if (key && p != der.data() + der.size()) key.reset();
    return key;
}

// OpenSSL's full check of a private key: primes, modulus, exponents and CRT values.
inline bool OpenSSLAcceptsKey(EVP_PKEY* key) {
    std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr),
                                                               EVP_PKEY_CTX_free);
    return ctx && EVP_PKEY_check(ctx.get()) == 1;
}

// Expects OpenSSL's key to carry the component's n, e, d, p and q.
inline void ExpectSameNumbers(EVP_PKEY* key, TRSAProbe& rsa) {
    EXPECT_EQ(OpenSSLNumber(key, OSSL_PKEY_PARAM_RSA_N), NumberHex(rsa.KeyNPub()));
    EXPECT_EQ(OpenSSLNumber(key, OSSL_PKEY_PARAM_RSA_E), NumberHex(rsa.KeyE()));
    EXPECT_EQ(OpenSSLNumber(key, OSSL_PKEY_PARAM_RSA_D), NumberHex(rsa.KeyD()));
    EXPECT_EQ(OpenSSLNumber(key, OSSL_PKEY_PARAM_RSA_FACTOR1), NumberHex(rsa.GetPrimeP()));
    EXPECT_EQ(OpenSSLNumber(key, OSSL_PKEY_PARAM_RSA_FACTOR2), NumberHex(rsa.GetPrimeQ()));
}

inline std::string TempFile(const std::string& name) {
    return kxtest::TempPath("rsa_" + name);
}

}  // namespace rsatest
