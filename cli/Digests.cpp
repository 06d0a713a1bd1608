#include "Digests.h"

#include "CliError.h"
#include "ObjectIDs.h"

namespace kxcli {

namespace {

template <class T>
kx::TKX_Digest* NewDigest() {
    return new T(nullptr);
}

struct TDigestEntry {
    const char* Name;
    kx::TKX_Digest* (*Create)();
    const char* StandardOID;
    const char* KitOID;  // another identifier a signature may carry for the digest, or nullptr
    bool Weak;           // collisions are known: one signature can be made to stand for two messages
};

// The MD digests' identifiers are the kit's own; SHA-1 and RIPEMD-160 get the ones that other
// tools use, the first in place of the kit's label for SHA-1, which only the kit reads. The SHA-2
// components carry the standard identifiers already.
constexpr TDigestEntry Entries[] = {
    {"md2", NewDigest<kx::TKX_DigestMDX>, kx::OIDMD2, nullptr, true},
    {"md4", NewDigest<kx::TKX_DigestMDX>, kx::OIDMD4, nullptr, true},
    {"md5", NewDigest<kx::TKX_DigestMDX>, kx::OIDMD5, nullptr, true},
    {"sha1", NewDigest<kx::TKX_DigestSHA1>, kx::OIDSHA1Standard, kx::OIDSHA1, false},
    {"ripemd160", NewDigest<kx::TKX_DigestRIPEMD160>, kx::OIDRIPEMD160, nullptr, false},
    {"sha224", NewDigest<kx::TKX_DigestSHA224>, kx::OIDSHA224, nullptr, false},
    {"sha256", NewDigest<kx::TKX_DigestSHA256>, kx::OIDSHA256, nullptr, false},
    {"sha384", NewDigest<kx::TKX_DigestSHA384>, kx::OIDSHA384, nullptr, false},
    {"sha512", NewDigest<kx::TKX_DigestSHA512>, kx::OIDSHA512, nullptr, false},
};

const TDigestEntry* EntryByOID(const std::string& OID) {
    for (const TDigestEntry& e : Entries)
        if (OID == e.StandardOID || (e.KitOID != nullptr && OID == e.KitOID)) return &e;
    return nullptr;
}

// RSA with RIPEMD-160: the one signature algorithm of these digests that the kit's signing map lacks.
constexpr char OIDRIPEMD160WithRSA[] = "1.3.36.3.3.1.2";

}  // namespace

std::vector<std::string> DigestNames() {
    std::vector<std::string> names;
    for (const TDigestEntry& e : Entries) names.emplace_back(e.Name);
    return names;
}

std::unique_ptr<kx::TKX_Digest> MakeDigest(const std::string& Name) {
    for (const TDigestEntry& e : Entries) {
        if (Name != e.Name) continue;
        std::unique_ptr<kx::TKX_Digest> digest(e.Create());
        digest->SetObjectID(e.StandardOID);  // an MDX component takes its version from it
        return digest;
    }
    throw CliError("", "unknown digest '" + Name + "'");
}

std::string DigestName(const std::string& OID) {
    const TDigestEntry* entry = EntryByOID(OID);
    return entry != nullptr ? entry->Name : OID;
}

void RequireStrongDigest(const std::string& File, const std::string& OID, bool AllowWeak) {
    const TDigestEntry* entry = EntryByOID(OID);
    if (entry != nullptr && entry->Weak && !AllowWeak)
        throw CliError(File, "the signature is over " + std::string(entry->Name) +
                                 ", a broken digest: refused without --allow-weak", ExitMismatch);
}

void LinkSigningDigest(kx::TKX_AsymCryptography& Signer, kx::TKX_Digest* Digest) {
    const std::string oid = Digest->GetObjectID();
    if (oid == kx::OIDRIPEMD160 && Signer.GetSignatureByDigestOID(oid).empty())
        Signer.GetSigningDigestMap()->Add(oid + "=" + OIDRIPEMD160WithRSA);
    Signer.SetSigningDigest(Digest);
}

}  // namespace kxcli
