// Object identifiers: known encodings, the grammar of the text form, the first sub-identifier from
// 128 on, the 32-bit limits, and comparison with OpenSSL's DER encoder and decoder on real and
// random identifiers and on hostile input.
#include <gtest/gtest.h>
#include <openssl/asn1.h>
#include <openssl/objects.h>

#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <vector>

#include "KXUtils.h"
#include "TestErrors.h"
#include "TestHex.h"

using namespace kx;

namespace {

using kxtest::FromHex;
using kxtest::ToHex;

// OpenSSL's DER content octets for a dotted text, or nothing when OpenSSL refuses the text.
std::optional<std::string> OpenSSLEncode(const std::string& text) {
    ASN1_OBJECT* object = OBJ_txt2obj(text.c_str(), 1);
    if (!object) return std::nullopt;
    const int length = i2d_ASN1_OBJECT(object, nullptr);
    std::vector<uint8_t> der(static_cast<size_t>(length));
    uint8_t* out = der.data();
    i2d_ASN1_OBJECT(object, &out);
    ASN1_OBJECT_free(object);
    size_t header = 2;  // tag 06 and a short length, or a long length's count of octets
    if (der[1] & 0x80) header += der[1] & 0x7F;
    return ToHex(der.data() + header, der.size() - header);
}

// OpenSSL's dotted text of DER content octets, or nothing when OpenSSL refuses them.
std::optional<std::string> OpenSSLDecode(const std::vector<uint8_t>& content) {
    if (content.empty() || content.size() > 127) return std::nullopt;
    std::vector<uint8_t> der{0x06, static_cast<uint8_t>(content.size())};
    der.insert(der.end(), content.begin(), content.end());
    const uint8_t* in = der.data();
    ASN1_OBJECT* object = d2i_ASN1_OBJECT(nullptr, &in, static_cast<long>(der.size()));
    if (!object) return std::nullopt;
    char text[1024];
    const int length = OBJ_obj2txt(text, sizeof text, object, 1);
    ASN1_OBJECT_free(object);
    if (length <= 0 || length >= static_cast<int>(sizeof text)) return std::nullopt;
    return std::string(text, static_cast<size_t>(length));
}

// True when every arc of a dotted text is one the kit writes as it is: the second arc of arc 2 up
// to 2^32 - 81 (one 32-bit first sub-identifier), every later arc up to 2^31 - 1.
bool ArcsInKitRange(const std::string& text) {
    size_t start = 0;
    for (int arc = 0; start <= text.size(); ++arc) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = text.size();
        const std::string digits = text.substr(start, dot - start);
        if (digits.empty() || digits.size() > 10) return false;
        const unsigned long long value = std::stoull(digits);
        if (arc == 1 && value > 0xFFFFFFFFull - 80) return false;
        if (arc >= 2 && value > 0x7FFFFFFFull) return false;
        start = dot + 1;
    }
    return true;
}

// An arc whose bit length is spread evenly from 0 to 31, so every encoded size from one to five
// octets comes up often.
uint32_t RandomArc(std::mt19937& rng) {
    const unsigned bits = rng() % 32;
    return bits == 0 ? 0 : rng() & ((1u << bits) - 1);
}

// True when a run of digits in the text, leading zeros aside, is above 2147483647.
bool HasArcAbove31Bits(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        while (i < text.size() && text[i] == '0') ++i;
        const size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        const std::string digits = text.substr(start, i - start);
        if (digits.size() > 10 || (digits.size() == 10 && digits > "2147483647")) return true;
    }
    return false;
}

std::string RandomOID(std::mt19937& rng) {
    const uint32_t first = rng() % 3;
    const uint32_t second = first < 2 ? rng() % 40 : RandomArc(rng);
    std::string text = std::to_string(first);
    text += '.';
    text += std::to_string(second);
    for (unsigned arcs = 1 + rng() % 8; arcs > 0; --arcs) {
        text += '.';
        text += std::to_string(RandomArc(rng));
    }
    return text;
}

}  // namespace

TEST(OIDStrToHexStr, EncodesDottedTextOrGivesEmptyForMalformedText) {
    const std::pair<std::string, std::string> cases[] = {
        {"1.2.840.113549.2.5", "2A864886F70D0205"},
        {"2.5.4.3", "550403"},
        {"1.2.840.113549.1.1.1", "2A864886F70D010101"},
        {"0.0.0", "0000"},
        {"1.2.", "2A"},           // two arcs and a "."
        {"1.2.3.", "2A03"},       // a "." ending the text is ignored
        {"01.002.0003", "2A03"},  // leading zeros
        {"1.2.127.128.16383.16384.2097151.2097152.268435455.268435456.2147483647",
         "2A7F8100FF7F818000FFFF7F81808000FFFFFF7F818080800087FFFFFF7F"},
        {"1.2", ""},
        {"1.2.x", ""},
        {"1..2.3", ""},
        {"1.2.3..", ""},
        {"1.2..3", ""},
        {".1.2.3", ""},
        {"1.2.3 ", ""},
        {" 1.2.3", ""},
        {"1.2.-3", ""},
        {"+1.2.3", ""},
        {"1,2,3", ""},
        {"1", ""},
        {"1.", ""},
        {".", ""},
        {"", ""},
        {"abc", ""},
    };
    for (const auto& [text, hex] : cases) EXPECT_EQ(OIDStrToHexStr(text), hex) << text;
}

// The first two arcs form one sub-identifier 40a + b, packed in base 128 like every other one.
TEST(OIDStrToHexStr, PacksTheFirstSubidentifierInBase128) {
    const std::pair<std::string, std::string> cases[] = {
        {"2.47.1", "7F01"},     // 127: one octet
        {"2.48.1", "810001"},   // 128: two octets
        {"2.999.3", "883703"},  // 1079
        {"1.88.1", "810001"},   // a and b are not range checked: 1.88 is 2.48
        {"2.2147483647.1", "888080804F01"},
        {"107374182.15.1", "8FFFFFFF7F01"},  // 40a + b = 2^32 - 1, the largest that fits
        {"107374182.16.1", ""},              // 2^32 does not fit one 32-bit sub-identifier
        {"2147483647.2147483647.1", ""},
    };
    for (const auto& [text, hex] : cases) EXPECT_EQ(OIDStrToHexStr(text), hex) << text;
}

TEST(OIDStrToHexStr, ArcAbove32BitsRaisesTheConversionErrorForTheArc) {
    const std::pair<std::string, std::string> cases[] = {
        {"1.2.2147483648", "2147483648"},
        {"2147483648.1.1", "2147483648"},
        {"1.99999999999999999999999.1", "99999999999999999999999"},
    };
    for (const auto& [text, arc] : cases) {
        EXPECT_EQ(kxtest::ErrorText<vcl::EConvertError>([&] { OIDStrToHexStr(text); }),
                  "'" + arc + "' is not a valid integer value");
    }
    // Text that fails before reaching the large arc is merely malformed.
    EXPECT_EQ(OIDStrToHexStr("1..2147483648"), "");
    EXPECT_EQ(OIDStrToHexStr("1.2.00000000000000000002147483647"), "2A87FFFFFF7F");
}

TEST(IsOIDStr, AcceptsEmptyTextAndEncodableText) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"1.2.840.113549.2.5", true},
        {"1.2.", true},
        {"abc", false},
        {"1.2", false},
        {"1..2.3", false},
        {"107374182.16.1", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsOIDStr(text), valid) << text;
    EXPECT_THROW(IsOIDStr("1.2.2147483648"), vcl::EConvertError);  // the encoder's error passes
}

TEST(BytesToOIDStr, DecodesContentOctets) {
    const std::pair<std::string, std::string> cases[] = {
        {"2A864886F70D0205", "1.2.840.113549.2.5"},
        {"550403", "2.5.4.3"},
        {"2A", "1.2"},
        {"00", "0.0"},
        {"27", "0.39"},
        {"4F", "1.39"},
        {"50", "2.0"},
        {"7F01", "2.47.1"},
        {"810001", "2.48.1"},  // a first sub-identifier of several octets is arc 2
        {"883703", "2.999.3"},
        {"8880808004", "2.2147483572"},
        {"8FFFFFFF7F01", "2.4294967215.1"},
        {"8001", "0.1"},  // a needless leading group still gives the value
        {"2A86", "1.2"},  // an unfinished last sub-identifier is dropped
        {"2A0386F7", "1.2.3"},
        {"88", ""},  // no whole first sub-identifier: nothing to write
        {"FFFFFFFF", ""},
        {"2A8880808000", "1.2.-2147483648"},  // later arcs are 32-bit signed numbers
        {"2A9FFFFFFF7F", "1.2.-1"},           // whose higher bits fall out
    };
    for (const auto& [hex, text] : cases) {
        const auto bytes = FromHex(hex);
        EXPECT_EQ(BytesToOIDStr(bytes.data(), static_cast<int32_t>(bytes.size())), text) << hex;
    }
    const uint8_t one[] = {0x2A};
    EXPECT_EQ(BytesToOIDStr(one, 0), "");
    EXPECT_EQ(BytesToOIDStr(one, -1), "");
    EXPECT_EQ(BytesToOIDStr(nullptr, 3), "");
}

TEST(ObjectIdentifiers, RealIdentifiersMatchOpenSSL) {
    const std::string oids[] = {
        "1.2.840.113549.1.1.1",
        "1.2.840.113549.1.1.4",
        "1.2.840.113549.1.1.5",
        "1.2.840.113549.2.2",
        "1.2.840.113549.2.4",
        "1.2.840.113549.2.5",
        "1.3.14.3.2.26",
        "1.3.36.3.2.1",
        "2.5.4.3",
        "2.5.4.10",
        "2.5.29.19",
        "2.5.29.15",
        "1.2.840.113549.1.9.1",
        "0.9.2342.19200300.100.1.25",
        "2.16.840.1.101.3.4.2.1",
        "1.3.6.1.5.5.7.3.1",
        "1.3.6.1.4.1.311.60.2.1.3",
        "2.999.3",
        "2.47.1",
        "2.48.1",
        "2.100.3",
        "0.39.2147483647",
        "2.2147483647.2147483647",
        "1.2.840.10045.3.1.7",
        "1.3.132.0.34",
        "2.23.140.1.2.1",
    };
    for (const auto& oid : oids) {
        const auto expected = OpenSSLEncode(oid);
        ASSERT_TRUE(expected) << oid;
        const std::string hex = OIDStrToHexStr(oid);
        EXPECT_EQ(hex, *expected) << oid;
        const auto bytes = FromHex(hex);
        EXPECT_EQ(BytesToOIDStr(bytes.data(), static_cast<int32_t>(bytes.size())), oid);
    }
}

TEST(ObjectIdentifiers, RandomIdentifiersMatchOpenSSLBothWays) {
    std::mt19937 rng(1216);
    for (int round = 0; round < 1000; ++round) {
        const std::string oid = RandomOID(rng);
        const auto expected = OpenSSLEncode(oid);
        ASSERT_TRUE(expected) << oid;
        const std::string hex = OIDStrToHexStr(oid);
        ASSERT_EQ(hex, *expected) << oid;
        const auto bytes = FromHex(hex);
        ASSERT_EQ(BytesToOIDStr(bytes.data(), static_cast<int32_t>(bytes.size())), oid);
        ASSERT_EQ(OpenSSLDecode(bytes), oid);
    }
}

// Random octets, each in a buffer of its exact size: the decoder reads nothing outside it, and
// wherever OpenSSL accepts the octets with arcs the kit writes as they are, both read the same.
TEST(BytesToOIDStr, HostileOctetsAgreeWithOpenSSLWhereBothApply) {
    std::mt19937 rng(99);
    int compared = 0;
    for (int round = 0; round < 4000; ++round) {
        const size_t count = rng() % 24;
        auto buffer = std::make_unique<uint8_t[]>(count);
        for (size_t i = 0; i < count; ++i) {
            // Three in four octets continue a sub-identifier, so sub-identifiers of every size
            // appear.
            const uint32_t r = rng();
            buffer[i] =
                static_cast<uint8_t>(round % 4 == 0 ? r : ((r & 0x300) ? 0x80 : 0) | (r & 0x7F));
        }
        const std::string text = BytesToOIDStr(buffer.get(), static_cast<int32_t>(count));
        const auto expected =
            OpenSSLDecode(std::vector<uint8_t>(buffer.get(), buffer.get() + count));
        if (expected && ArcsInKitRange(*expected)) {
            ASSERT_EQ(text, *expected) << ToHex(buffer.get(), count);
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);
}

// Identifiers with random edits, and random text, sized exactly: an encoding comes out exactly for
// the accepted grammar, and an arc above 2^31 - 1 raises only where the parse reaches it.
TEST(OIDStrToHexStr, HostileTextFollowsTheGrammar) {
    const std::regex grammar(R"(([0-9]+)\.([0-9]+)\.([0-9]+\.)*([0-9]+)?)");
    const std::string alphabet = "0123456789....x -";
    std::mt19937 rng(42);
    int encoded = 0, compared = 0, raised = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        if (round % 10 == 0) {
            for (size_t length = rng() % 40; length > 0; --length)
                text +=
                    round % 20 == 0 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        } else {
            text = RandomOID(rng);
            if (round % 7 == 0) text = std::to_string(rng() % 200) + text.substr(1);
            for (unsigned edits = rng() % 4; edits > 0; --edits) {
                const size_t at = rng() % (text.size() + 1);
                switch (rng() % 6) {
                    case 0:
                        if (at < text.size()) text.erase(at, 1);
                        break;
                    case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                    case 2: text.insert(at, 1, static_cast<char>(rng())); break;
                    case 3: text.insert(at, "0000"); break;
                    case 4: text.insert(at, "99999"); break;
                    default: text += '.';
                }
            }
        }
        text.shrink_to_fit();
        const bool hasLargeArc = HasArcAbove31Bits(text);
        std::smatch parts;
        const bool grammatical = std::regex_match(text, parts, grammar);
        try {
            const std::string hex = OIDStrToHexStr(text);
            if (hasLargeArc) {
                ASSERT_FALSE(grammatical) << text;
                ASSERT_EQ(hex, "") << text;
                continue;
            }
            const bool fits =
                grammatical && std::stoull(parts[1]) * 40 + std::stoull(parts[2]) <= 0xFFFFFFFFull;
            ASSERT_EQ(!hex.empty(), fits) << text;
            if (!fits) continue;
            ASSERT_TRUE(IsHexStr(hex) && hex.size() % 2 == 0) << text;
            ++encoded;
            // OpenSSL takes no "." at the end and no first arc above 2; elsewhere it must agree.
            std::string plain = text;
            if (plain.back() == '.') plain.pop_back();
            if (const auto expected = OpenSSLEncode(plain)) {
                ASSERT_EQ(hex, *expected) << text;
                ++compared;
            }
        } catch (const vcl::EConvertError&) {
            ASSERT_TRUE(hasLargeArc) << text;
            ++raised;
        }
    }
    EXPECT_GT(encoded, 1000);
    EXPECT_GT(compared, 500);
    EXPECT_GT(raised, 100);
}

TEST(IsCanonicalOIDStr, AcceptsOnlyTextThatEncodesAsItself) {
    const std::pair<std::string, bool> cases[] = {
        {"2.5.4.3", true},
        {"1.2.840.113549.1.9.1", true},
        {"0.9.2342.19200300.100.1.25", true},
        {"0.39.1", true},
        {"2.999.3", true},                 // arc 2 takes any second arc
        {"1.2.2147483647", true},
        {"2.2147483647.1", true},
        {"1.2", false},                    // two arcs: the conversion gives nothing
        {"1.2.", false},                   // encodes 1.2, which reads back without the "."
        {"1.2.3.", false},
        {"01.2.3", false},                 // leading zeros read back without them
        {"1.02.3", false},
        {"1.2.03", false},
        {"1.40.1", false},                 // reads back as 2.0.1
        {"3.5.6", false},                  // no arc 3: reads back as 2.45.6
        {"1.2.2147483648", false},         // above 32 bits: refused, never raised
        {"2.5.4.3 ", false},
        {"CN", false},
        {"+2.5.4.3", false},
        {"", false},
    };
    for (const auto& [text, canonical] : cases) EXPECT_EQ(IsCanonicalOIDStr(text), canonical) << text;
}

// Every identifier of the form OpenSSL writes is accepted with the octets OpenSSL gives it; the same
// identifier with a leading zero or a "." at its end is not.
TEST(IsCanonicalOIDStr, AgreesWithOpenSSLOnRandomIdentifiers) {
    std::mt19937 rng(20261217);
    for (int i = 0; i < 2000; ++i) {
        const std::string text = RandomOID(rng);
        ASSERT_TRUE(IsCanonicalOIDStr(text)) << text;
        EXPECT_EQ(OpenSSLEncode(text), OIDStrToHexStr(text)) << text;
        std::vector<size_t> starts{0};
        for (size_t k = 0; k < text.size(); ++k)
            if (text[k] == '.') starts.push_back(k + 1);
        const size_t at = starts[rng() % starts.size()];
        const std::string padded = text.substr(0, at) + '0' + text.substr(at);
        EXPECT_FALSE(IsCanonicalOIDStr(padded)) << padded;
        EXPECT_FALSE(IsCanonicalOIDStr(text + ".")) << text;
    }
}
