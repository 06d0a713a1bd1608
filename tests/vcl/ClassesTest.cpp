/*
 * Tests the vcl classes the kit builds on: TStringList's text, file and name=value rules,
 * TMemoryStream's and TFileStream's sizes, positions and error texts, and TComponent's ownership,
 * names and free notifications. TLinker stands for a component holding a link to another: it
 * registers with FreeNotification, drops the link on opRemove, and counts its own destruction in a
 * caller's counter, so the ownership tests can see which components were freed.
 */
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Classes.h"

using namespace vcl;

namespace {

// The "vcl_" prefix keeps these names apart from other test programs' scratch files, on top of the
// process id kxtest::TempPath adds.
String TempPath(const String& name) {
    return kxtest::TempPath("vcl_" + name);
}

void WriteRaw(const String& path, const String& bytes) {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A component that links to another one, as the kit's components link to digests and generators.
class TLinker : public TComponent {
public:
    explicit TLinker(TComponent* owner, int* destroyed = nullptr) : TComponent(owner), FDestroyed(destroyed) {}
    ~TLinker() override {
        if (FDestroyed) ++*FDestroyed;
    }
    // Removes the notification on the old link before registering with the new one, so only the
    // current link is watched; a null link registers nothing.
    void SetLink(TComponent* c) {
        if (FLink) FLink->RemoveFreeNotification(this);
        FLink = c;
        if (c) c->FreeNotification(this);
    }
    TComponent*& LinkRef() { return FLink; }

protected:
    // The base runs first; then the link is cleared when the linked component announces its
    // removal, so LinkRef never keeps a freed component.
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove && c == FLink) FLink = nullptr;
    }

private:
    TComponent* FLink = nullptr;
    int* FDestroyed;
};

}  // namespace

TEST(StringList, TextJoinsWithCrLfAndSplitsAnyLineBreak) {
    TStringList list;
    list.Add("a");
    list.Add("");
    list.Add("b");
    // Every line, the empty one and the last included, ends in CR LF.
    EXPECT_EQ(list.GetText(), "a\r\n\r\nb\r\n");

    struct Case {
        const char* text;
        std::vector<String> lines;
    } cases[] = {
        {"x\r\ny\r\n", {"x", "y"}},   {"x\ny", {"x", "y"}},       {"x\ry\r", {"x", "y"}},
        {"x\r\n\r\ny", {"x", "", "y"}}, {"x\n\ry", {"x", "", "y"}}, {"", {}},
        {"\r\n", {""}},
    };
    // CR LF, LF and CR alone each end a line, and LF CR counts as two breaks; a break at the very
    // end adds no empty line, and empty text gives no lines at all.
    for (const auto& c : cases) {
        list.SetText(c.text);
        ASSERT_EQ(list.GetCount(), static_cast<int>(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(list.Get(static_cast<int>(i)), c.lines[i]);
    }
}

TEST(StringList, LoadsFilesWithEveryLineEnding) {
    const String path = TempPath("lines.txt");
    for (const char* bytes : {"key=01\r\niv=02\r\n", "key=01\niv=02\n", "key=01\riv=02", "key=01\r\niv=02"}) {
        WriteRaw(path, bytes);
        TStringList list;
        list.LoadFromFile(path);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetValue("key"), "01");
        // Names match regardless of case: "IV" finds "iv".
        EXPECT_EQ(list.GetValue("IV"), "02");
    }
    TStringList list;
    list.Add("one");
    list.SaveToFile(path);
    TMemoryStream m;
    m.LoadFromFile(path);
    // SaveToFile ends even the last line with CR LF.
    EXPECT_EQ(String(reinterpret_cast<const char*>(m.GetMemory()), static_cast<size_t>(m.GetSize())), "one\r\n");
    std::remove(path.c_str());
}

TEST(StringList, NameValueRules) {
    TStringList list;
    list.SetValue("key", "A=B");  // the first "=" splits: the value keeps later ones
    list.Add("plain line");
    list.SetValue("iv", "00");
    EXPECT_EQ(list.Get(0), "key=A=B");
    EXPECT_EQ(list.GetName(0), "key");
    EXPECT_EQ(list.GetValueFromIndex(0), "A=B");
    // A line without "=" has no name, and IndexOfName does not match it by its whole text either.
    EXPECT_EQ(list.GetName(1), "");
    EXPECT_EQ(list.IndexOfName("IV"), 2);
    EXPECT_EQ(list.IndexOfName("plain line"), -1);

    list.SetValue("KEY", "C");  // replaces in place
    EXPECT_EQ(list.Get(0), "KEY=C");
    EXPECT_EQ(list.GetCount(), 3);

    list.SetValue("key", "");  // an empty value removes the line
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.IndexOfName("key"), -1);
    list.SetValue("absent", "");
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(StringList, IndexErrorsAndAssign) {
    TStringList list;
    list.Add("a");
    ASSERT_EQ(kxtest::ErrorText<EListError>([&] { list.Get(1); }), "List index out of bounds (1)");
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Insert(2, "x"), EListError);
    list.Insert(1, "b");

    TStringList copy;
    copy.Add("old");
    copy.Assign(&list);
    EXPECT_TRUE(copy.Equals(&list));
    // AddStrings from the list itself adds the two lines it held at the call: 2 becomes 4.
    list.AddStrings(&list);  // onto itself: doubles once
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(MemoryStream, SizeAndPositionRules) {
    TMemoryStream s;
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetMemory(), nullptr);
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.GetPosition(), 6);
    s.SetPosition(2);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 4);  // a read stops at the end
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);

    s.SetSize(3);  // shrinking pulls the position back to the end
    EXPECT_EQ(s.GetPosition(), 3);
    s.SetPosition(5);  // writing past the end fills the gap with zeros
    s.WriteBuffer("z", 1);
    ASSERT_EQ(s.GetSize(), 6);
    // Size 3 after the shrink, position 5, one byte written: bytes 3 and 4 are zero and the size
    // becomes 6.
    EXPECT_EQ(std::memcmp(s.GetMemory(), "abc\0\0z", 6), 0);
    // Seek returns the new position: 6 - 2 = 4 from the end; 4 - 10 from the current position
    // stops at 0.
    EXPECT_EQ(s.Seek(-2, soEnd), 4);
    EXPECT_EQ(s.Seek(-10, soCurrent), 0);

    TMemoryStream copy;
    copy.WriteBuffer("xy", 2);
    copy.CopyFrom(&s, 0);  // a count of 0 copies the whole source from its start
    // copy already held "xy" with its position at 2, so the 6 bytes of s follow them: 8 in all.
    EXPECT_EQ(copy.GetSize(), 8);
    s.Clear();
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetPosition(), 0);
}

TEST(FileStream, ClassicErrorsAndRoundTrip) {
    const String missing = TempPath("does_not_exist/x.bin");
    ASSERT_EQ(kxtest::ErrorText<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    ASSERT_EQ(kxtest::ErrorText<EFCreateError>([&] { TFileStream f(missing, fmCreate); }),
              "Cannot create file \"" + missing + "\". No such file or directory");

    const String path = TempPath("stream.bin");
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer("0123456789", 10);
        EXPECT_EQ(f.GetSize(), 10);
        f.SetSize(4);
        // Cutting the file to 4 bytes pulls the position from 10 back to 4.
        EXPECT_EQ(f.GetPosition(), 4);
    }
    TMemoryStream m;
    m.LoadFromFile(path);
    EXPECT_EQ(m.GetSize(), 4);
    EXPECT_EQ(m.GetPosition(), 0);
    EXPECT_EQ(std::memcmp(m.GetMemory(), "0123", 4), 0);
    std::remove(path.c_str());
}

TEST(Component, OwnerFreesItsComponents) {
    int destroyed = 0;
    auto* root = new TComponent(nullptr);
    auto* a = new TLinker(root, &destroyed);
    new TLinker(root, &destroyed);
    new TLinker(a, &destroyed);  // owned by a, freed with a
    EXPECT_EQ(root->GetComponentCount(), 2);
    EXPECT_EQ(a->GetOwner(), root);
    delete root;
    // Deleting root frees its two components, and a frees the one it owns, so all three
    // destructors run.
    EXPECT_EQ(destroyed, 3);
}

TEST(Component, DeletingAnOwnedComponentLeavesTheOwnersList) {
    TComponent root(nullptr);
    auto* a = new TLinker(&root);
    a->SetName("A1");
    // FindComponent matches names regardless of case.
    EXPECT_EQ(root.FindComponent("a1"), a);
    delete a;
    EXPECT_EQ(root.GetComponentCount(), 0);
    EXPECT_EQ(root.FindComponent("A1"), nullptr);
}

TEST(Component, LinkIsClearedWhenTheLinkedComponentIsDestroyed) {
    TComponent root(nullptr);
    auto* holder = new TLinker(&root);
    auto* target = new TComponent(nullptr);  // not even owned by the same root
    holder->SetLink(target);
    delete target;
    EXPECT_EQ(holder->LinkRef(), nullptr);

    // The other way round: the holder dies first, and the target must not notify a dead holder.
    auto* target2 = new TComponent(nullptr);
    auto* holder2 = new TLinker(nullptr);
    holder2->SetLink(target2);
    delete holder2;
    delete target2;  // under the sanitizers a stale notification would show here
}

TEST(Component, NamesAreIdentifiersAndUniqueAmongSiblings) {
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    auto* b = new TComponent(&root);
    a->SetName("DES1");
    // A name differing from a sibling's only in case counts as taken; one starting with a digit or
    // holding a space is no identifier.
    EXPECT_THROW(b->SetName("des1"), EComponentError);
    EXPECT_THROW(b->SetName("1DES"), EComponentError);
    EXPECT_THROW(b->SetName("DES 2"), EComponentError);
    b->SetName("DES2");
    EXPECT_EQ(b->GetName(), "DES2");
    EXPECT_EQ(root.GetComponent(1), b);
    // root owns only two components, so index 2 is out of range.
    EXPECT_THROW(root.GetComponent(2), EListError);
}
