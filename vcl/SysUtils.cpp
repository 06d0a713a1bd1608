/*
 * Provides the platform layer's printf-like Format, integer parsing and printing, trimming, case
 * conversion and comparison, file-name splitting, and POSIX file checks. Format scans the format
 * string once. It keeps a cursor into the argument list that its readNumber helper shares, so a
 * "*" consumes an argument. Each specifier becomes text that is then padded to its width. Integer
 * parsing runs in two steps: ParseInteger reads the sign, base and magnitude, and ToSigned checks
 * the range for the target width; the 32-bit and 64-bit entry points share both. The file-name
 * helpers treat both "/" and "\\" as separators.
 */
#include "SysUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace vcl {

// ---- Format -------------------------------------------------------------------------------------

namespace {

// Quotes the whole format string in the message. Being noreturn, it lets the switch branches that
// call it go on without producing a value.
[[noreturn]] void FormatError(const String& format) {
    throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

// Pads with spaces only when width exceeds the length, so -1 or a short width leaves text
// unchanged. For example, "ab" at width 5 becomes "   ab", or "ab   " when left-justified.
String Pad(String text, int width, bool leftJustify) {
    if (width > static_cast<int>(text.size())) {
        String fill(static_cast<size_t>(width) - text.size(), ' ');
        text = leftJustify ? text + fill : fill + text;
    }
    return text;
}

// Digits of an integer with at least `precision` digits (zeros added after the sign).
String IntegerDigits(bool negative, uint64_t magnitude, int base, bool upper, int precision) {
    char buf[32];
    // The 32-byte buffer is enough for the bases used here: a 64-bit value needs at most 20
    // decimal or 16 hex digits.
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    String digits(buf, res.ptr);
    if (upper)
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Zeros go before the sign is added: magnitude 42, negative, precision 5 gives "-00042".
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Expects a non-empty fixed-point string. It puts a comma before every group of three digits,
// counting left from the decimal point: "-1234567.50" becomes "-1,234,567.50".
String ThousandsSeparated(const String& fixed) {
    size_t start = (fixed[0] == '-') ? 1 : 0;
    size_t point = fixed.find('.');
    if (point == String::npos) point = fixed.size();
    String out = fixed.substr(0, start);
    for (size_t i = start; i < point; ++i) {
        out += fixed[i];
        size_t remaining = point - i - 1;
        if (remaining > 0 && remaining % 3 == 0) out += ',';
    }
    return out + fixed.substr(point);
}

}  // namespace

String Format(const String& format, std::initializer_list<TVarRec> args) {
    // The arguments are copied into a vector so they can be indexed, because an index specifier
    // can jump the cursor anywhere.
    const std::vector<TVarRec> argv(args);
    String out;
    size_t next = 0;  // index of the next argument
    size_t i = 0;
    const size_t n = format.size();

    // Reads a "*", which takes an integer argument and advances the cursor, or a run of decimal
    // digits. It returns false, leaving value alone, when neither is present.
    auto readNumber = [&](int& value) -> bool {
        if (i < n && format[i] == '*') {
            ++i;
            if (next >= argv.size() || argv[next].Kind() != TVarRec::vtInteger) FormatError(format);
            value = static_cast<int>(argv[next++].AsInteger());
            return true;
        }
        if (i >= n || !std::isdigit(static_cast<unsigned char>(format[i]))) return false;
        value = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
            // The check happens before each multiply, so an accepted number never exceeds 1000009.
            // That keeps int far from overflow.
            if (value > 100000) FormatError(format);
            value = value * 10 + (format[i++] - '0');
        }
        return true;
    };

    while (i < n) {
        char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone "%" at the end of the format is an error.
        if (i >= n) FormatError(format);
        if (format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        int number = -1;
        bool leftJustify = false;
        int width = -1, precision = -1;
        // A leading number is an argument index if ":" follows it, and otherwise a width. "%1:s"
        // takes the second argument (indexes start at 0), while "%5s" pads to 5.
        bool haveNumber = readNumber(number);
        if (haveNumber && i < n && format[i] == ':') {
            ++i;
            if (number < 0) FormatError(format);
            // Later specifiers continue from the indexed argument: Format("%1:s %s",
            // {"a","b","c"}) gives "b c".
            next = static_cast<size_t>(number);
            haveNumber = false;
        }
        if (!haveNumber) {
            if (i < n && format[i] == '-') {
                leftJustify = true;
                ++i;
            }
            if (!readNumber(width)) width = -1;
        } else {
            width = number;
        }
        if (i < n && format[i] == '.') {
            ++i;
            // A "." without digits means precision 0.
            if (!readNumber(precision)) precision = 0;
        }
        if (i >= n) FormatError(format);
        // The type letter is lower-cased, so "X" and "x", or "D" and "d", behave alike.
        char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        ++i;
        if (next >= argv.size()) FormatError(format);
        const TVarRec& arg = argv[next++];

        String text;
        switch (type) {
            case 'd':
            case 'u':
            case 'x': {
                int base = type == 'x' ? 16 : 10;
                bool upper = type == 'x';  // the platform writes hex digits in upper case
                if (arg.Kind() == TVarRec::vtInteger) {
                    int64_t v = arg.AsInteger();
                    if (type == 'd') {
                        // The magnitude is negated in unsigned arithmetic, so the most negative
                        // int64 does not overflow.
                        uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                        text = IntegerDigits(v < 0, mag, base, upper, precision);
                    } else {
                        // %u and %x show the 32-bit pattern of a 32-bit value, as the platform does
                        uint64_t bits = (v >= std::numeric_limits<int32_t>::min() &&
                                         v <= std::numeric_limits<int32_t>::max())
                                            ? static_cast<uint32_t>(static_cast<int32_t>(v))
                                            : static_cast<uint64_t>(v);
                        // For example, -1 under %x prints "FFFFFFFF", while a value outside the
                        // 32-bit range shows its full 64-bit pattern.
                        text = IntegerDigits(false, bits, base, upper, precision);
                    }
                } else if (arg.Kind() == TVarRec::vtUnsigned) {
                    text = IntegerDigits(false, arg.AsUnsigned(), base, upper, precision);
                } else {
                    FormatError(format);
                }
                break;
            }
            case 's':
                if (arg.Kind() != TVarRec::vtString && arg.Kind() != TVarRec::vtChar)
                    FormatError(format);
                // A char argument is accepted because it is stored as a one-character string.
                // Precision truncates: "%.3s" of "abcdef" gives "abc".
                text = arg.AsString();
                if (precision >= 0 && precision < static_cast<int>(text.size()))
                    text.resize(static_cast<size_t>(precision));
                break;
            case 'c':
                if (arg.Kind() != TVarRec::vtChar) FormatError(format);
                text = arg.AsString();
                break;
            case 'f':
            case 'e':
            case 'g':
            case 'n':
            case 'm': {
                double v;
                // Integer arguments are converted to double, so %f also works on ints.
                if (arg.Kind() == TVarRec::vtFloat)
                    v = arg.AsFloat();
                else if (arg.Kind() == TVarRec::vtInteger)
                    v = static_cast<double>(arg.AsInteger());
                else if (arg.Kind() == TVarRec::vtUnsigned)
                    v = static_cast<double>(arg.AsUnsigned());
                else
                    FormatError(format);
                char buf[512];
                // The default precision is 15 for g and 2 for f, n and m; e defaults to 14 below.
                // Capping at 100 keeps the largest double, about 309 integer digits plus 101 more,
                // inside the 512-byte buffer.
                int prec = precision >= 0 ? std::min(precision, 100) : (type == 'g' ? 15 : 2);
                if (type == 'e') {
                    std::snprintf(buf, sizeof buf, "%.*E", precision >= 0 ? prec : 14, v);
                    text = buf;
                } else if (type == 'g') {
                    std::snprintf(buf, sizeof buf, "%.*G", prec, v);
                    text = buf;
                } else {
                    std::snprintf(buf, sizeof buf, "%.*f", prec, v);
                    // n and m both produce grouped fixed-point text here; m adds no currency
                    // symbol.
                    text = (type == 'f') ? String(buf) : ThousandsSeparated(buf);
                }
                break;
            }
            case 'p':
                if (arg.Kind() != TVarRec::vtUnsigned && arg.Kind() != TVarRec::vtInteger)
                    FormatError(format);
                // Prints at least eight upper-case hex digits, zero-filled: 255 gives "000000FF".
                text = IntegerDigits(false, arg.AsUnsigned(), 16, true, 8);
                break;
            default:
                FormatError(format);
        }
        // Width applies to every type after conversion.
        out += Pad(std::move(text), width, leftJustify);
    }
    return out;
}

// ---- Conversions --------------------------------------------------------------------------------

String IntToStr(int64_t value) { return std::to_string(value); }

String IntToHex(uint64_t value, int digits) {
    // digits is a minimum: IntToHex(255, 1) still gives "FF".
    return IntegerDigits(false, value, 16, true, digits);
}

namespace {

// Decimal with an optional sign, or hexadecimal after "$" or "0x", after optional leading blanks.
bool ParseInteger(const String& text, bool& negative, bool& hex, uint64_t& magnitude) {
    // Fails on empty text, on a sign or prefix with no digits after it (such as "$" or "-"), on
    // any trailing character including blanks, and on a magnitude beyond 64 bits. "-$10" is
    // accepted as negative hex.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;  // leading blanks only, as the platform's conversion
    negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n) return false;
    // from_chars takes no sign, so a second sign such as "--5" fails here.
    auto res = std::from_chars(text.data() + i, text.data() + n, magnitude, hex ? 16 : 10);
    return res.ec == std::errc() && res.ptr == text.data() + n;
}

// Hexadecimal denotes a bit pattern of the target width ("$FFFFFFFF" is -1 as a 32-bit value).
template <class Int>
bool ToSigned(bool negative, bool hex, uint64_t magnitude, Int& value) {
    using Unsigned = std::make_unsigned_t<Int>;
    // Non-negative hex that fits the unsigned width is taken as a bit pattern. For int32,
    // "$FFFFFFFF" gives -1; for int64 the same text gives 4294967295.
    if (hex && !negative && magnitude <= std::numeric_limits<Unsigned>::max()) {
        value = static_cast<Int>(static_cast<Unsigned>(magnitude));
        return true;
    }
    // A negative value may reach the magnitude of the minimum. For int32 the limit is 2147483648
    // when negative but 2147483647 when positive, so decimal "2147483648" fails.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<Unsigned>::max() / 2) + 1
                                    : uint64_t(std::numeric_limits<Int>::max());
    if (magnitude > limit) return false;
    // Negating in the unsigned type avoids signed overflow at the minimum.
    value = negative ? static_cast<Int>(0 - static_cast<Unsigned>(magnitude))
                     : static_cast<Int>(magnitude);
    return true;
}

}  // namespace

bool TryStrToInt64(const String& text, int64_t& value) {
    bool negative, hex;
    uint64_t magnitude;
    // value is written only on success, so callers keep their old value when parsing fails.
    return ParseInteger(text, negative, hex, magnitude) && ToSigned(negative, hex, magnitude, value);
}

bool TryStrToInt(const String& text, int32_t& value) {
    bool negative, hex;
    uint64_t magnitude;
    return ParseInteger(text, negative, hex, magnitude) && ToSigned(negative, hex, magnitude, value);
}

int32_t StrToInt(const String& text) {
    int32_t value;
    // The message quotes the text exactly as given, leading blanks included.
    if (!TryStrToInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

int64_t StrToInt64(const String& text) {
    int64_t value;
    if (!TryStrToInt64(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

int32_t StrToIntDef(const String& text, int32_t fallback) {
    int32_t value;
    // fallback covers every failure, including values outside 32 bits.
    return TryStrToInt(text, value) ? value : fallback;
}

// ---- Strings ------------------------------------------------------------------------------------

namespace {
// Covers every byte up to 32, including NUL, tab, CR and LF. Bytes of 128 and above are kept
// because of the unsigned cast.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

String TrimLeft(const String& s) {
    size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i])) ++i;
    return s.substr(i);
}

String TrimRight(const String& s) {
    size_t n = s.size();
    while (n > 0 && IsBlankOrControl(s[n - 1])) --n;
    return s.substr(0, n);
}

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

String UpperCase(const String& s) {
    // Only a-z change; all other bytes, including non-ASCII, are copied unchanged.
    String r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

String LowerCase(const String& s) {
    String r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Upper-cases ASCII letters, then compares bytes as unsigned values. So "_" (95) sorts after "a",
// which compares as "A" (65). When one string is a prefix of the other, the shorter sorts first.
int CompareText(const String& a, const String& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(const String& a, const String& b) { return CompareText(a, b) == 0; }

int Pos(const String& sub, const String& s) {
    // An empty sub gives 0, not 1. Otherwise Pos("lo", "hello") is 4.
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

// ---- File names ---------------------------------------------------------------------------------

namespace {
// Index of the extension's "." in the last path element, or npos.
size_t ExtensionDot(const String& fileName) {
    // The last ".", "/" or "\\" counts only if it is a dot. "a.tar.gz" gives ".gz", "dir.d/file"
    // has no extension, and ".bashrc" is all extension.
    size_t dot = fileName.find_last_of("./\\");
    return (dot != String::npos && fileName[dot] == '.') ? dot : String::npos;
}
}  // namespace

String ChangeFileExt(const String& fileName, const String& extension) {
    size_t dot = ExtensionDot(fileName);
    // extension should carry its own dot: ("a.txt", ".bak") gives "a.bak", and a name without an
    // extension just gets it appended.
    return (dot == String::npos ? fileName : fileName.substr(0, dot)) + extension;
}

String ExtractFileExt(const String& fileName) {
    size_t dot = ExtensionDot(fileName);
    return dot == String::npos ? String() : fileName.substr(dot);
}

String ExtractFileName(const String& fileName) {
    size_t slash = fileName.find_last_of("/\\");
    // A trailing separator yields an empty name.
    return slash == String::npos ? fileName : fileName.substr(slash + 1);
}

String ExtractFilePath(const String& fileName) {
    size_t slash = fileName.find_last_of("/\\");
    // Keeps the separator, so joining the result with ExtractFileName rebuilds the input.
    return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

bool FileExists(const String& fileName) {
    struct stat st;
    // Only regular files count; directories give false. stat follows symbolic links.
    return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// On failure, errno is left for SysErrorMessage.
bool DeleteFile(const String& fileName) { return ::unlink(fileName.c_str()) == 0; }

String SysErrorMessage(int errorCode) {
    // The String is built before buf goes out of scope, so the returned text never refers to it.
    char buf[256];
    // GNU strerror_r returns the message, which may or may not be in buf
    return String(strerror_r(errorCode, buf, sizeof buf));
}

}  // namespace vcl
