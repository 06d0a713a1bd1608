// Padding octets and sizes of the PKCS #1 encryption and signature blocks.
#pragma once

#include <cstdint>

namespace kx {

enum TRSAEncryptionScheme : uint8_t { esPkcs1, esOaep, esPlain };

inline constexpr uint8_t RSA_EME_PKCS1_BEGIN = 0x02;
inline constexpr uint8_t RSA_EME_PKCS1_END = 0x00;
inline constexpr uint8_t RSA_EME_OAEP_PADC = 0x00;
inline constexpr uint8_t RSA_EME_OAEP_DELIM = 0x01;
inline constexpr uint8_t RSA_EMSA_PKCS1_BEGIN = 0x01;
inline constexpr uint8_t RSA_EMSA_PKCS1_PADC = 0xFF;
inline constexpr uint8_t RSA_EMSA_PKCS1_END = 0x00;

}  // namespace kx
