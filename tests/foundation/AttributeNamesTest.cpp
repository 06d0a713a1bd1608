// The names of name attributes: each entry of the kit's table against OpenSSL's own names for the
// identifier, and the lookups both ways.
#include <gtest/gtest.h>
#include <openssl/objects.h>

#include "KXUtils.h"
#include "ObjectIDs.h"
#include "SysUtils.h"

using namespace kx;

// OpenSSL is the reference for what people type and read: the same short name, long name and
// identifier for every entry.
TEST(AttributeNames, AreOpenSSLsNamesOfTheSameIdentifiers) {
    for (const TAttributeName& attribute : AttributeNames) {
        SCOPED_TRACE(attribute.shortName);
        const int nid = OBJ_sn2nid(attribute.shortName);
        ASSERT_NE(nid, NID_undef);
        EXPECT_STREQ(OBJ_nid2ln(nid), attribute.longName);
        char text[128];
        ASSERT_GT(OBJ_obj2txt(text, sizeof text, OBJ_nid2obj(nid), 1), 0);
        EXPECT_STREQ(text, attribute.oid);
        EXPECT_TRUE(IsCanonicalOIDStr(attribute.oid));
    }
}

TEST(AttributeNames, LookUpByEitherNameInAnyCaseAndShowTheShortName) {
    for (const TAttributeName& attribute : AttributeNames) {
        for (const String& typed : {String(attribute.shortName), vcl::LowerCase(attribute.shortName),
                                    vcl::UpperCase(attribute.shortName), String(attribute.longName)})
            EXPECT_EQ(AttributeOIDByName(typed), attribute.oid) << typed;
        EXPECT_EQ(AttributeShortName(attribute.oid), attribute.shortName);
    }
    // "SN" is the surname; the serial number attribute is known by its own name only.
    EXPECT_EQ(AttributeOIDByName("sn"), OIDSurname);
    EXPECT_EQ(AttributeOIDByName("SERIALNUMBER"), OIDSerialNumber);
    for (const char* unknown : {"XX", "", "2.5.4.3", "C N", "CN "})
        EXPECT_EQ(AttributeOIDByName(unknown), "") << unknown;
    EXPECT_EQ(AttributeShortName("2.5.4.99"), "");
    EXPECT_EQ(AttributeShortName("CN"), "");
}
