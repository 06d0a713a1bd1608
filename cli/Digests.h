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

// Links Digest as the component's signing digest and makes sure the component's signing map names
// the standard signature algorithm for the digest's identifier (the map knows all but RIPEMD-160's),
// so that certificates it signs carry an algorithm that agrees with the identifier in their signature.
void LinkSigningDigest(kx::TKX_AsymCryptography& Signer, kx::TKX_Digest* Digest);

}  // namespace kxcli
