// Parsing and writing whole encodings: what is kept, what is normalised, what is refused.
#include "TestErrors.h"
#include <gtest/gtest.h>

#include "DerTestSupport.h"

using namespace kx;
using kxtest::FromHex;
using dertest::Picture;

namespace {

// One table row. As the rows show, a picture reads class.tag, then "*" for an indefinite length,
// braces around children, or a colon before the content in hex. For example, "1.1{3.0:00}" is an
// application-class constructed tag 1 holding a private-class tag 0 with content 00.
struct RoundTripCase {
    const char* name;
    const char* input;    // hex of the parsed octets
    // Differs from input only where the writer normalises. For example, "04820002AABB" carries the
    // length 2 in the two-octet long form and comes back as "0402AABB".
    const char* written;  // hex the writer gives back
    const char* picture;  // the tree read
};

// High tags are 1F followed by base-128 groups: "1F810001AA" has the groups 81 00, giving 1*128+0
// = 128. In "1F801F00" the leading group 80 adds nothing, so the tag is 31 and is written as 1F1F,
// and the enclosing 3004 shrinks to 3003. Nested long lengths shrink in the same way: the inner
// 0482000101 becomes 040101, so the outer length becomes 3.
const RoundTripCase kRoundTrips[] = {
    {"sequence of integer", "3003020105", "3003020105", "0.16{0.2:05}"},
    {"high tag 128", "1F810001AA", "1F810001AA", "0.128:AA"},
    {"high tag 31 empty", "1F1F00", "1F1F00", "0.31:"},
    {"non-shortest length", "04820002AABB", "0402AABB", "0.4:AABB"},
    {"indefinite sequence", "30800201010000", "30800201010000", "0.16*{0.2:01}"},
    {"indefinite primitive", "0480AABB0000", "0480AABB0000", "0.4*:AABB"},
    {"constructed tag 0 becomes sequence", "2003020105", "3003020105", "0.16{0.2:05}"},
    {"empty sequence", "3000", "3000", "0.16{}"},
    {"empty context 0", "A000", "A000", "2.0{}"},
    {"empty set", "3100", "3100", "0.17{}"},
    {"empty constructed tag 0", "2000", "2000", "0.0{}"},
    {"empty sequence inside sequence", "30053000020100", "30053000020100", "0.16{0.16{},0.2:00}"},
    {"application and private classes", "6103C00100", "6103C00100", "1.1{3.0:00}"},
    {"indefinite inside definite", "30073080020101" "0000", "30073080020101" "0000", "0.16{0.16*{0.2:01}}"},
    // The parent's length follows children written back in their shortest form.
    {"nested non-shortest lengths", "3084000000050482000101", "3003040101", "0.16{0.4:01}"},
    {"non-minimal high tag form", "30041F801F00", "30031F1F00", "0.16{0.31:}"},
};

}  // namespace

// Each row is checked twice: the input must read to the expected picture and be written as the
// expected hex, and that written hex must then read back to the same picture and be written
// unchanged, so normalisation happens only once.
TEST(DerCodec, ParsesAndWritesBackTable) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        TDerNode node;
        node.SetDERCode(c.input);
        EXPECT_EQ(Picture(node), c.picture);
        EXPECT_EQ(node.GetDERCode(), c.written);
        // What the writer produced reads again to the same tree and the same octets.
        TDerNode again;
        again.SetDERCode(node.GetDERCode());
        EXPECT_EQ(Picture(again), c.picture);
        EXPECT_EQ(again.GetDERCode(), c.written);
    }
}

TEST(DerCodec, ParsedSequenceExposesItsParts) {
    TDerNode root;
    root.SetDERCode("3003020105");
    EXPECT_EQ(root.GetTag(), 16);
    EXPECT_EQ(root.GetTagClass(), 0);
    EXPECT_EQ(root.GetChildCount(), 1);
    // The tag length is the content length, which is the 3 octets of "020105".
    EXPECT_EQ(root.GetTagLength(), 3);
    EXPECT_TRUE(root.GetConstructed());
    TDerNode* child = root.GetChild(0);
    EXPECT_EQ(child->GetParent(), &root);
    EXPECT_EQ(child->GetTag(), 2);
    // GetIntVal gives the content as hex, and GetSmallVal gives the same content as a number.
    EXPECT_EQ(child->GetIntVal(), "05");
    EXPECT_EQ(child->GetSmallVal(), 5);
    EXPECT_FALSE(child->GetConstructed());

    TDerNode indefinite;
    indefinite.SetDERCode("30800201010000");
    EXPECT_TRUE(indefinite.GetUnlimited());
    // An indefinite length reports -1 rather than a byte count.
    EXPECT_EQ(indefinite.GetTagLength(), -1);
}

// Lengths up to 127 take one octet. Larger lengths are 0x80 plus the count of octets that follow,
// then the length in big-endian order: 200 gives 81 C8, 256 gives 82 01 00, and 65536 gives 83 01
// 00 00.
TEST(DerCodec, LengthOctetsAreTheShortestForm) {
    struct Case {
        int32_t size;
        const char* header;
    } cases[] = {{0, "0400"},        {127, "047F"},          {128, "048180"},
                 {200, "0481C8"},    {255, "0481FF"},        {256, "04820100"},
                 {300, "0482012C"},  {65535, "0482FFFF"},    {65536, "0483010000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TDerNode node;
        std::vector<uint8_t> content(static_cast<size_t>(c.size), 0x5A);
        node.SetTag(4);
        node.SetData(content.data(), c.size);
        const auto octets = dertest::Encoding(node);
        const std::string header = c.header;
        // The total size must be exactly header plus content, so nothing else is written.
        ASSERT_EQ(octets.size(), header.size() / 2 + content.size());
        EXPECT_EQ(BytesToHexStr(octets.data(), static_cast<int32_t>(header.size() / 2)), header);
        EXPECT_EQ(node.GetTagLength(), c.size);
    }
}

// Tags up to 30 fit in the identifier octet. From 31 on, the identifier is 1F followed by 7-bit
// groups, with the top bit set on every group but the last. For example, 16384 = 1*128^2 gives 81
// 80 00, and 2147483647 gives 87 FF FF FF 7F.
TEST(DerCodec, HighTagNumbersUseBase128Groups) {
    struct Case {
        int32_t tag;
        const char* identifier;
    } cases[] = {{30, "1E"},         {31, "1F1F"},           {127, "1F7F"},
                 {128, "1F8100"},    {16383, "1FFF7F"},      {16384, "1F818000"},
                 {268435455, "1FFFFFFF7F"}, {268435456, "1F8180808000"}, {2147483647, "1F87FFFFFF7F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        TDerNode root;
        TDerNode* child = root.AddChild();
        child->SetTagClass(2);
        child->SetTag(c.tag);
        child->SetOctVal("AA");
        std::string identifier = c.identifier;
        identifier[0] = static_cast<char>(identifier[0] + 8);  // class 2 sets the top bit: 1F -> 9F
        // Length 01 and the single content octet AA.
        const std::string childHex = identifier + "01AA";
        EXPECT_EQ(child->GetDERCode(), childHex);
        // The parent counts the child's identifier octets in its own length.
        EXPECT_EQ(root.GetTagLength(), static_cast<int32_t>(childHex.size() / 2));
        TDerNode again;
        again.SetDERCode(root.GetDERCode());
        EXPECT_EQ(again.GetChild(0)->GetTag(), c.tag);
        // OpenSSL's reading of the same octets must match the tree as built.
        EXPECT_EQ(dertest::OpenSSLPicture(FromHex(root.GetDERCode())), Picture(root));
    }
}

// Each malformed input must raise EASN1Error with exactly this message. The tag case encodes
// 8*128^4 = 2^31, one more than the largest int32. Input with octets left over names how many
// octets one element used out of the total, so two elements side by side are refused as well.
TEST(DerCodec, RefusesMalformedInputWithItsMessage) {
    struct Case {
        const char* name;
        std::string input;
        const char* message;
    } cases[] = {
        {"empty", "", "Unexpected end of data"},
        {"identifier only", "30", "Unexpected end of data"},
        {"unfinished high tag", "1F81", "Unexpected end of data"},
        {"unfinished long length", "048201", "Unexpected end of data"},
        {"content past the end", "0403AABB", "Unexpected end of data"},
        {"child past the end", "30030201", "Unexpected end of data"},
        {"child past its parent's end", "3003300102010500", "Unexpected end of data"},
        {"indefinite without end-of-contents", "3080020101", "Unexpected end of data"},
        {"primitive indefinite without end", "0480AABB00", "Unexpected end of data"},
        {"five length octets", "04850000000001AA", "Value too long"},
        {"length with its top bit set", "048480000000", "Length too large"},
        {"tag beyond 31 bits", "1F8880808000" "00", "Tag number too large"},
        {"trailing octet", "02010500", "Error: parsed 3 of 4 bytes"},
        {"second element", "0500" "0500", "Error: parsed 2 of 4 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDerNode node;
        // ErrorText runs the call and returns the text of the EASN1Error it throws.
        EXPECT_EQ(kxtest::ErrorText<EASN1Error>([&] { node.SetDERCode(c.input); }), c.message);
    }
}

TEST(DerCodec, NotHexFailsBeforeParsing) {
    TDerNode node;
    node.SetDERCode("020105");
    // The hex is converted before any parsing, so a bad digit leaves the earlier tree untouched.
    EXPECT_THROW(node.SetDERCode("02010G"), vcl::EConvertError);
    EXPECT_EQ(node.GetDERCode(), "020105");
}

namespace {

// Wraps a NULL (0500) in depth SEQUENCEs, each with its length in shortest form. For example,
// depth 1 gives n = 2 and so "30020500".
std::string NestedDefinite(int depth) {
    std::string hex = "0500";
    for (int i = 0; i < depth; ++i) {
        const size_t n = hex.size() / 2;
        const std::string length = n < 128   ? vcl::IntToHex(n, 2)
                                   : n < 256 ? "81" + vcl::IntToHex(n, 2)
                                             : "82" + vcl::IntToHex(n, 4);
        hex = "30" + length + hex;
    }
    return hex;
}

}  // namespace

TEST(DerCodec, NestingIsLimited) {
    // A root and DerMaxLevel levels below it read; one level more is refused.
    TDerNode deepest;
    deepest.SetDERCode(NestedDefinite(DerMaxLevel));
    const TDerNode* node = &deepest;
    while (node->GetChildCount()) node = node->GetChild(0);
    // The outermost sequence is level 0, so the NULL inside DerMaxLevel wrappers sits at level
    // DerMaxLevel.
    EXPECT_EQ(node->GetLevel(), DerMaxLevel);
    EXPECT_EQ(deepest.GetDERCode(), NestedDefinite(DerMaxLevel));

    TDerNode tooDeep;
    EXPECT_THROW(tooDeep.SetDERCode(NestedDefinite(DerMaxLevel + 1)), EASN1Error);

    std::string indefinite;
    // A thousand indefinite openings with no end-of-contents octets at all.
    for (int i = 0; i < 1000; ++i) indefinite += "3080";
    EXPECT_THROW(tooDeep.SetDERCode(indefinite), EASN1Error);

    // A tree built in code meets the same limit.
    TDerNode root;
    TDerNode* leaf = &root;
    // After the loop, leaf is at level DerMaxLevel, and both ways of adding below it must throw
    // without leaving a child behind.
    for (int i = 0; i < DerMaxLevel; ++i) leaf = leaf->AddChild();
    EXPECT_THROW(leaf->AddChild(), EASN1Error);
    EXPECT_THROW(leaf->InsertChild(0), EASN1Error);
    EXPECT_EQ(leaf->GetChildCount(), 0);
}

// LoadFromBuffer returns how many octets it consumed. A size of 0 or -1 reads a single element,
// here 5 octets, and then the 2 octets of 0500 that follow it.
TEST(DerCodec, LoadFromBufferChecksTheSizeItIsGiven) {
    const auto octets = FromHex("30030201050500");
    TDerNode node;
    EXPECT_EQ(node.LoadFromBuffer(octets.data(), 5), 5);
    // Without a size the caller vouches for one element; the count says where it ended.
    EXPECT_EQ(node.LoadFromBuffer(octets.data(), 0), 5);
    EXPECT_EQ(node.LoadFromBuffer(octets.data() + 5, -1), 2);
    // With the true size of 7, the second element counts as leftover octets.
    EXPECT_EQ(kxtest::ErrorText<EASN1Error>([&] { node.LoadFromBuffer(octets.data(), 7); }),
              "Error: parsed 5 of 7 bytes");
    // A null buffer is refused whether or not a size is given.
    EXPECT_THROW(node.LoadFromBuffer(nullptr, 0), EASN1Error);
    EXPECT_THROW(node.LoadFromBuffer(nullptr, 4), EASN1Error);
}

TEST(DerCodec, ParsingAgainKeepsParentAndTitle) {
    TDerNode root;
    root.SetDERCode("3006020101020102");
    root.SetPEMTitle("SOMETHING");
    TDerNode* child = root.GetChild(1);
    // Re-reading one child replaces only its subtree. The new content is 5 octets instead of 3, so
    // the root's length grows from 6 to 8.
    child->SetDERCode("0403AABBCC");
    EXPECT_EQ(child->GetParent(), &root);
    EXPECT_EQ(root.GetPEMTitle(), "SOMETHING");
    EXPECT_EQ(root.GetDERCode(), "30080201010403AABBCC");
    root.SetDERCode("0500");
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetPEMTitle(), "SOMETHING");
}
