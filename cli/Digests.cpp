#include "Digests.h"

#include "CliError.h"
#include "ObjectIDs.h"

namespace kxcli {

namespace {

enum class TFamily { MDX, SHA1, RIPEMD160 };

struct TDigestEntry {
    const char* Name;
    TFamily Family;
    const char* StandardOID;
};

// The MD digests' identifiers are the kit's own; SHA-1 and RIPEMD-160 get the ones that other
// tools use, the first in place of the kit's label for SHA-1, which only the kit reads.
constexpr TDigestEntry Entries[] = {
    {"md2", TFamily::MDX, kx::OIDMD2},
    {"md4", TFamily::MDX, kx::OIDMD4},
    {"md5", TFamily::MDX, kx::OIDMD5},
    {"sha1", TFamily::SHA1, kx::OIDSHA1Standard},
    {"ripemd160", TFamily::RIPEMD160, kx::OIDRIPEMD160},
};

// RSA with RIPEMD-160: the one signature algorithm of these digests that the kit's signing map lacks.
constexpr char OIDRIPEMD160WithRSA[] = "1.3.36.3.3.1.2";

kx::TKX_Digest* NewComponent(TFamily Family) {
    switch (Family) {
        case TFamily::MDX: return new kx::TKX_DigestMDX(nullptr);
        case TFamily::SHA1: return new kx::TKX_DigestSHA1(nullptr);
        case TFamily::RIPEMD160: break;
    }
    return new kx::TKX_DigestRIPEMD160(nullptr);
}

}  // namespace

std::vector<std::string> DigestNames() {
    std::vector<std::string> names;
    for (const TDigestEntry& e : Entries) names.emplace_back(e.Name);
    return names;
}

std::unique_ptr<kx::TKX_Digest> MakeDigest(const std::string& Name) {
    for (const TDigestEntry& e : Entries) {
        if (Name != e.Name) continue;
        std::unique_ptr<kx::TKX_Digest> digest(NewComponent(e.Family));
        digest->SetObjectID(e.StandardOID);  // an MDX component takes its version from it
        return digest;
    }
    throw CliError("", "unknown digest '" + Name + "'");
}

void LinkSigningDigest(kx::TKX_AsymCryptography& Signer, kx::TKX_Digest* Digest) {
    const std::string oid = Digest->GetObjectID();
    if (oid == kx::OIDRIPEMD160 && Signer.GetSignatureByDigestOID(oid).empty())
        Signer.GetSigningDigestMap()->Add(oid + "=" + OIDRIPEMD160WithRSA);
    Signer.SetSigningDigest(Digest);
}

}  // namespace kxcli
