/*
 * Turns the text of --subject and --issuer into the certificate's "OID=value" name lines, and
 * shows a certificate's name lines back in one line. ParseNameArgument handles a single TYPE=value
 * itself and hands the slash form to ParseOneString. ParseOneString splits that form into
 * attributes, and every attribute passes through NameLine, which resolves the type with the kit's
 * attribute table and rejects identifiers the certificate cannot write. OneLineName reverses the
 * lookup to short names and quotes or escapes values through ShownValue.
 */
#include "NameText.h"

#include <string_view>

#include "CliError.h"
#include "KXUtils.h"
#include "ObjectIDs.h"

namespace kxcli {

namespace {

// The line of one typed attribute: its type as an identifier, with the join mark when it joins the
// attribute before it.
std::string NameLine(const std::string& Where, const std::string& Type, const std::string& Value, bool Joins) {
    // A name the table lacks is tried as a dotted identifier as it stands.
    std::string oid = kx::AttributeOIDByName(Type);
    if (oid.empty()) oid = Type;
    if (!kx::IsWritableLineType(oid, false)) throw CliError(Where, vcl::Format(kx::sInvalidObjectID, {Type}));
    return (Joins ? std::string(1, kx::NameLineJoinMark) : std::string()) + oid + "=" + Value;
}

// Example "/CN=a+UID=7/O=b": the "+" finishes CN and sets joins, the "/" finishes UID with the
// join mark, and the end finishes O, giving three lines. A lone "/" yields no lines, "/CN=a//"
// fails as an empty attribute, and "/CN=a+" fails because the pending join needs an attribute.
std::vector<std::string> ParseOneString(const std::string& Where, const std::string& Argument) {
    std::vector<std::string> lines;
    std::string type, value;
    bool inValue = false, joins = false;
    auto finish = [&] {
        // An attribute without "=" is refused, including the empty one between two separators.
        if (!inValue) throw CliError(Where, type.empty() ? "an empty attribute" : "'" + type + "' is not TYPE=value");
        lines.push_back(NameLine(Where, type, value, joins));
        type.clear();
        value.clear();
        inValue = false;
    };
    // Index 1 skips the leading "/", which the caller has already checked.
    for (size_t i = 1; i < Argument.size(); ++i) {
        char c = Argument[i];
        // The escaped character is kept literally, even "/", "+" or "=", in whichever of type or
        // value is being read.
        if (c == '\\') {
            if (++i == Argument.size()) throw CliError(Where, "ends inside an escape");
            c = Argument[i];
        } else if (c == '/' || c == '+') {
            finish();
            joins = c == '+';
            continue;
        } else if (c == '=' && !inValue) {
            inValue = true;
            continue;
        }
        (inValue ? value : type) += c;
    }
    // A "/" may end the text, as it may stand alone for an empty name.
    if (inValue || !type.empty() || joins) finish();
    return lines;
}

// A value as OpenSSL's default display writes it.
std::string ShownValue(const std::string& Value) {
    std::string shown;
    bool quoted = false;
    for (size_t i = 0; i < Value.size(); ++i) {
        const char c = Value[i];
        const auto octet = static_cast<uint8_t>(c);
        // Each byte is escaped on its own, so a two-byte UTF-8 character becomes two \XX escapes.
        if (octet < 0x20 || octet >= 0x7F) {
            shown += vcl::Format("\\%.2X", {static_cast<int32_t>(octet)});
            continue;
        }
        if (c == '"' || c == '\\') shown += '\\';
        // A leading space or "#", a trailing space, or any of ",+;<>" quotes the whole value once;
        // it does not escape the character.
        const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == Value.size() && c == ' ');
        if (edge || std::string_view(",+;<>").find(c) != std::string_view::npos) quoted = true;
        shown += c;
    }
    return quoted ? '"' + shown + '"' : shown;
}

}  // namespace

std::vector<std::string> ParseNameArgument(const std::string& Option, const std::string& Argument) {
    // Errors name the option and its argument, as a file is named elsewhere.
    const std::string where = Option + " '" + Argument + "'";
    if (!Argument.empty() && Argument[0] == '/') return ParseOneString(where, Argument);
    const size_t equals = Argument.find('=');
    if (equals == std::string::npos) throw CliError(where, "not TYPE=value");
    // In this form the value is taken verbatim: no escapes are processed, and "/" or "+" stay part
    // of it.
    return {NameLine(where, Argument.substr(0, equals), Argument.substr(equals + 1), false)};
}

std::string OneLineName(const kx::TKX_X509Certificate& Cert, vcl::TStrings* Names) {
    std::string text;
    for (int32_t i = 0; i < Names->GetCount(); ++i) {
        // The separator depends on whether line i is marked as joining the one before it.
        if (i > 0) text += Cert.NameLineJoinsPrevious(Names, i) ? " + " : ", ";
        const std::string oid = kx::NameLineOID(Names->GetName(i));
        const std::string shortName = kx::AttributeShortName(oid);
        text += (shortName.empty() ? oid : shortName) + " = " + ShownValue(Names->GetValueFromIndex(i));
    }
    return text;
}

}  // namespace kxcli
