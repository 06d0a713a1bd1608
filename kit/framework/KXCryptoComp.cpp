/*
 * Enters each creatable component class in the class registry so form files can create them by
 * name. The list holds 22 classes: ciphers, digests, coding, RSA, generators and the X.509
 * certificate, whose header is included here because the kit's umbrella header does not include
 * it. Abstract frames such as TKX_AsymCryptography, whose signing methods are pure virtual, are
 * absent.
 */
#include "KXCryptoComp.h"

#include "KXX509.h"

namespace kx {

void RegisterComponentClasses() {
    vcl::RegisterClasses({
        &TKX_DESCryptography::StaticClassInfo(),
        &TKX_RC2Cryptography::StaticClassInfo(),
        &TKX_RC4Cryptography::StaticClassInfo(),
        &TKX_RC5Cryptography::StaticClassInfo(),
        &TKX_BFCryptography::StaticClassInfo(),
        &TKX_CASTCryptography::StaticClassInfo(),
        &TKX_IDEACryptography::StaticClassInfo(),
        &TKX_SaferCryptography::StaticClassInfo(),
        &TKX_SkipJackCryptography::StaticClassInfo(),
        &TKX_DigestMDX::StaticClassInfo(),
        &TKX_DigestSHA1::StaticClassInfo(),
        &TKX_DigestRIPEMD160::StaticClassInfo(),
        &TKX_Base64Coding::StaticClassInfo(),
        &TKX_RSACryptography::StaticClassInfo(),
        &TKX_RandomGenerator::StaticClassInfo(),
        &TKX_PrimeGenerator::StaticClassInfo(),
        &TKX_X509Certificate::StaticClassInfo(),
        &TKX_DigestSHA224::StaticClassInfo(),
        &TKX_DigestSHA256::StaticClassInfo(),
        &TKX_DigestSHA384::StaticClassInfo(),
        &TKX_DigestSHA512::StaticClassInfo(),
        &TKX_AESCryptography::StaticClassInfo(),
    });
}

}  // namespace kx
