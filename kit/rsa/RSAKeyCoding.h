// RSA key bit values and key-pair encodings as hex text of DER: the key bit value is a SEQUENCE of
// the modulus and one exponent; the key pair is the PKCS #1 private key structure.
//
// Numbers are hex texts read as unsigned big-endian magnitudes (an odd count of digits reads as if a
// "0" stood in front). Every INTEGER written is in DER's minimal form: no redundant leading zero
// octets, and one 00h octet in front exactly when the top bit would otherwise be set. An empty text
// stands for an absent number and is written as an INTEGER without content octets.
#pragma once

#include "SysUtils.h"

namespace kx {

using vcl::String;

// The minimal INTEGER content, as upper-case hex, of a number given as hex; empty stays empty.
String MinimalIntegerHex(const String& NumberHex);

// The key bit value; the empty string when both numbers are empty.
String RSAKeyToBitStr(const String& ModulusHex, const String& ExponentHex);
// The first two INTEGER contents of a key bit value, upper-case hex; both empty for an empty value.
// A SubjectPublicKeyInfo reads as the key bit value it holds.
void BitStrToRSAKey(const String& BitStr, String& ModulusHex, String& ExponentHex);

// What a key file holds, as told by its structure.
enum class TRSAKeyFileKind { KeyPair, PublicKey, Encrypted, OtherAlgorithm };
// The RSA structure of a key file's DER: the RSAPrivateKey inside an unencrypted PKCS #8
// PrivateKeyInfo, the key bit value inside a SubjectPublicKeyInfo, and any other DER as it stands
// (a PKCS #1 key pair). An EncryptedPrivateKeyInfo, or a PrivateKeyInfo of another algorithm, gives
// the empty string and says so in Kind.
String RSAKeyOfKeyFile(const String& DER, TRSAKeyFileKind& Kind);
// The key-pair DER: version 0, n, e, d, p, q, then d mod (p-1) and d mod (q-1) when d and the
// prime are given, and q^-1 mod p when both primes are; the empty string when all five are empty.
String RSAKeyPairToBitStr(const String& NHex, const String& EHex, const String& DHex, const String& PHex,
                          const String& QHex);
// Elements 1 to 5 of a key-pair DER; all empty for empty input.
void BitStrToRSAKeyPair(const String& BitStr, String& NHex, String& EHex, String& DHex, String& PHex,
                        String& QHex);

}  // namespace kx
