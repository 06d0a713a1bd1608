// Hostile input: truncated, mutated, random and oversized encodings give a tree or EASN1Error,
// never a read outside the buffer (each input sits in a heap block of exactly its size, so the
// address sanitizer sees any overrun).
#include <gtest/gtest.h>

#include <random>

#include "DerTestSupport.h"

using namespace kx;
using kxtest::FromHex;
using dertest::Picture;

namespace {

std::vector<uint8_t> SampleOctets() {
    // A certificate-shaped structure with every form the parser knows: high tags, long lengths,
    // indefinite lengths, empty constructed elements.
    TDerNode root;
    TDerNode* tbs = root.AddChild();
    TDerNode* version = tbs->AddChild();
    version->SetTagClass(2);
    version->AddChild()->SetSmallVal(2);
    tbs->AddChild()->SetIntVal("0087AE2D71C66E9D1B");
    TDerNode* algorithm = tbs->AddChild();
    algorithm->AddChild()->SetOIDVal("1.2.840.113549.1.1.11");
    algorithm->AddChild()->SetTag(5);
    TDerNode* empty = tbs->AddChild();
    empty->SetTag(16);
    empty->SetConstructedForm(true);
    TDerNode* validity = tbs->AddChild();
    validity->AddChild()->SetTimeVal("260101000000Z");
    validity->AddChild()->SetTimeVal("270101000000Z");
    TDerNode* name = tbs->AddChild();
    TDerNode* rdn = name->AddChild();
    rdn->SetTag(17);
    TDerNode* attribute = rdn->AddChild();
    attribute->AddChild()->SetOIDVal("2.5.4.6");
    attribute->AddChild()->SetStrVal("NL");
    TDerNode* high = tbs->AddChild();
    high->SetTagClass(3);
    high->SetTag(200000);
    high->SetOctVal(std::string(600, 'C'));
    TDerNode* nested = tbs->AddChild();
    nested->SetTagClass(2);
    nested->SetTag(3);
    nested->AddChild()->AddChild()->SetBoolVal(0xFF);
    // Indefinite lengths for the innermost two levels only, inside definite-length ancestors.
    nested->GetChild(0)->GetChild(0)->SetUnlimited(true);
    for (TDerNode* ancestor : {nested, tbs, &root}) ancestor->SetUnlimited(false);
    root.AddChild()->SetBitVal(std::string(130, 'A'));
    return dertest::Encoding(root);
}

// Parses Input from a block of exactly its size; true for a tree, false for EASN1Error. A tree
// that was read is written and read again to the same picture.
bool ParseHostile(const std::vector<uint8_t>& input) {
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[input.size() ? input.size() : 1]);
    std::copy(input.begin(), input.end(), exact.get());
    TDerNode node;
    try {
        node.LoadFromBuffer(input.empty() ? nullptr : exact.get(), static_cast<int32_t>(input.size()));
    } catch (const EASN1Error&) {
        return false;
    }
    TDerNode again;
    again.SetDERCode(node.GetDERCode());
    EXPECT_EQ(Picture(again), Picture(node));
    return true;
}

}  // namespace

TEST(DerHostile, EveryTruncationIsRefused) {
    const auto sample = SampleOctets();
    ASSERT_TRUE(ParseHostile(sample));
    for (size_t length = 0; length < sample.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ParseHostile(std::vector<uint8_t>(sample.begin(), sample.begin() + length)));
    }
}

TEST(DerHostile, MutatedEncodingsGiveATreeOrTheUnitsError) {
    const auto sample = SampleOctets();
    std::mt19937 random(4242);
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        auto input = sample;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const size_t at = random() % input.size();
            switch (random() % 4) {
                case 0:  // one bit flipped
                    input[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 1:  // a random octet
                    input[at] = static_cast<uint8_t>(random());
                    break;
                case 2:  // a huge or indefinite length where a length may stand
                    input[at] = static_cast<uint8_t>(0x80 + random() % 9);
                    break;
                default:  // cut short
                    input.resize(at + 1);
                    break;
            }
        }
        parsed += ParseHostile(input) ? 1 : 0;
    }
    // Mostly refused, but some mutations keep the encoding well formed.
    EXPECT_GT(parsed, 0);
    EXPECT_LT(parsed, 3000);
}

TEST(DerHostile, RandomOctetsGiveATreeOrTheUnitsError) {
    std::mt19937 random(99);
    // Octets drawn mostly from those that steer the parser.
    const uint8_t steering[] = {0x00, 0x01, 0x02, 0x04, 0x1F, 0x20, 0x30, 0x31, 0x3F, 0x7F,
                                0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0xA0, 0xBF, 0xFF};
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> input(random() % 48);
        for (auto& octet : input)
            octet = random() % 3 ? steering[random() % sizeof steering] : static_cast<uint8_t>(random());
        ParseHostile(input);
    }
}

TEST(DerHostile, OversizedLengthsAndDeepNestingAreRefused) {
    const char* cases[] = {
        "3084FFFFFFFF",        "30847FFFFFFF3000",   "04847FFFFFFF00",
        "0483FFFFFF00",        "3080",               "308030803080000000",
        "1FFFFFFFFFFFFFFF7F00", "0481",               "A084000000040201010000",
    };
    for (const char* hex : cases) EXPECT_FALSE(ParseHostile(FromHex(hex))) << hex;

    std::vector<uint8_t> deep;
    for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0x30, 0x80});
    EXPECT_FALSE(ParseHostile(deep));
    std::vector<uint8_t> wide;
    for (int i = 0; i < 20000; ++i) wide.insert(wide.end(), {0x05, 0x00});
    wide.insert(wide.begin(), {0x30, 0x82, 0x9C, 0x40});
    EXPECT_TRUE(ParseHostile(wide));
}

TEST(DerHostile, AnEmptyTagZeroElementInALongerFormCannotHideInIndefiniteContent) {
    // Written back, such an element is 00 00 and would end its parent's content early.
    for (const char* hex : {"3080020000810007017C0000", "30800201001F00000000", "3080308000810000000000"})
        EXPECT_FALSE(ParseHostile(FromHex(hex))) << hex;
    // In a definite-length content, or with content octets, the same identifier still reads.
    for (const char* hex : {"30050201000000", "3080008101AA0000", "3003008100"})
        EXPECT_TRUE(ParseHostile(FromHex(hex))) << hex;
}
