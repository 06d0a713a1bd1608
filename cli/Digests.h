// The digests by the names people type (md2, md4, md5, sha1, ripemd160, sha224, sha256, sha384, sha512).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DigestComponents.h"
#include "KXAsymCryptography.h"

namespace kxcli {

// The names, in the order help texts list them.
std::vector<std::string> DigestNames();

// A new digest component for a name, labelled with the digest's standard object identifier, so that
// the signatures it helps make carry the identifiers other tools expect. Raises CliError for an
// unknown name.
std::unique_ptr<kx::TKX_Digest> MakeDigest(const std::string& Name);

// The name of the digest an identifier stands for (the kit's own SHA-1 identifier too); the
// identifier itself when none has it.
std::string DigestName(const std::string& OID);

// A signature over MD2, MD4 or MD5 (the digest identifier OID) fails as a mismatch about File unless
// AllowWeak: collisions in them let a signature stand for a message nobody signed.
void RequireStrongDigest(const std::string& File, const std::string& OID, bool AllowWeak);

// Links Digest as the component's signing digest and makes sure the component's signing map names
// the standard signature algorithm for the digest's identifier (the map knows all but RIPEMD-160's),
// so that certificates it signs carry an algorithm that agrees with the identifier in their signature.
void LinkSigningDigest(kx::TKX_AsymCryptography& Signer, kx::TKX_Digest* Digest);

}  // namespace kxcli
