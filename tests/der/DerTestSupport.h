// Helpers shared by the DER tests: a textual picture of a parsed tree, and the same
// picture drawn by OpenSSL's own BER reader, so that both readings of an encoding can be compared.
#pragma once

#include <openssl/asn1.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KXDER.h"
#include "KXUtils.h"
#include "TestHex.h"

namespace dertest {

using kxtest::FromHex;
using kxtest::ToHex;

inline std::vector<uint8_t> Encoding(const kx::TDerNode& node) { return FromHex(node.GetDERCode()); }

// "class.tag{children}" for constructed, "class.tag:HEX" for primitive elements; "*" marks an
// indefinite length.
inline std::string Picture(const kx::TDerNode& node) {
    std::string text = std::to_string(node.GetTagClass()) + "." + std::to_string(node.GetTag());
    if (node.GetUnlimited()) text += "*";
    if (node.GetConstructed() || node.GetConstructedForm()) {
        text += "{";
        for (int32_t i = 0; i < node.GetChildCount(); ++i) {
            if (i) text += ",";
            text += Picture(*node.GetChild(i));
        }
        return text + "}";
    }
    return text + ":" + node.GetOctVal();
}

// Draws one element with OpenSSL's ASN1_get_object; false when OpenSSL finds the encoding malformed
// (a length past its container, children that do not fill a definite length exactly, missing
// end-of-contents octets).
inline bool OpenSSLPicture(const unsigned char*& p, long available, std::string& text) {
    const unsigned char* start = p;
    long length = 0;
    int tag = 0, cls = 0;
    const int ret = ASN1_get_object(&p, &length, &tag, &cls, available);
    if (ret & 0x80) return false;
    text.append(std::to_string(cls >> 6)).append(".").append(std::to_string(tag));
    const bool indefinite = ret == 0x21;
    if (indefinite) text += "*";
    if (!(ret & V_ASN1_CONSTRUCTED)) {
        text.append(":").append(ToHex(p, static_cast<size_t>(length)));
        p += length;
        return true;
    }
    text += "{";
    bool first = true;
    if (indefinite) {
        for (;;) {
            const long left = available - (p - start);
            if (left < 2) return false;
            if (p[0] == 0 && p[1] == 0) break;
            if (!first) text += ",";
            first = false;
            if (!OpenSSLPicture(p, left, text)) return false;
        }
        p += 2;
    } else {
        const unsigned char* end = p + length;
        while (p < end) {
            if (!first) text += ",";
            first = false;
            if (!OpenSSLPicture(p, end - p, text)) return false;
        }
        if (p != end) return false;
    }
    text += "}";
    return true;
}

// OpenSSL's picture of a whole encoding, or "malformed" when it rejects it or finds trailing octets.
inline std::string OpenSSLPicture(const std::vector<uint8_t>& der) {
    const unsigned char* p = der.data();
    std::string text;
    if (der.empty() || !OpenSSLPicture(p, static_cast<long>(der.size()), text)) return "malformed";
    if (p != der.data() + der.size()) return "trailing";
    return text;
}

}  // namespace dertest
