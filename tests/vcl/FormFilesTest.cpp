/*
 * Tests the text form-file format end to end with sample classes described through TClassBuilder:
 * WriteComponentText and WriteComponentFile write a component tree, and ReadComponentText builds
 * it again. The checks cover properties at their default or marked unstored being left out, every
 * property kind coming back unchanged, and component references and handler names being resolved
 * against the new root. They also check that Loaded runs on children before the root, and that
 * failed saves and reads leave earlier state as it was. Other tests cover ReadFormClassName,
 * line-numbered EReadError messages and randomly mutated input. The fixture registers both
 * creatable classes before each test so the reader can find them by name.
 */
#include <gtest/gtest.h>

#include <random>

#include "AtomicFile.h"
#include "FormFiles.h"
#include "TestFiles.h"

using namespace vcl;

namespace {

enum TColour : uint8_t { clRed, clGreen, clBlue };

// A persistent sub-object with one string property; it reaches the text through TSample's Details
// getter, so the test expects it as the dotted line "Details.Note = 'inner'".
class TDetails : public TPersistent {
public:
    VCL_DECLARE_CLASS(TDetails)
    const String& GetNote() const { return FNote; }
    void SetNote(const String& v) { FNote = v; }

private:
    String FNote;
};

// Unlike the two component classes below, this class info has no Creatable() call and is not
// registered by the fixture, because it is only ever reached through TSample's getter.
VCL_DEFINE_CLASS(TDetails) {
    static const TClassInfo info = TClassBuilder<TDetails>("TDetails", &TPersistent::StaticClassInfo())
                                       .Str("Note", &TDetails::GetNote, &TDetails::SetNote);
    return info;
}

// A component with one published property of every kind, as the kit's components have them.
class TSample : public TComponent {
public:
    VCL_DECLARE_CLASS(TSample)
    explicit TSample(TComponent* owner) : TComponent(owner) {}

    int32_t GetCount() const { return FCount; }
    void SetCount(int32_t v) { FCount = v; }
    uint32_t GetSize() const { return FSize; }
    void SetSize(uint32_t v) { FSize = v; }
    TColour GetColour() const { return FColour; }
    void SetColour(TColour v) { FColour = v; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    const String& GetText() const { return FText; }
    void SetText(const String& v) { FText = v; }
    // The getter returns a constant and the setter discards its value; the property is marked
    // StoredIf(false) below, and EveryPropertyKindRoundTrips checks that the word Secret never
    // appears in the written text.
    String GetSecret() const { return "not stored"; }
    void SetSecret(const String&) {}
    // Lines and Details get only a getter in the class info, so reading fills the object the
    // getter returns rather than replacing it.
    TStringList* GetLines() { return &FLines; }
    TDetails* GetDetails() { return &FDetails; }
    TSample* GetPartner() const { return FPartner; }
    // Moves the free notification from the old partner to the new one, so that when the partner is
    // destroyed Notification below can clear FPartner instead of leaving it dangling.
    void SetPartner(TSample* v) {
        if (FPartner) FPartner->RemoveFreeNotification(this);
        FPartner = v;
        if (v) v->FreeNotification(this);
    }
    const TNotifyEvent& GetOnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& v) { FOnChange = v; }
    void Change() {
        if (FOnChange) FOnChange(this);
    }

    std::vector<String> LoadedOrder;  // shared log, kept by the root

protected:
    // Calls the base class first so its own bookkeeping still happens, then drops the partner
    // pointer when that component is being removed.
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove && c == FPartner) FPartner = nullptr;
    }
    // Appends to the root's log: the owner when there is one, otherwise this object itself when it
    // has none; an owner that is not a TSample gets nothing logged. For Form1 with S1 and S2 the
    // log ends up as S1, S2, Form1, so children are loaded before the root.
    void Loaded() override {
        TComponent::Loaded();
        if (auto* root = dynamic_cast<TSample*>(GetOwner() ? GetOwner() : this))
            root->LoadedOrder.push_back(GetName());
    }

private:
    int32_t FCount = 0;
    uint32_t FSize = 8;
    TColour FColour = clGreen;
    bool FEnabled = true;
    String FText;
    TStringList FLines;
    TDetails FDetails;
    TSample* FPartner = nullptr;
    TNotifyEvent FOnChange;
};

VCL_DEFINE_CLASS(TSample) {
    using T = TSample;
    // Creatable lets the reader construct a TSample from the class name in an object header. The
    // trailing defaults (Size 8, clGreen, true) decide which values are omitted, so
    // DefaultsAreNotWritten writes only Count. StoredIf(false) follows Secret in the chain and
    // keeps it out of the text.
    static const TClassInfo info =
        TClassBuilder<T>("TSample", &TComponent::StaticClassInfo())
            .Creatable()
            .Integer("Count", &T::GetCount, &T::SetCount)  // no default: always written
            .Cardinal("Size", &T::GetSize, &T::SetSize, 8)
            .Enumeration("Colour", &T::GetColour, &T::SetColour, {"clRed", "clGreen", "clBlue"}, clGreen)
            .Boolean("Enabled", &T::GetEnabled, &T::SetEnabled, true)
            .Str("Text", &T::GetText, &T::SetText)
            .Str("Secret", &T::GetSecret, &T::SetSecret)
            .StoredIf(false)
            .Strings("Lines", &T::GetLines)
            .SubObject("Details", &T::GetDetails)
            .Component<TSample>("Partner", &T::GetPartner, &T::SetPartner)
            .Event<TNotifyEvent>("OnChange", &T::GetOnChange, &T::SetOnChange);
    return info;
}

// The root publishes a handler that event properties bind to by name.
class TSampleForm : public TSample {
public:
    VCL_DECLARE_CLASS(TSampleForm)
    explicit TSampleForm(TComponent* owner) : TSample(owner) {}
    // Published through Method below, so "OnChange = SampleChanged" in a file can bind to it by
    // name. The sender is cast to TComponent to log its name.
    void SampleChanged(TObject* sender) { Changes.push_back(static_cast<TComponent*>(sender)->GetName()); }
    std::vector<String> Changes;
};

VCL_DEFINE_CLASS(TSampleForm) {
    static const TClassInfo info = TClassBuilder<TSampleForm>("TSampleForm", &TSample::StaticClassInfo())
                                       .Creatable()
                                       .Method("SampleChanged", &TSampleForm::SampleChanged);
    return info;
}

class FormFiles : public ::testing::Test {
protected:
    // Runs before every test, so object headers naming TSample or TSampleForm can be resolved
    // while reading.
    void SetUp() override { RegisterClasses({&TSample::StaticClassInfo(), &TSampleForm::StaticClassInfo()}); }
};

}  // namespace

TEST_F(FormFiles, DefaultsAreNotWritten) {
    TSampleForm form(nullptr);
    form.SetName("Form1");
    // The form is the owner passed to the constructor, and the test reaches the child only through
    // GetComponent(0).
    new TSample(&form);
    form.GetComponent(0)->SetName("S1");
    EXPECT_EQ(WriteComponentText(&form),
              "object Form1: TSampleForm\r\n"
              "  Count = 0\r\n"
              "  object S1: TSample\r\n"
              "    Count = 0\r\n"
              "  end\r\n"
              "end\r\n");
}

TEST_F(FormFiles, EveryPropertyKindRoundTrips) {
    // Quotes, a tab, CRLF, '#', an embedded NUL and non-printable bytes all need escaping in the
    // text. The NUL is appended as a char because a string literal would end at it.
    const String awkward = String("it's \"quoted\"\ttab\r\nbreak #") + '\0' + "\x7f\xff end";
    const String longText(300, 'x');

    TSampleForm form(nullptr);
    form.SetName("Form1");
    auto* s1 = new TSample(&form);
    s1->SetName("S1");
    auto* s2 = new TSample(&form);
    s2->SetName("S2");
    s1->SetCount(-7);
    // This value is above INT32_MAX, so a Cardinal property that passed through a signed 32-bit
    // value would not read back equal.
    s1->SetSize(4000000000u);
    s1->SetColour(clBlue);
    s1->SetEnabled(false);
    s1->SetText(awkward);
    s1->GetLines()->Add("first");
    // An empty entry between two others must survive the round trip without being dropped.
    s1->GetLines()->Add("");
    s1->GetLines()->Add(longText);
    s1->GetDetails()->SetNote("inner");
    // S1 points forward to S2, which is written after it, and S2 points at the root itself; both
    // references must resolve on reading.
    s1->SetPartner(s2);
    s2->SetPartner(&form);
    s2->SetText(longText);
    s1->SetOnChange([&form](TObject* sender) { form.SampleChanged(sender); });
    // The lambda is only in-memory binding; the handler name is what gets written and what the
    // reader binds to the new root's published method.
    s1->SetEventHandlerName("OnChange", "SampleChanged");

    const String text = WriteComponentText(&form);
    EXPECT_NE(text.find("Colour = clBlue"), String::npos);
    EXPECT_NE(text.find("Details.Note = 'inner'"), String::npos);
    EXPECT_NE(text.find("OnChange = SampleChanged"), String::npos);
    EXPECT_EQ(text.find("Secret"), String::npos);

    // With no instance given, the reader creates the class named in the first header, and the
    // unique_ptr frees the whole tree.
    std::unique_ptr<TComponent> read(ReadComponentText(text, nullptr, nullptr));
    auto* copy = dynamic_cast<TSampleForm*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Form1");
    auto* c1 = dynamic_cast<TSample*>(copy->FindComponent("S1"));
    auto* c2 = dynamic_cast<TSample*>(copy->FindComponent("S2"));
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->GetCount(), -7);
    EXPECT_EQ(c1->GetSize(), 4000000000u);
    EXPECT_EQ(c1->GetColour(), clBlue);
    EXPECT_FALSE(c1->GetEnabled());
    EXPECT_EQ(c1->GetText(), awkward);
    EXPECT_TRUE(c1->GetLines()->Equals(s1->GetLines()));
    EXPECT_EQ(c1->GetDetails()->GetNote(), "inner");
    EXPECT_EQ(c1->GetPartner(), c2);
    EXPECT_EQ(c2->GetPartner(), copy);
    EXPECT_EQ(c2->GetText(), longText);
    // S2's colour was never set, so it was omitted from the text and the constructor default
    // stays.
    EXPECT_EQ(c2->GetColour(), clGreen);

    c1->Change();  // the handler is bound to the new root
    EXPECT_EQ(copy->Changes, std::vector<String>{"S1"});
    EXPECT_EQ(copy->LoadedOrder, (std::vector<String>{"S1", "S2", "Form1"}));
    EXPECT_FALSE(c1->HasState(csLoading));
    // Writing the copy must give exactly the text it was read from, character for character.
    EXPECT_EQ(WriteComponentText(copy), text);
}

// A save that fails halfway (here a disk that fills up) leaves the form it was replacing as it was.
TEST_F(FormFiles, AFailedSaveLeavesTheFileAsItWas) {
    TSampleForm form(nullptr);
    form.SetName("Form1");
    const std::string name = kxtest::TempPath("form.dfm");
    kxtest::WriteFile(name, "object Old: TSampleForm\r\nend\r\n");

    // A 10-byte limit makes the atomic stream fail early in the write. It is reset to -1 before
    // the file is checked so that the later save is not limited.
    TAtomicFileStream::SetWriteLimitForTesting(10);
    EXPECT_THROW(WriteComponentFile(name, &form), EWriteError);
    TAtomicFileStream::SetWriteLimitForTesting(-1);
    EXPECT_EQ(kxtest::ReadFile(name), "object Old: TSampleForm\r\nend\r\n");
    // The failed save must leave neither a changed target nor any temporary file beside it.
    EXPECT_EQ(kxtest::LeftoverTemps(name), 0u);

    WriteComponentFile(name, &form);
    // A successful file save contains exactly what WriteComponentText produces for the same form.
    EXPECT_EQ(kxtest::ReadFile(name), WriteComponentText(&form));
    std::filesystem::remove(name);
}

// A designer's root has none of the module's methods: handlers stay names, written back as read.
TEST_F(FormFiles, ADesignedRootKeepsHandlerNamesUnbound) {
    const String text = "object Form1: TSample\r\n  Count = 0\r\n  object S1: TSample\r\n    Count = 0\r\n"
                        "    OnChange = SampleChanged\r\n  end\r\nend\r\n";
    TSample plain(nullptr);
    // A root that is not designing must bind each handler, and TSample publishes no SampleChanged,
    // so reading fails.
    EXPECT_THROW(ReadComponentText(text, &plain, nullptr), EReadError);  // no such method to bind

    TSample root(nullptr);
    root.SetDesigning(true);
    ReadComponentText(text, &root, nullptr);
    root.SetDesigning(true);
    auto* s1 = dynamic_cast<TSample*>(root.FindComponent("S1"));
    ASSERT_NE(s1, nullptr);
    // In designing mode the handler stays unbound while its name is kept, so writing reproduces
    // the OnChange line exactly.
    EXPECT_FALSE(s1->GetOnChange());
    EXPECT_EQ(s1->GetEventHandlerName("OnChange"), "SampleChanged");
    EXPECT_EQ(WriteComponentText(&root), text);
}

TEST_F(FormFiles, ReadFormClassNameTakesTheFirstHeader) {
    // Headers may start with "inherited", carry indentation, put spaces around the colon, use
    // LF-only lines, or give only a class with no name; in every case the class of the first
    // header is returned.
    const std::pair<const char*, const char*> named[] = {
        {"object Form1: TSampleForm\r\nend\r\n", "TSampleForm"},
        {"  inherited Data1 : TData1\n  object A: TB\n  end\nend", "TData1"},
        {"object TSample\nend\n", "TSample"},
    };
    for (const auto& [text, cls] : named) EXPECT_EQ(ReadFormClassName(text), cls) << text;
    // These are rejected: empty text, text with no header, a name that is a number, a quoted class
    // and a quoted keyword.
    for (const char* bad : {"", "end", "object 5: TX", "object F: 'TX'", "'object' F: TX"})
        EXPECT_THROW(ReadFormClassName(bad), EReadError) << bad;
}

TEST_F(FormFiles, UnnamedComponentsAreWrittenAsTheirClassAndReadBack) {
    TSampleForm form(nullptr);
    new TSample(&form);
    new TSample(&form);
    const String text = WriteComponentText(&form);
    // An unnamed root is written as "object TSampleForm" with no name. The rfind at position 0 is
    // a prefix check.
    EXPECT_EQ(text.rfind("object TSampleForm\r\n", 0), 0u) << text;

    std::unique_ptr<TComponent> read(ReadComponentText(text, nullptr, nullptr));
    EXPECT_EQ(read->GetName(), "");
    EXPECT_EQ(read->GetComponentCount(), 2);
    EXPECT_EQ(WriteComponentText(read.get()), text);
    // A name set empty by the form itself is written the same way.
    std::unique_ptr<TComponent> renamed(ReadComponentText("object F: TSampleForm\n  Name = ''\nend\n", nullptr, nullptr));
    std::unique_ptr<TComponent> again(ReadComponentText(WriteComponentText(renamed.get()), nullptr, nullptr));
    EXPECT_EQ(again->GetName(), "");
}

TEST_F(FormFiles, ReadsIntoAGivenInstanceAndReusesItsComponents) {
    TSampleForm form(nullptr);
    auto* existing = new TSample(&form);
    existing->SetName("S1");
    // S1 already exists in the form, so it is reused and its Count set to 3, while S2 is created.
    // 'a' + 'b' joins two strings, and #13#10 placed directly between 'b' and 'c' joins without a
    // plus, giving "ab\r\nc".
    ReadComponentText("object Form1: TSampleForm\n  object S1: TSample\n    Count = 3\n  end\n"
                      "  object S2: TSample\n    Text = 'a' + 'b'#13#10'c'\n  end\nend\n",
                      &form, nullptr);
    EXPECT_EQ(form.GetName(), "Form1");
    // Two components, not three: the existing S1 was not duplicated.
    EXPECT_EQ(form.GetComponentCount(), 2);
    EXPECT_EQ(existing->GetCount(), 3);
    EXPECT_EQ(dynamic_cast<TSample*>(form.FindComponent("S2"))->GetText(), "ab\r\nc");
}

TEST_F(FormFiles, MalformedFilesRaiseReadErrorNamingTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    } cases[] = {
        {"object F: TSampleForm\n  Count = 'x'\nend", 2, "Invalid property value"},
        {"object F: TSampleForm\n\n  Nope = 1\nend", 3, "Property Nope does not exist"},
        {"object F: TSampleForm\n  Colour = clPink\nend", 2, "Invalid property value"},
        {"object F: TSampleForm\n  Count = 99999999999\nend", 2, "Invalid property value"},
        {"object F: TSampleForm\n  Size = -1\nend", 2, "Invalid property value"},
        {"object F: TSampleForm\n  Text = 'open\nend", 2, "Unterminated string"},
        {"object F: TSampleForm\n  Text = #999\nend", 2, "Invalid character code"},
        {"object F: TSampleForm\n  object S: TUnknown\n  end\nend", 2, "Class TUnknown not found"},
        {"object F: TSampleForm\n  object S: TSample\n    Partner = Ghost\n  end\nend", 3, "Invalid reference Ghost"},
        {"object F: TSampleForm\n  OnChange = NoSuchMethod\nend", 2, "Method NoSuchMethod not found"},
        {"object F: TSampleForm\n  Count = 1\n", 3, "'end' expected"},
        {"object F: TSampleForm\nend\nextra", 3, "End of file expected"},
        {"object F TSampleForm\nend", 1, "':' expected"},
        {"object F: TSampleForm\n  object S: TSample\n  end\n  object S: TSample\n  end\nend", 4,
         "A component named S already exists"},
    };
    // An accepted case is a test failure, and its root is still freed by the unique_ptr; a
    // rejected case must name both the line and the reason.
    for (const auto& c : cases) {
        try {
            std::unique_ptr<TComponent> root(ReadComponentText(c.text, nullptr, nullptr));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find("line " + IntToStr(c.line) + ":"), String::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.why), String::npos) << e.Message();
        }
    }
}

TEST_F(FormFiles, AFailedReadIntoAnInstanceFreesWhatItCreated) {
    TSampleForm form(nullptr);
    // S is created before the bad Count line fails, so the read has to free it and leave the form
    // with no components and out of the loading state.
    EXPECT_THROW(ReadComponentText("object F: TSampleForm\n  object S: TSample\n  end\n  Count = x'\nend",
                                   &form, nullptr),
                 EReadError);
    EXPECT_EQ(form.GetComponentCount(), 0);
    EXPECT_FALSE(form.HasState(csLoading));
}

// Hostile input: random mutations of a valid form must give a root or EReadError, nothing else
// (the sanitizers watch for reads outside the text and for leaks).
TEST_F(FormFiles, MutatedFormsNeverCrash) {
    TSampleForm form(nullptr);
    form.SetName("Form1");
    auto* s1 = new TSample(&form);
    s1->SetName("S1");
    s1->SetText("text #1 'q'");
    s1->GetLines()->Add("line");
    // A component that refers to itself puts a reference in the base text for the mutations to
    // damage.
    s1->SetPartner(s1);
    const String base = WriteComponentText(&form);

    // A fixed seed makes any failing mutation reproducible. The alphabet holds the form syntax
    // characters and keywords, so edits tend to reach deeper into the parser than random bytes
    // alone would.
    std::mt19937 rng(1234);
    const String alphabet = "'#+=():. \r\n0123456789objectendAZ_-";
    for (int round = 0; round < 3000; ++round) {
        String text = base;
        // Each round makes 1 to 4 edits: replacing a byte from the alphabet, erasing 1 to 8 bytes
        // (std::string::erase stops at the end), or inserting any byte value, NUL included.
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: text.erase(at, 1 + rng() % 8); break;
                default: text.insert(at, 1, static_cast<char>(rng() % 256)); break;
            }
        }
        // Any Exception counts as a controlled rejection; a successful read is freed at once by
        // the unique_ptr.
        try {
            std::unique_ptr<TComponent> root(ReadComponentText(text, nullptr, nullptr));
        } catch (const Exception&) {
        }
    }
}
