// The names of kx x509: what people type for an issuer or a subject, turned into the certificate's
// name lines, and a certificate's names shown in one line as OpenSSL shows them by default. The
// attribute names come from the kit's one table (ObjectIDs.h), for reading and showing alike.
#pragma once

#include <string>
#include <vector>

#include "KXX509.h"

namespace kxcli {

// One --subject or --issuer argument as name lines "OID=value", in order. The argument is one
// attribute, TYPE=value, or OpenSSL's one-string form "/TYPE=value/TYPE=value+TYPE=value", where a
// backslash takes the next character as it stands and "+" puts the next attribute into the same
// relative distinguished name (its line carries the kit's join mark). TYPE is a short or long
// attribute name in any case, or a dotted object identifier the certificate writes; the value is
// everything after the first "=". Anything else raises CliError naming Option and the bad part,
// with the kit's message for a bad identifier.
std::vector<std::string> ParseNameArgument(const std::string& Option, const std::string& Argument);

// Names, Cert's Issuer or Subject, in one line: "CN = a, O = b + UID = 7", types by their short
// name or else dotted; a value with a character that would break the line apart is quoted, and a
// quote, a backslash, control characters and octets above 7Eh are escaped, as OpenSSL's default
// display does it.
std::string OneLineName(const kx::TKX_X509Certificate& Cert, vcl::TStrings* Names);

}  // namespace kxcli
