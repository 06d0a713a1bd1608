/*
 * Looks up the name table declared with AttributeNames in both directions, returning an empty
 * string when nothing matches.
 */
#include "ObjectIDs.h"

namespace kx {

vcl::String AttributeOIDByName(const vcl::String& Name) {
    for (const TAttributeName& attribute : AttributeNames)
        if (vcl::SameText(Name, attribute.shortName) || vcl::SameText(Name, attribute.longName)) return attribute.oid;
    return {};
}

vcl::String AttributeShortName(const vcl::String& OID) {
    for (const TAttributeName& attribute : AttributeNames)
        if (OID == attribute.oid) return attribute.shortName;
    return {};
}

}  // namespace kx
