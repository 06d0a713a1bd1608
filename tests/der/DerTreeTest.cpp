// Building trees in code: typed values with their default tags, children, levels, unlimited nodes
// and the module's display text.
#include "TestErrors.h"
#include <gtest/gtest.h>

#include <functional>

#include "DerTestSupport.h"

using namespace kx;
using dertest::Picture;

// Each case checks three things: the setter's encoding, the getter on the built node, and the
// getter on a node parsed from that encoding. Worked values: 128 is the lone octet 80 with no 00
// before it, and -1 is four FF octets. The odd "abc" is padded and upper-cased to ABC0, and "1.2"
// leaves the OID content empty.
TEST(DerValues, SettersGiveTheirEncodingAndGettersReadItBack) {
    struct Case {
        const char* name;
        std::function<void(TDerNode&)> set;
        const char* encoding;
        std::function<std::string(const TDerNode&)> get;
        const char* value;
    } cases[] = {
        {"bit string", [](TDerNode& n) { n.SetBitVal("ABCD"); }, "030300ABCD",
         [](const TDerNode& n) { return n.GetBitVal(); }, "ABCD"},
        {"small 2", [](TDerNode& n) { n.SetSmallVal(2); }, "020102",
         [](const TDerNode& n) { return std::to_string(n.GetSmallVal()); }, "2"},
        {"small 256", [](TDerNode& n) { n.SetSmallVal(256); }, "02020100",
         [](const TDerNode& n) { return std::to_string(n.GetSmallVal()); }, "256"},
        {"small 128 has no sign octet", [](TDerNode& n) { n.SetSmallVal(128); }, "020180",
         [](const TDerNode& n) { return std::to_string(n.GetSmallVal()); }, "128"},
        {"small -1", [](TDerNode& n) { n.SetSmallVal(-1); }, "0204FFFFFFFF",
         [](const TDerNode& n) { return std::to_string(n.GetSmallVal()); }, "-1"},
        {"small 0", [](TDerNode& n) { n.SetSmallVal(0); }, "020100",
         [](const TDerNode& n) { return n.GetIntVal(); }, "00"},
        {"integer as given", [](TDerNode& n) { n.SetIntVal("00C3"); }, "020200C3",
         [](const TDerNode& n) { return n.GetIntVal(); }, "00C3"},
        {"odd octet string", [](TDerNode& n) { n.SetOctVal("abc"); }, "0402ABC0",
         [](const TDerNode& n) { return n.GetOctVal(); }, "ABC0"},
        {"object identifier", [](TDerNode& n) { n.SetOIDVal("1.2.840.113549.1.1.1"); },
         "06092A864886F70D010101", [](const TDerNode& n) { return n.GetOIDVal(); },
         "1.2.840.113549.1.1.1"},
        {"invalid object identifier", [](TDerNode& n) { n.SetOIDVal("1.2"); }, "0600",
         [](const TDerNode& n) { return n.GetOIDVal(); }, ""},
        {"boolean", [](TDerNode& n) { n.SetBoolVal(0xFF); }, "0101FF",
         [](const TDerNode& n) { return std::to_string(n.GetBoolVal()); }, "255"},
        {"printable string", [](TDerNode& n) { n.SetStrVal("AB"); }, "13024142",
         [](const TDerNode& n) { return n.GetStrVal(); }, "AB"},
        {"utc time", [](TDerNode& n) { n.SetTimeVal("020101000000Z"); }, "170D3032303130313030303030305A",
         [](const TDerNode& n) { return n.GetTimeVal(); }, "020101000000Z"},
        {"preset IA5String keeps its tag",
         [](TDerNode& n) {
             // Because tag 22 is set before the value, SetStrVal keeps it, and the output starts
             // 16 rather than the 13 of the plain printable-string case.
             n.SetTag(22);
             n.SetStrVal("AB");
         },
         "16024142", [](const TDerNode& n) { return n.GetStrVal(); }, "AB"},
        {"context class 2 keeps class and tag 0",
         [](TDerNode& n) {
             // Class 2 with tag 0 gives identifier octet 80, and SetSmallVal keeps both instead of
             // imposing the INTEGER tag.
             n.SetTagClass(2);
             n.SetSmallVal(5);
         },
         "800105", [](const TDerNode& n) { return n.GetIntVal(); }, "05"},
        {"second value replaces the first",
         [](TDerNode& n) {
             // The second setter replaces the content, and the length is recomputed from 04 to 01.
             n.SetOctVal("AABBCCDD");
             n.SetOctVal("EE");
         },
         "0401EE", [](const TDerNode& n) { return n.GetOctVal(); }, "EE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDerNode node;
        c.set(node);
        EXPECT_EQ(node.GetDERCode(), c.encoding);
        EXPECT_EQ(c.get(node), c.value);
        TDerNode parsed;
        parsed.SetDERCode(c.encoding);
        EXPECT_EQ(c.get(parsed), c.value);
    }
}

// A fresh node's getters return zero or empty strings rather than raising.
TEST(DerValues, GettersOfEmptyOrShortContent) {
    TDerNode node;
    EXPECT_EQ(node.GetBoolVal(), 0);
    EXPECT_EQ(node.GetBitVal(), "");
    EXPECT_EQ(node.GetSmallVal(), 0);
    EXPECT_EQ(node.GetIntVal(), "");
    EXPECT_EQ(node.GetOIDVal(), "");
    node.SetDERCode("030100");
    // 030100 holds only the unused-bits octet, so no bit data remains.
    EXPECT_EQ(node.GetBitVal(), "");
    // Only the last four octets count, and no sign is extended.
    node.SetDERCode("02050102030405");
    EXPECT_EQ(node.GetSmallVal(), 0x02030405);
    node.SetDERCode("020180");
    EXPECT_EQ(node.GetSmallVal(), 128);
    // The getters do not look at the tag.
    node.SetDERCode("0403414243");
    EXPECT_EQ(node.GetStrVal(), "ABC");
}

TEST(DerValues, NotHexLeavesTheNodeAsItWas) {
    TDerNode node;
    node.SetIntVal("05");
    // The conversion error is raised before the node changes, so 020105 survives both failed
    // calls.
    EXPECT_THROW(node.SetIntVal("0X"), vcl::EConvertError);
    EXPECT_THROW(node.SetBitVal("Z"), vcl::EConvertError);
    EXPECT_EQ(node.GetDERCode(), "020105");
}

TEST(DerTree, BuiltSequencesAreWrittenWithDerivedLengths) {
    TDerNode key;
    key.AddChild()->SetIntVal("00C3");
    key.AddChild()->SetIntVal("010001");
    // The length 09 counts the two children, 4 and 5 octets.
    EXPECT_EQ(key.GetDERCode(), "30090202" "00C3" "0203010001");

    TDerNode wrapper;
    // 256 hex digits are 128 octets, too many for a short-form length. The child is 04 81 80 plus
    // 128 octets, 131 (0x83) in all; the sequence is 30 81 83 plus 131, giving 134.
    wrapper.AddChild()->SetOctVal(std::string(256, 'A'));
    const auto octets = dertest::Encoding(wrapper);
    ASSERT_EQ(octets.size(), 134u);
    EXPECT_EQ(BytesToHexStr(octets.data(), 6), "308183048180");

    // An untyped child that never got a value is written as 00 00.
    TDerNode holder;
    holder.AddChild();
    EXPECT_EQ(holder.GetDERCode(), "30020000");
}

TEST(DerTree, InsertChildDoesNotRetagButAddChildDoes) {
    TDerNode inserted;
    // InsertChild leaves the parent tag at 0, so only the constructed bit is set (identifier 20).
    // AddChild makes the parent a SEQUENCE (identifier 30).
    inserted.InsertChild(0)->SetIntVal("01");
    EXPECT_EQ(inserted.GetTag(), 0);
    EXPECT_EQ(inserted.GetDERCode(), "2003020101");

    TDerNode added;
    added.AddChild()->SetIntVal("01");
    EXPECT_EQ(added.GetDERCode(), "3003020101");

    TDerNode ordered;
    ordered.AddChild()->SetSmallVal(1);
    ordered.AddChild()->SetSmallVal(3);
    ordered.InsertChild(1)->SetSmallVal(2);
    // Index 3 equals the child count, so the node is appended. Index 5 lies past the end and -1
    // before the start, and both raise EListError.
    ordered.InsertChild(3)->SetSmallVal(4);
    EXPECT_EQ(Picture(ordered), "0.16{0.2:01,0.2:02,0.2:03,0.2:04}");
    EXPECT_THROW(ordered.InsertChild(5), vcl::EListError);
    EXPECT_THROW(ordered.InsertChild(-1), vcl::EListError);
}

TEST(DerTree, DeleteChildDetachesWithoutFreeing) {
    TDerNode root;
    root.AddChild()->SetSmallVal(1);
    root.AddChild()->SetSmallVal(2);
    // The detached child keeps its value but has no parent, and the caller owns it, hence the
    // delete below.
    TDerNode* taken = root.DeleteChild(0);
    EXPECT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_EQ(taken->GetSmallVal(), 1);
    EXPECT_EQ(root.GetDERCode(), "3003020102");
    delete taken;
    // Only index 0 remains, so 1 is out of range.
    EXPECT_THROW(root.DeleteChild(1), vcl::EListError);
}

TEST(DerTree, GetChildOutsideTheListRaisesTheListError) {
    TDerNode root;
    root.AddChild();
    EXPECT_EQ(kxtest::ErrorText<vcl::EListError>([&] { root.GetChild(1); }), "List index out of bounds (1)");
    EXPECT_THROW(root.GetChild(-1), vcl::EListError);
}

TEST(DerTree, LevelCountsAncestors) {
    TDerNode root;
    TDerNode* child = root.AddChild();
    TDerNode* grandchild = child->AddChild();
    EXPECT_EQ(root.GetLevel(), 0);
    EXPECT_EQ(child->GetLevel(), 1);
    EXPECT_EQ(grandchild->GetLevel(), 2);
}

TEST(DerTree, UnlimitedMarksTheWayToTheRoot) {
    TDerNode root;
    TDerNode* child = root.AddChild();
    TDerNode* leaf = child->AddChild();
    leaf->SetOctVal("AA");
    TDerNode* sibling = root.AddChild();
    sibling->SetSmallVal(7);

    // Marking the leaf unlimited marks every ancestor but not the sibling. Each unlimited node
    // reports tag length -1 and is written with length 80 closed by 00 00, the primitive leaf
    // included.
    leaf->SetUnlimited(true);
    EXPECT_TRUE(child->GetUnlimited());
    EXPECT_TRUE(root.GetUnlimited());
    EXPECT_FALSE(sibling->GetUnlimited());
    EXPECT_EQ(root.GetTagLength(), -1);
    EXPECT_EQ(root.GetDERCode(), "3080" "3080" "0480AA0000" "0000" "020107" "0000");

    // Clearing a node whose descendant stays unlimited still gives a definite length that counts
    // the descendant's indefinite form; OpenSSL reads the result.
    leaf->SetUnlimited(false);
    child->SetUnlimited(false);
    EXPECT_EQ(child->GetDERCode(), "30030401AA");
    leaf->SetUnlimited(true);
    // Clearing the root leaves the child unlimited.
    root.SetUnlimited(false);
    EXPECT_FALSE(root.GetUnlimited());
    EXPECT_TRUE(child->GetUnlimited());
    // Worked length: 3080 + 0480AA0000 + 0000 + 020107 is 2+5+2+3 = 12 octets, hence 300C. OpenSSL
    // refuses the primitive element that carries an indefinite length.
    EXPECT_EQ(root.GetTagLength(), 12);
    EXPECT_EQ(root.GetDERCode(), "300C" "3080" "0480AA0000" "0000" "020107");
    EXPECT_EQ(dertest::OpenSSLPicture(dertest::Encoding(root)), "malformed");  // primitive indefinite
    leaf->SetUnlimited(false);
    // The child is still indefinite: 2+3+2 octets plus 020107 make 10, hence 300A, which OpenSSL
    // accepts.
    EXPECT_EQ(root.GetDERCode(), "300A" "3080" "0401AA" "0000" "020107");
    EXPECT_EQ(dertest::OpenSSLPicture(dertest::Encoding(root)), "0.16{0.16*{0.4:AA},0.2:07}");
}

// Every case edits a fresh copy of the same parsed tree. Every ancestor's length must follow the
// edit, and the result must reparse to the same picture, which OpenSSL must also draw.
TEST(DerTree, EditingAParsedTreeKeepsLengthsInStep) {
    struct Case {
        const char* name;
        std::function<void(TDerNode&)> edit;
        const char* written;
    } cases[] = {
        {"longer value", [](TDerNode& r) { r.GetChild(0)->GetChild(0)->SetIntVal("0100"); },
         "300B" "3004" "02020100" "0403AABBCC"},
        {"shorter value", [](TDerNode& r) { r.GetChild(1)->SetOctVal(""); }, "3007" "3003" "020105" "0400"},
        {"added child", [](TDerNode& r) { r.GetChild(0)->AddChild()->SetBoolVal(0); },
         "300D" "3006" "020105" "010100" "0403AABBCC"},
        {"inserted child", [](TDerNode& r) { r.InsertChild(0)->SetSmallVal(9); },
         "300D" "020109" "3003" "020105" "0403AABBCC"},
        {"deleted child", [](TDerNode& r) { delete r.GetChild(0)->DeleteChild(0); },
         "3007" "3000" "0403AABBCC"},
        {"high tag", [](TDerNode& r) { r.GetChild(1)->SetTag(40); }, "300B" "3003" "020105" "1F2803AABBCC"},
        {"cleared child", [](TDerNode& r) { r.GetChild(1)->Clear(); }, "3007" "3003" "020105" "0400"},
        {"long form reached", [](TDerNode& r) { r.GetChild(0)->GetChild(0)->SetIntVal(std::string(256, '1')); },
         "30818B" "308183" "028180" "11111111"},
        {"reparsed child", [](TDerNode& r) { r.GetChild(0)->SetDERCode("308005000000"); },
         "300B" "3080" "0500" "0000" "0403AABBCC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDerNode root;
        root.SetDERCode("300A" "3003" "020105" "0403AABBCC");
        c.edit(root);
        const std::string written = root.GetDERCode();
        // Only a prefix is compared, so the long-form case names just its start. Tag 40 exceeds 30
        // and takes the high-tag form 1F 28. The 128-octet INTEGER is 02 81 80, its sequence 30 81
        // 83, and the root 3+131+5 = 139 octets (8B).
        EXPECT_EQ(written.substr(0, std::string(c.written).size()), c.written);
        TDerNode again;
        again.SetDERCode(written);
        EXPECT_EQ(Picture(again), Picture(root));
        EXPECT_EQ(dertest::OpenSSLPicture(dertest::Encoding(root)), Picture(root));
    }
}

TEST(DerTree, ConstructedFormWritesAnEmptySequence) {
    TDerNode name;
    name.SetTag(16);
    EXPECT_EQ(name.GetDERCode(), "1000");  // no children, no request: the bit stays clear
    name.SetConstructedForm(true);
    // The requested form sets the constructed bit with no children, giving 30 00.
    EXPECT_EQ(name.GetDERCode(), "3000");
    name.AddChild()->SetSmallVal(1);
    delete name.DeleteChild(0);
    // Removing the last child keeps the requested form.
    EXPECT_EQ(name.GetDERCode(), "3000");
    // Content octets make the node primitive again.
    name.SetOctVal("AA");
    EXPECT_FALSE(name.GetConstructedForm());
    EXPECT_EQ(name.GetDERCode(), "1001AA");
    name.SetConstructedForm(true);
    // Requesting the form again drops the content octets.
    EXPECT_EQ(name.GetDataByteLen(), 0);
    EXPECT_EQ(name.GetDERCode(), "3000");
}

TEST(DerTree, ClearDropsContentAndChildren) {
    TDerNode root;
    root.SetDERCode("300702010102020100");
    root.SetPEMTitle("T");
    // Clear removes the children but keeps tag 16 and the PEM title.
    root.Clear();
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetTag(), 16);
    EXPECT_EQ(root.GetPEMTitle(), "T");
    EXPECT_EQ(root.GetDERCode(), "3000");
}

// In the universal class, tag 6 is shown as a dotted OID and tags 19, 22 and 23 as text; tags 12
// and 4 fall back to hex. Any class other than 0 gives hex even for those tags. A null buffer of
// length 0 gives an empty string.
TEST(DerModule, BytesToDerStrChoosesTheDisplayByTag) {
    const std::string oid = HexStrToStr("2A864886F70D0205");
    const std::string text = "ab";
    struct Case {
        const std::string* bytes;
        int32_t cls, tag;
        const char* display;
    } cases[] = {
        {&oid, 0, 6, "1.2.840.113549.2.5"}, {&text, 0, 19, "ab"}, {&text, 0, 22, "ab"},
        {&text, 0, 23, "ab"},               {&text, 0, 12, "6162"}, {&text, 2, 19, "6162"},
        {&oid, 1, 6, "2A864886F70D0205"},   {&text, 0, 4, "6162"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BytesToDerStr(c.bytes->data(), static_cast<int32_t>(c.bytes->size()), c.cls, c.tag),
                  c.display)
            << c.cls << "." << c.tag;
    EXPECT_EQ(BytesToDerStr(nullptr, 0, 0, 6), "");
}
