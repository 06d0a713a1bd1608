// The Base64 codec over buffers: RFC 4648's vectors, sizes, blanks, padding, errors, buffer limits,
// and agreement with OpenSSL and Crypto++ on random data. Encoding and decoding write into heap
// blocks of exactly the reported size, so that AddressSanitizer catches any write past it.
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Base64.h"
#include "Base64Vector.h"
#include "TestErrors.h"
#include "TestVectors.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kUnchangedPadCount = 12345;

struct TDecoded {
    bool fitted;
    uint32_t size;
    Bytes bytes;
};

// Decodes into a heap block of exactly the size that Base64DecodedSize reports.
TDecoded DecodeIntoExactBuffer(const std::string& text) {
    const auto length = static_cast<uint32_t>(text.size());
    uint32_t padCount = kUnchangedPadCount;
    const uint32_t size = kx::Base64DecodedSize(text.data(), length, padCount);
    auto buffer = std::make_unique<uint8_t[]>(size);
    TDecoded decoded{false, 0, {}};
    decoded.fitted = kx::Base64Decode(text.data(), length, buffer.get(), size, decoded.size);
    decoded.bytes.assign(buffer.get(), buffer.get() + size);
    return decoded;
}

// Encodes into a heap block of exactly the size that Base64EncodedSize reports.
std::string Encode(const Bytes& data) {
    const uint32_t capacity = kx::Base64EncodedSize(static_cast<uint32_t>(data.size()));
    auto text = std::make_unique<char[]>(capacity);
    uint32_t size = 0;
    EXPECT_TRUE(kx::Base64Encode(data.data(), static_cast<uint32_t>(data.size()), text.get(), capacity, size));
    EXPECT_EQ(size, capacity);
    return std::string(text.get(), capacity);
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// ---- Published vectors and sizes ----------------------------------------------------------------

TEST(Base64, ReproducesTheRfc4648Vectors) {
    const auto vectors = kxtest::ReadVectors("digests/rfc4648_test_vectors.txt", "BASE64");
    EXPECT_EQ(vectors.size(), 7u);
    for (const kxtest::TVector& v : vectors) {
        SCOPED_TRACE(v.where);
        const Bytes data = ToBytes(v["In"]);
        const std::string text = v["Out"];
        EXPECT_EQ(Encode(data), text);
        const TDecoded decoded = DecodeIntoExactBuffer(text);
        EXPECT_TRUE(decoded.fitted);
        EXPECT_EQ(decoded.size, data.size());
        EXPECT_EQ(decoded.bytes, data);
    }
}

TEST(Base64, EncodedSizeIsFourCharactersPerStartedGroupOfThree) {
    const struct {
        uint32_t size, encoded;
    } cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 8}, {57, 76}, {100, 136}, {3221225469u, 4294967292u}};
    for (const auto& c : cases) EXPECT_EQ(kx::Base64EncodedSize(c.size), c.encoded) << c.size;
}

// In 32-bit arithmetic 4 * ((n + 2) div 3) wraps above 3221225469 (to 0 for 4294967294); a wrapped
// size would let the encoder write a long text into a short buffer.
TEST(Base64, EncodedSizeTooLargeFor32BitsIsReportedAsTheLargestSize) {
    for (uint32_t size : {3221225470u, 3221225472u, 4294967294u, 4294967295u})
        EXPECT_EQ(kx::Base64EncodedSize(size), std::numeric_limits<uint32_t>::max()) << size;
}

TEST(Base64, EncoderRefusesATextTooLargeFor32BitsWithoutTouchingEitherBuffer) {
    // The data block is tiny: reading it as 4 GB would be caught by AddressSanitizer.
    const auto data = std::make_unique<uint8_t[]>(1);
    auto output = std::make_unique<char[]>(8);
    for (uint32_t capacity : {0u, 8u, std::numeric_limits<uint32_t>::max()}) {
        uint32_t size = 0;
        EXPECT_FALSE(kx::Base64Encode(data.get(), 4294967294u, capacity == 8 ? output.get() : nullptr, capacity, size));
        EXPECT_EQ(size, std::numeric_limits<uint32_t>::max());
    }
}

TEST(Base64, LongInputsStayOnOneLine) {
    for (size_t length : {57, 100, 1000}) {
        const std::string text = Encode(Bytes(length, 0xFB));
        EXPECT_EQ(text.size(), kx::Base64EncodedSize(static_cast<uint32_t>(length)));
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    }
}

// ---- Buffer limits ------------------------------------------------------------------------------

TEST(Base64, EncoderWritesNothingIntoABufferOneCharacterShort) {
    const Bytes data = ToBytes("foobar!");
    std::string output(11, '#');
    uint32_t size = 0;
    EXPECT_FALSE(kx::Base64Encode(data.data(), 7, output.data(), 11, size));
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(output, std::string(11, '#'));
    output.assign(13, '#');
    EXPECT_TRUE(kx::Base64Encode(data.data(), 7, output.data(), 13, size));
    EXPECT_EQ(output, "Zm9vYmFyIQ==#");
}

TEST(Base64, EmptyDataEncodesToNothingEvenWithoutAnOutputBuffer) {
    uint32_t size = 99;
    EXPECT_TRUE(kx::Base64Encode(nullptr, 0, nullptr, 0, size));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(kx::Base64Encode("abc", 0, nullptr, 0, size));
    EXPECT_EQ(size, 0u);
}

TEST(Base64, AnAbsentOutputBufferHoldsNothingWhateverItsCapacity) {
    uint32_t size = 0;
    EXPECT_FALSE(kx::Base64Encode("abc", 3, nullptr, 100, size));
    EXPECT_EQ(size, 4u);
    EXPECT_FALSE(kx::Base64Decode("Zm9v", 4, nullptr, 100, size));
    EXPECT_EQ(size, 3u);
}

TEST(Base64, DecoderWritesNothingIntoABufferOneByteShort) {
    Bytes output(5, '#');
    uint32_t size = 0;
    EXPECT_FALSE(kx::Base64Decode("Zm9vYmFy", 8, output.data(), 5, size));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(output, Bytes(5, '#'));
}

// ---- Decoding: blanks, padding, errors ----------------------------------------------------------

TEST(Base64, DecoderSkipsBlanksAndControlCharactersAnywhere) {
    const struct {
        const char* text;
        const char* data;
        uint32_t padCount;
    } cases[] = {
        {"Zm9v\r\nYmFy", "foobar", 0},
        {" Zm9vYmFy ", "foobar", 0},
        {"Zm9vYmFy\r\n", "foobar", 0},
        {"Z m9vY\tmF\x01y\x1f", "foobar", 0},
        {"Zm9vYg==\r\n", "foob", 2},
        {"Zm9vYg = =\r\n ", "foob", 2},
        {"Zm9v\nYmE=\n", "fooba", 1},
        {"\x20\x0b\x0c", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        uint32_t padCount = kUnchangedPadCount;
        EXPECT_EQ(kx::Base64DecodedSize(c.text, static_cast<uint32_t>(strlen(c.text)), padCount), strlen(c.data));
        EXPECT_EQ(padCount, c.padCount);
        const TDecoded decoded = DecodeIntoExactBuffer(c.text);
        EXPECT_TRUE(decoded.fitted);
        EXPECT_EQ(decoded.bytes, ToBytes(c.data));
    }
}

TEST(Base64, EveryCodeAbove32CountsAsADataCharacterAtEveryPosition) {
    // The size count reads the text eight codes at a time; each code must still count alone.
    for (unsigned code = 0; code < 256; ++code) {
        for (size_t position = 0; position < 17; ++position) {
            std::string text(17, 'A');
            text[position] = static_cast<char>(code);
            const uint32_t dataChars = 16 + (code > 32 ? 1 : 0) - (code == '=' && position == 16 ? 1 : 0);
            uint32_t padCount = 0;
            ASSERT_EQ(kx::Base64DecodedSize(text.data(), 17, padCount), dataChars * 6 / 8)
                << "code " << code << " at " << position;
        }
    }
}

TEST(Base64, AnEmptyTextLeavesThePadCountAlone) {
    uint32_t padCount = kUnchangedPadCount;
    EXPECT_EQ(kx::Base64DecodedSize("", 0, padCount), 0u);
    EXPECT_EQ(kx::Base64DecodedSize(nullptr, 4, padCount), 0u);
    EXPECT_EQ(padCount, kUnchangedPadCount);
}

TEST(Base64, PaddingAloneDecodesToNothing) {
    const TDecoded decoded = DecodeIntoExactBuffer("====");
    EXPECT_TRUE(decoded.fitted);
    EXPECT_EQ(decoded.size, 0u);
}

TEST(Base64, AnEqualsSignBeforeTheFinalPaddingCountsAs63) {
    // Z m = v: 25, 38, 63, 47.
    EXPECT_EQ(DecodeIntoExactBuffer("Zm=v").bytes, (Bytes{0x66, 0x6F, 0xEF}));
    EXPECT_EQ(DecodeIntoExactBuffer("Zm=v==").bytes, (Bytes{0x66, 0x6F, 0xEF}));
}

TEST(Base64, SurplusBitsOfTheLastGroupAreIgnored) {
    // "Zh==" carries the same first byte as "Zg==" plus nonzero surplus bits.
    EXPECT_EQ(DecodeIntoExactBuffer("Zh==").bytes, ToBytes("f"));
    EXPECT_EQ(DecodeIntoExactBuffer("Zg").bytes, ToBytes("f"));
    EXPECT_EQ(DecodeIntoExactBuffer("Zm9vY").bytes, ToBytes("foo"));
}

TEST(Base64, InvalidCharacterIsReportedWithItsCodeAfterTheBytesBeforeIt) {
    const struct {
        std::string text;
        const char* message;
        const char* decodedBefore;
    } cases[] = {
        {"Zm9v*mFy", "Invalid base64 character code: 0x2a", "foo"},
        {"Zm9v-mFy", "Invalid base64 character code: 0x2d", "foo"},
        {"Zm9vY_Fy", "Invalid base64 character code: 0x5f", "foo"},
        {"Zm9vYm\xC3\xA9", "Invalid base64 character code: 0xc3", "foob"},
        {"Zm9vYmFy\x7f", "Invalid base64 character code: 0x7f", "foobar"},
        {"*", "Invalid base64 character code: 0x2a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        uint32_t padCount = 0;
        const uint32_t size = kx::Base64DecodedSize(c.text.data(), static_cast<uint32_t>(c.text.size()), padCount);
        auto buffer = std::make_unique<uint8_t[]>(size);
        std::fill_n(buffer.get(), size, '#');
        uint32_t reported = 0;
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorBase64>([&] {
                      kx::Base64Decode(c.text.data(), static_cast<uint32_t>(c.text.size()), buffer.get(), size,
                                       reported);
                  }),
                  c.message);
        const std::string before(c.decodedBefore);
        EXPECT_EQ(std::string(buffer.get(), buffer.get() + before.size()), before);
        EXPECT_EQ(reported, size);
    }
}

TEST(Base64, ErrorBase64IsAPlatformException) {
    uint8_t output[6];
    uint32_t size = 0;
    EXPECT_THROW(kx::Base64Decode("Zm9v*mFy", 8, output, sizeof output, size), vcl::Exception);
}

// ---- Hostile text -------------------------------------------------------------------------------

// Texts mixing alphabet characters, "=" anywhere, blanks and control characters, and now and then
// an invalid character: the decoder must stay inside a buffer of exactly the reported size, report
// that size, and either succeed or raise ErrorBase64.
TEST(Base64, HostileTextNeverWritesPastTheReportedSize) {
    const std::string pool =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        "================\r\n\t \x01\x1f \x20";
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 40, '\0');
        for (char& ch : text) ch = pool[random() % pool.size()];
        if (round % 10 == 0 && !text.empty()) text[random() % text.size()] = static_cast<char>(0x80 + random() % 128);
        try {
            const TDecoded decoded = DecodeIntoExactBuffer(text);
            EXPECT_TRUE(decoded.fitted);
            EXPECT_EQ(decoded.size, decoded.bytes.size());
        } catch (const kx::ErrorBase64&) {
            EXPECT_EQ(round % 10, 0) << "only texts given an invalid character may fail";
        }
    }
}

// The rules one character at a time, written plainly: codes up to 32 are skipped, the "=" at the
// end (blanks aside) are the padding, any other "=" counts as 63, and a code outside the alphabet
// stops the decoding with an error after the bytes before it.
struct TByCharacter {
    Bytes bytes;
    bool failed = false;
};

TByCharacter DecodeByCharacter(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t dataChars = 0, pads = 0;
    for (unsigned char ch : text) dataChars += ch > 32;
    for (size_t i = text.size(); i-- > 0 && (static_cast<unsigned char>(text[i]) <= 32 || text[i] == '=');)
        pads += text[i] == '=';
    TByCharacter result;
    uint32_t bits = 0, bitCount = 0;
    size_t left = dataChars - pads;
    for (size_t i = 0; i < text.size() && left != 0; ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch <= 32) continue;
        const size_t value = ch == '=' ? 63 : alphabet.find(static_cast<char>(ch));
        if (value == std::string::npos) {
            result.failed = true;
            break;
        }
        --left;
        bits = bits << 6 | static_cast<uint32_t>(value);
        if ((bitCount += 6) >= 8) result.bytes.push_back(static_cast<uint8_t>(bits >> (bitCount -= 8)));
    }
    return result;
}

#ifdef KX_BASE64_VECTOR
// The runs of 64 are taken whole from plain data ("=" included) and not at all from a run with a
// stray character, so that the rules of the decoder above stay with the character-by-character code.
TEST(Base64, PlainRunsOf64AreDecodedWholeAndStrayOnesLeft) {
    if (!kx::detail::Base64VectorAvailable()) GTEST_SKIP() << "the processor has no AVX-512 VBMI";
    std::mt19937 random(65);
    Bytes data(240);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    std::string text = Encode(data);  // 320 characters: five runs
    text[100] = '=';
    Bytes out(5 * 48);
    ASSERT_EQ(kx::detail::Base64DecodeVector(reinterpret_cast<const uint8_t*>(text.data()), 5, out.data()), 5u);
    data[75] |= 0xFC;  // "=" counts as 63: the first character of a group gives the top six bits of its first byte
    EXPECT_EQ(out, data);
    for (char stray : {'\n', ' ', '*', '\x80'}) {
        std::string strayText = text;
        strayText[130] = stray;  // in the third run
        EXPECT_EQ(kx::detail::Base64DecodeVector(reinterpret_cast<const uint8_t*>(strayText.data()), 5, out.data()), 2u);
    }
}
#endif

// A text that ends with a whole number of runs is read no further: the octet after it, an invalid
// code, would raise an error if it were.
TEST(Base64, ATextOfWholeRunsIsReadNoFurther) {
    std::mt19937 random(66);
    for (size_t runs = 1; runs <= 4; ++runs) {
        Bytes data(48 * runs);
        for (auto& b : data) b = static_cast<uint8_t>(random());
        std::string text = Encode(data) + "\x80";
        const auto length = static_cast<uint32_t>(text.size() - 1);
        Bytes out(data.size());
        uint32_t size = 0;
        ASSERT_NO_THROW(kx::Base64Decode(text.data(), length, out.data(), static_cast<uint32_t>(out.size()), size));
        EXPECT_EQ(out, data);
    }
}

// Long stretches of plain data are decoded many characters at a time: one stray character at any
// place of a long text (a blank, an "=", an invalid code) must give what the rules above give.
TEST(Base64, OneStrayCharacterAnywhereInALongTextFollowsTheRules) {
    std::mt19937 random(64);
    Bytes data(200);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    const std::string clean = Encode(data);
    const std::string strays[] = {"\n", " \r\n", "=", "*", "\x7f", "\x80", "\xff"};
    for (const std::string& stray : strays) {
        for (size_t position = 0; position <= clean.size(); ++position) {
            std::string text = clean;
            if (stray[0] <= 32)
                text.insert(position, stray);
            else if (position < clean.size())
                text[position] = stray[0];
            SCOPED_TRACE(testing::PrintToString(stray) + " at " + std::to_string(position));
            const TByCharacter expected = DecodeByCharacter(text);
            uint32_t padCount = 0;
            const uint32_t size = kx::Base64DecodedSize(text.data(), static_cast<uint32_t>(text.size()), padCount);
            auto buffer = std::make_unique<uint8_t[]>(size);
            uint32_t reported = 0;
            bool failed = false;
            try {
                ASSERT_TRUE(kx::Base64Decode(text.data(), static_cast<uint32_t>(text.size()), buffer.get(), size, reported));
            } catch (const kx::ErrorBase64&) {
                failed = true;
            }
            ASSERT_EQ(failed, expected.failed);
            ASSERT_EQ(reported, size);
            ASSERT_LE(expected.bytes.size(), size);
            ASSERT_EQ(Bytes(buffer.get(), buffer.get() + expected.bytes.size()), expected.bytes);
            if (!failed) {
                ASSERT_EQ(expected.bytes.size(), size);
            }
        }
    }
}

// ---- Oracles ------------------------------------------------------------------------------------

std::string OpenSSLEncode(const Bytes& data) {
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(data.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// EVP_DecodeBlock takes unbroken text and decodes the padding too, as zero bytes.
Bytes OpenSSLDecode(const std::string& text) {
    Bytes data(text.size() / 4 * 3 + 3);
    const int length = EVP_DecodeBlock(data.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    EXPECT_GE(length, 0);
    data.resize(static_cast<size_t>(length) - std::count(text.begin(), text.end(), '='));
    return data;
}

Bytes CryptoPPDecode(const std::string& text) {
    std::string data;
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(data)));
    return ToBytes(data);
}

TEST(Base64, AgreesWithOpenSSLAndCryptoPPOnRandomData) {
    std::mt19937 random(99);
    for (size_t length = 0; length <= 400; ++length) {
        SCOPED_TRACE(length);
        Bytes data(length);
        for (auto& b : data) b = static_cast<uint8_t>(random());
        const std::string text = Encode(data);
        ASSERT_EQ(text, OpenSSLEncode(data));
        ASSERT_EQ(DecodeIntoExactBuffer(text).bytes, OpenSSLDecode(text));

        // The same text broken into MIME lines, with stray blanks: Crypto++'s decoder skips them too.
        std::string broken;
        for (size_t i = 0; i < text.size(); ++i) {
            if (i != 0 && i % 76 == 0) broken += "\r\n";
            if (random() % 16 == 0) broken += random() % 2 ? ' ' : '\t';
            broken += text[i];
        }
        const TDecoded decoded = DecodeIntoExactBuffer(broken);
        ASSERT_TRUE(decoded.fitted);
        ASSERT_EQ(decoded.bytes, data);
        ASSERT_EQ(decoded.bytes, CryptoPPDecode(broken));
    }
}

}  // namespace
