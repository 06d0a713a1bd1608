// RSA key files as kx reads and writes them. A key file is recognised by its content: PEM "RSA
// PRIVATE KEY" (the key pair), PEM "RSA PUBLIC KEY" (the modulus and exponent), PEM "PUBLIC KEY"
// (the same inside the usual subject public key structure), or the DER forms of the first two.
#pragma once

#include <memory>
#include <string>

#include "RSACryptography.h"

namespace kxcli {

// A new RSA component holding the key of FileName; PublicOnly reads a DER file as a public key
// rather than a key pair (PEM files say what they hold). Raises CliError naming the file.
std::unique_ptr<kx::TKX_RSACryptography> LoadRsaKey(const std::string& FileName, bool PublicOnly);

// The public key as the subject public key structure (DER, upper-case hex), which other tools read
// as "PUBLIC KEY".
std::string PublicKeyInfoHex(kx::TKX_RSACryptography& Rsa);

}  // namespace kxcli
