// The object identifiers the kit writes and recognises, as dotted text: one table for the digest
// components, the RSA component's signing map and the certificate component, with the names people
// type and read for the attributes of certificate names.
#pragma once

#include "SysUtils.h"

namespace kx {

// Digest algorithms. SHA-1 carries the kit's own identifier, next to MD2, MD4 and MD5 in the RSA
// digest arc, and never 1.3.14.3.2.26: signatures and DigestInfo blocks made by the kit depend on it.
inline constexpr char OIDMD2[] = "1.2.840.113549.2.2";
inline constexpr char OIDMD4[] = "1.2.840.113549.2.4";
inline constexpr char OIDMD5[] = "1.2.840.113549.2.5";
inline constexpr char OIDSHA1[] = "1.2.840.113549.2.7";
// The standard identifiers of the kit's SHA-1 and RIPEMD-160, as signatures made elsewhere name them.
inline constexpr char OIDSHA1Standard[] = "1.3.14.3.2.26";
inline constexpr char OIDRIPEMD160[] = "1.3.36.3.2.1";
// SHA-2 has only its standard identifiers.
inline constexpr char OIDSHA224[] = "2.16.840.1.101.3.4.2.4";
inline constexpr char OIDSHA256[] = "2.16.840.1.101.3.4.2.1";
inline constexpr char OIDSHA384[] = "2.16.840.1.101.3.4.2.2";
inline constexpr char OIDSHA512[] = "2.16.840.1.101.3.4.2.3";

// RSA keys and signature algorithms.
inline constexpr char OIDRSAEncryption[] = "1.2.840.113549.1.1.1";
inline constexpr char OIDX500RSA[] = "2.5.8.1.1";  // accepted for a certificate's public key
inline constexpr char OIDMD2WithRSA[] = "1.2.840.113549.1.1.2";
inline constexpr char OIDMD4WithRSA[] = "1.2.840.113549.1.1.3";
inline constexpr char OIDMD5WithRSA[] = "1.2.840.113549.1.1.4";
inline constexpr char OIDSHA1WithRSA[] = "1.2.840.113549.1.1.5";
// The older SHA-1-with-RSA identifier some certificates still carry.
inline constexpr char OIDSHA1WithRSAAlternative[] = "1.3.14.3.2.29";
inline constexpr char OIDSHA224WithRSA[] = "1.2.840.113549.1.1.14";
inline constexpr char OIDSHA256WithRSA[] = "1.2.840.113549.1.1.11";
inline constexpr char OIDSHA384WithRSA[] = "1.2.840.113549.1.1.12";
inline constexpr char OIDSHA512WithRSA[] = "1.2.840.113549.1.1.13";

// Name attributes.
inline constexpr char OIDCommonName[] = "2.5.4.3";
inline constexpr char OIDSurname[] = "2.5.4.4";
inline constexpr char OIDSerialNumber[] = "2.5.4.5";
inline constexpr char OIDCountryName[] = "2.5.4.6";
inline constexpr char OIDLocalityName[] = "2.5.4.7";
inline constexpr char OIDStateOrProvinceName[] = "2.5.4.8";
inline constexpr char OIDStreetAddress[] = "2.5.4.9";
inline constexpr char OIDOrganizationName[] = "2.5.4.10";
inline constexpr char OIDOrganizationalUnitName[] = "2.5.4.11";
inline constexpr char OIDTitle[] = "2.5.4.12";
inline constexpr char OIDGivenName[] = "2.5.4.42";
inline constexpr char OIDEMailAddress[] = "1.2.840.113549.1.9.1";
inline constexpr char OIDUserID[] = "0.9.2342.19200300.100.1.1";
inline constexpr char OIDDomainComponent[] = "0.9.2342.19200300.100.1.25";

// The short and long names of the name attributes, as OpenSSL names them: the short name is the one
// shown (CN = foo), either is accepted when typed.
struct TAttributeName {
    const char* oid;
    const char* shortName;
    const char* longName;
};
inline constexpr TAttributeName AttributeNames[] = {
    {OIDCommonName, "CN", "commonName"},
    {OIDCountryName, "C", "countryName"},
    {OIDLocalityName, "L", "localityName"},
    {OIDStateOrProvinceName, "ST", "stateOrProvinceName"},
    {OIDOrganizationName, "O", "organizationName"},
    {OIDOrganizationalUnitName, "OU", "organizationalUnitName"},
    {OIDEMailAddress, "emailAddress", "emailAddress"},
    {OIDDomainComponent, "DC", "domainComponent"},
    {OIDSerialNumber, "serialNumber", "serialNumber"},
    {OIDUserID, "UID", "userId"},
    {OIDStreetAddress, "street", "streetAddress"},
    {OIDTitle, "title", "title"},
    {OIDGivenName, "GN", "givenName"},
    {OIDSurname, "SN", "surname"},
};

// The attribute identifier of a short or long name, compared ignoring case; empty when none has it.
vcl::String AttributeOIDByName(const vcl::String& Name);
// The short name of an attribute identifier; empty when it has none.
vcl::String AttributeShortName(const vcl::String& OID);

// The RSA signing digest map, in its order: each digest with the signature algorithm made from it.
// The kit's own SHA-1 identifier comes first, so it stays the one a signature algorithm leads to.
struct TDigestSignatureOIDs {
    const char* digest;
    const char* signature;
};
inline constexpr TDigestSignatureOIDs RSASigningDigests[] = {
    {OIDMD2, OIDMD2WithRSA},
    {OIDMD4, OIDMD4WithRSA},
    {OIDMD5, OIDMD5WithRSA},
    {OIDSHA1, OIDSHA1WithRSA},
    {OIDSHA1Standard, OIDSHA1WithRSA},
    {OIDSHA224, OIDSHA224WithRSA},
    {OIDSHA256, OIDSHA256WithRSA},
    {OIDSHA384, OIDSHA384WithRSA},
    {OIDSHA512, OIDSHA512WithRSA},
};

}  // namespace kx
