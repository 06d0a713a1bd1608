/*
 * Converts a component tree to the text form format and back. The writer walks the root and the
 * components the root owns directly, and it emits only the stored property values that differ from
 * a freshly built instance of the same class. The reader tokenizes the text and creates or reuses
 * a component for each object header. It applies plain values at once and queues component
 * references and events as fixups, which are resolved only after the whole text has parsed. Every
 * component read is then ended and Loaded. A parse failure cancels loading, deletes what the read
 * created and reaches the caller as EReadError.
 */
#include "FormFiles.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>

#include "AtomicFile.h"

namespace vcl {

// ---- Writer -------------------------------------------------------------------------------------

namespace {

// Counts source characters, not output characters: a #nn code or a doubled quote counts as one, so
// a written piece can run longer than 64 columns.
constexpr size_t kStringPieceWidth = 64;  // characters of a string literal per line

// Only ASCII 32 to 126 go inside quotes. Tabs, line breaks and bytes from 127 up become #nn codes,
// so no written line carries control characters.
bool IsPrintable(unsigned char c) { return c >= ' ' && c < 127; }

// 'text' with '' for a quote and #nn for other characters, split into pieces joined by " +".
String StringLiteral(const String& value, const String& indent) {
    // The loop below would produce nothing for an empty value, so '' is written instead; the
    // reader decodes an opening quote followed directly by its closing quote as empty.
    if (value.empty()) return "''";
    String out, piece;
    bool quoted = false;
    size_t pieceLength = 0;
    // Example: it's followed by a line feed becomes 'it''s'#10: the quote opens before i, the
    // apostrophe is doubled, and the quote closes before the #10.
    for (size_t i = 0; i < value.size(); ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        if (IsPrintable(c)) {
            if (!quoted) piece += '\'';
            quoted = true;
            piece += (c == '\'') ? "''" : String(1, static_cast<char>(c));
        } else {
            if (quoted) piece += '\'';
            quoted = false;
            piece += '#';
            piece += IntToStr(c);
        }
        // A split happens only when more characters follow, so no trailing " +" is left. The open
        // quote is closed first so that each piece is a complete literal for the reader's
        // ReadStringExpression to rejoin. Example: 130 printable characters give pieces of 64, 64
        // and 2.
        if (++pieceLength >= kStringPieceWidth && i + 1 < value.size()) {
            if (quoted) piece += '\'';
            quoted = false;
            out += piece + " +\r\n" + indent;
            piece.clear();
            pieceLength = 0;
        }
    }
    if (quoted) piece += '\'';
    return out + piece;
}

// FOut is never cleared, so each Write needs a fresh writer, as WriteComponentText provides.
class TFormWriter {
public:
    String Write(TComponent* root) {
        FRoot = root;
        WriteObject(root, "");
        return FOut;
    }

private:
    // Lines end in CR LF; the reader treats the CR as a blank.
    void Line(const String& indent, const String& text) { FOut += indent + text + "\r\n"; }

    void WriteObject(TComponent* component, const String& indent) {
        const String& name = component->GetName();
        // An unnamed component gets the header "object ClassName", which ReadObject reads back as
        // a class with an empty name.
        Line(indent, "object " + (name.empty() ? String() : name + ": ") + component->ClassName());
        // What the reader starts from is a newly constructed instance, so a value is written whenever
        // it differs from that instance's, even where the declared default or emptiness says otherwise.
        const TClassInfo& info = component->ClassInfo();
        // The fresh instance has no owner and is freed when this call returns. A class without a
        // Create factory gives null, and then only the declared default or emptiness decides what
        // is skipped.
        std::unique_ptr<TComponent> fresh(info.Create ? info.Create(nullptr) : nullptr);
        WriteProperties(component, fresh.get(), "", indent + "  ");
        // Only the root's own components are nested as objects; components owned by those are
        // never written here, though they can be referenced as Owner.Name.
        if (component == FRoot)
            for (int i = 0; i < component->GetComponentCount(); ++i)
                WriteObject(component->GetComponent(i), indent + "  ");
        Line(indent, "end");
    }

    // Fresh is a newly constructed object of instance's class, or null where none can be made.
    void WriteProperties(TObject* instance, TObject* fresh, const String& prefix, const String& indent) {
        auto* component = dynamic_cast<TComponent*>(instance);
        for (const TPropInfo* p : instance->ClassInfo().AllProperties()) {
            if (!p->IsStored(instance)) continue;
            const String name = prefix + p->Name;
            switch (p->Kind) {
                case pkInteger:
                case pkCardinal:
                case pkBoolean:
                case pkEnumeration: {
                    // Read-only ordinals are skipped because the reader would reject them with
                    // "Property is read-only".
                    if (!p->SetOrd) break;
                    int64_t v = p->GetOrd(instance);
                    // A value is skipped only when it equals the declared default and the fresh
                    // instance holds the same value. Example: default 0, value 0, but the
                    // constructor sets 5: the 0 is written so that reading overwrites the 5.
                    // Without a Default, the value is always written.
                    if (p->Default && *p->Default == v && (fresh == nullptr || p->GetOrd(fresh) == v)) break;
                    // Enumeration values outside the name table fall back to their number.
                    String text = p->Kind == pkBoolean ? String(v ? "True" : "False")
                                  : p->Kind == pkEnumeration && v >= 0 &&
                                          v < static_cast<int64_t>(p->EnumNames.size())
                                      ? p->EnumNames[static_cast<size_t>(v)]
                                      : IntToStr(v);
                    Line(indent, name + " = " + text);
                    break;
                }
                case pkString: {
                    if (!p->SetStr) break;
                    String v = p->GetStr(instance);
                    // An empty string is written only when the fresh instance's value is not
                    // empty, so that reading clears what the constructor set.
                    if (!v.empty() || (fresh != nullptr && !p->GetStr(fresh).empty()))
                        Line(indent, name + " = " + StringLiteral(v, indent + "  "));
                    break;
                }
                case pkStrings: {
                    auto* list = dynamic_cast<TStrings*>(p->GetObject(instance));
                    auto* freshList = fresh != nullptr ? dynamic_cast<TStrings*>(p->GetObject(fresh)) : nullptr;
                    // An empty list is written as "( )" only when the fresh list has items; the
                    // reader then clears it.
                    if (list == nullptr || (list->GetCount() == 0 && (freshList == nullptr || freshList->GetCount() == 0)))
                        break;
                    String text = name + " = (";
                    for (int i = 0; i < list->GetCount(); ++i)
                        text += "\r\n" + indent + "  " + StringLiteral(list->Get(i), indent + "    ");
                    Line(indent, text + ")");
                    break;
                }
                case pkSubObject:
                    if (TObject* sub = p->GetObject(instance))
                        WriteProperties(sub, fresh != nullptr ? p->GetObject(fresh) : nullptr, name + ".", indent);
                    break;
                case pkComponent: {
                    auto* target = dynamic_cast<TComponent*>(p->GetObject(instance));
                    if (target == nullptr || !p->SetObject) break;
                    String ref = target->GetName();
                    TComponent* owner = target->GetOwner();
                    // A component owned by one of the root's components is qualified by its owner,
                    // matching FindReference's two-level lookup. Example: Button1 owned by Panel1
                    // is written as Panel1.Button1; the root and the root's direct components go
                    // by bare name.
                    if (target != FRoot && owner != nullptr && owner != FRoot)
                        ref = owner->GetName() + "." + ref;
                    Line(indent, name + " = " + ref);
                    break;
                }
                case pkEvent: {
                    // A designed component holds handler names with nothing bound to them.
                    if (component == nullptr || !(p->IsEventAssigned(instance) || component->HasState(csDesigning)))
                        break;
                    // Handler names are looked up by the full dotted property name; an empty name
                    // writes nothing.
                    String handler = component->GetEventHandlerName(name);
                    if (!handler.empty()) Line(indent, name + " = " + handler);
                    break;
                }
            }
        }
    }

    // Decides both which components are nested and how references are qualified.
    TComponent* FRoot = nullptr;
    String FOut;
};

}  // namespace

String WriteComponentText(TComponent* Root) {
    TFormWriter writer;
    return writer.Write(Root);
}

void WriteComponentFile(const String& FileName, TComponent* Root) {
    String text = WriteComponentText(Root);
    // Whole or not there: a save that fails halfway must not truncate the form it replaces.
    TAtomicFileStream file(FileName);
    file.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    // Commit is reached only after the whole buffer has been written; an exception from
    // WriteBuffer skips it.
    file.Commit();
}

// ---- Reader -------------------------------------------------------------------------------------

namespace {

// The root is depth 0 and a depth above 32 fails, so at most 33 levels of objects are read.
constexpr int kMaxObjectDepth = 32;  // nested objects; keeps hostile files off the stack's end

enum TTokenKind { tkEof, tkIdent, tkInteger, tkString, tkSymbol };

struct TToken {
    TTokenKind Kind = tkEof;
    String Text;  // identifier, decimal digits, the decoded string, or the symbol
    // The line where the token starts, counted after the blanks before it.
    int Line = 1;
};

// Used only inside this file; Read and ReadFormClassName turn it into EReadError with the line
// number.
class TFormParseError : public std::exception {
public:
    TFormParseError(int line, String message) : Line(line), Message(std::move(message)) {}
    int Line;
    String Message;
};

// One token of lookahead: Current peeks and Take consumes. Start must run first, because the token
// is tkEof until then. The text is held by reference and must outlive the tokenizer.
class TTokenizer {
public:
    explicit TTokenizer(const String& text) : FText(text) {}

    void Start() { Advance(); }

    const TToken& Current() const { return FToken; }

    TToken Take() {
        TToken t = FToken;
        Advance();
        return t;
    }

private:
    // Reports the line of the scanning position, which can lie past the start of the token being
    // built.
    [[noreturn]] void Fail(const String& message) { throw TFormParseError(FLine, message); }

    bool AtEnd() const { return FPos >= FText.size(); }
    unsigned char Peek() const { return static_cast<unsigned char>(FText[FPos]); }

    // Every byte up to and including space counts as blank, CR and tabs included. Lines are
    // counted by LF alone.
    void SkipBlanks() {
        while (!AtEnd()) {
            unsigned char c = Peek();
            if (c == '\n') ++FLine;
            if (c > ' ') break;
            ++FPos;
        }
    }

    void Advance() {
        SkipBlanks();
        FToken = TToken();
        FToken.Line = FLine;
        if (AtEnd()) return;
        unsigned char c = Peek();
        // Dots are part of an identifier, so "Font.Size" and "Panel1.Button1" arrive as one token;
        // ReadProperty and FindReference split them.
        if (std::isalpha(c) || c == '_') {
            size_t start = FPos;
            while (!AtEnd() && (std::isalnum(Peek()) || Peek() == '_' || Peek() == '.')) ++FPos;
            FToken.Kind = tkIdent;
            FToken.Text = FText.substr(start, FPos - start);
        } else if (std::isdigit(c) || ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                                       std::isdigit(static_cast<unsigned char>(FText[FPos + 1])))) {
            size_t start = FPos++;
            while (!AtEnd() && std::isdigit(Peek())) ++FPos;
            // Digits followed by a letter or a dot fail, so "12ab" or "1.5" are not split into two
            // tokens.
            if (!AtEnd() && (std::isalpha(Peek()) || Peek() == '.')) Fail("Invalid number");
            FToken.Kind = tkInteger;
            FToken.Text = FText.substr(start, FPos - start);
        } else if (c == '\'' || c == '#') {
            FToken.Kind = tkString;
            FToken.Text = ReadStringPieces();
        } else if (String("=:()[]{}+,").find(static_cast<char>(c)) != String::npos) {
            FToken.Kind = tkSymbol;
            FToken.Text = String(1, static_cast<char>(c));
            ++FPos;
        } else {
            // Any byte not recognised above ends the parse, reported by its code.
            Fail("Invalid character #" + IntToStr(c));
        }
    }

    // 'quoted' pieces and #nn characters that follow each other without blanks.
    String ReadStringPieces() {
        String value;
        while (!AtEnd()) {
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted piece cannot cross a line, which is why the writer splits long
                    // strings into pieces joined by "+".
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("Unterminated string");
                    char ch = FText[FPos++];
                    // A doubled quote inside a piece is one literal quote, so 'it''s' yields it's.
                    if (ch == '\'') {
                        if (!AtEnd() && Peek() == '\'') {
                            value += '\'';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    value += ch;
                }
            } else if (Peek() == '#') {
                ++FPos;
                size_t start = FPos;
                while (!AtEnd() && std::isdigit(Peek()) && FPos - start < 4) ++FPos;
                int code = 0;
                if (FPos == start || !TryStrToInt(FText.substr(start, FPos - start), code) || code > 255)
                    Fail("Invalid character code");
                value += static_cast<char>(code);
            } else {
                break;
            }
        }
        return value;
    }

    const String& FText;
    size_t FPos = 0;
    int FLine = 1;
    TToken FToken;
};

// A property value as read, before it is applied.
struct TValue {
    TTokenKind Kind = tkEof;  // tkIdent, tkInteger, tkString, or tkSymbol for a list
    String Text;
    std::vector<String> Items;
};

// Component is the object whose line was read. Instance is the object reached through a dotted
// path, which may be a sub-object. PropPath is the dotted name as written, Name is the value
// identifier, and Line is kept for errors.
struct TFixup {
    TComponent* Component;
    TObject* Instance;
    const TPropInfo* Prop;
    String PropPath;
    String Name;
    int Line;
};

class TFormReader {
public:
    TFormReader(const String& text, TComponent* instance, TComponent* owner)
        : FTokens(text), FInstance(instance), FOwner(owner) {}

    // Fixups wait for the whole text because a reference may name a component declared further
    // down.
    TComponent* Read() {
        try {
            FTokens.Start();
            ReadObject(nullptr, 0);
            // Text left after the root's end is an error.
            Expect(tkEof, "", "End of file expected");
            ResolveFixups();
            // EndReading has run on every component before the first Loaded call.
            for (TComponent* c : FRead) c->EndReading();
            // Owned components first, so that the root sees them loaded.
            for (size_t i = 1; i < FRead.size(); ++i) FRead[i]->Loaded();
            // FRead is never empty here: parsing the root either pushes it or throws.
            FRead[0]->Loaded();
            return FRoot;
        } catch (const TFormParseError& e) {
            Abandon();
            throw EReadError(Format("Error reading form at line %d: %s", {e.Line, e.Message}));
        } catch (...) {
            Abandon();
            throw;
        }
    }

private:
    // Unlike the tokenizer's Fail, this reports the line of the current token.
    [[noreturn]] void Fail(const String& message) { throw TFormParseError(FTokens.Current().Line, message); }

    // An empty text accepts any token of the kind; otherwise the text is compared
    // case-insensitively.
    TToken Expect(TTokenKind kind, const String& text, const String& message) {
        const TToken& t = FTokens.Current();
        if (t.Kind != kind || (!text.empty() && !SameText(t.Text, text))) Fail(message);
        return FTokens.Take();
    }

    bool AtSymbol(const char* symbol) const {
        return FTokens.Current().Kind == tkSymbol && FTokens.Current().Text == symbol;
    }

    bool AtKeyword(const char* word) const {
        return FTokens.Current().Kind == tkIdent && SameText(FTokens.Current().Text, word);
    }

    // Frees what this read created and takes the loading state off what it only changed.
    void Abandon() {
        for (TComponent* c : FRead) c->CancelLoading();
        if (FCreatedRoot) {
            delete FRoot;
        } else {
            for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
        }
        FRead.clear();
        FCreated.clear();
    }

    // "inherited" and "inline" are read exactly like "object".
    void ReadObject(TComponent* parent, int depth) {
        if (depth > kMaxObjectDepth) Fail("Objects nested too deeply");
        if (!AtKeyword("object") && !AtKeyword("inherited") && !AtKeyword("inline"))
            Fail("'object' expected");
        FTokens.Take();
        // This is the name token's line. A second identifier on that line without ':' is an error.
        // On a later line it is taken as the first property, making the header class-only, as in
        // "object TForm1" followed by "Caption = 'x'".
        const int headerLine = FTokens.Current().Line;
        String name = Expect(tkIdent, "", "Component name expected").Text;
        int classLine = headerLine;
        String className;
        if (AtSymbol(":")) {
            FTokens.Take();
            classLine = FTokens.Current().Line;
            className = Expect(tkIdent, "", "Class name expected").Text;
        } else if (FTokens.Current().Kind == tkIdent && FTokens.Current().Line == headerLine) {
            Fail("':' expected");
        } else {
            // An unnamed component is written as its class alone.
            className = name;
            name.clear();
        }

        TComponent* component = parent == nullptr ? StartRoot(className) : StartChild(name, className, classLine);
        // SetName runs only on a change, and a name the component refuses is reported at the class
        // name's line.
        if (component->GetName() != name) {
            try {
                component->SetName(name);
            } catch (const EComponentError& e) {
                throw TFormParseError(classLine, e.Message());
            }
        }

        // End of file yields "'end' expected", since tkEof is not an identifier.
        while (!AtKeyword("end")) {
            if (AtKeyword("object") || AtKeyword("inherited") || AtKeyword("inline"))
                ReadObject(component, depth + 1);
            else if (FTokens.Current().Kind == tkIdent)
                ReadProperty(component);
            else
                Fail("'end' expected");
        }
        FTokens.Take();
    }

    // A supplied Instance must have the header's class, compared case-insensitively. Otherwise the
    // registry builds the root with FOwner, and FCreatedRoot marks it for deletion on failure.
    TComponent* StartRoot(const String& className) {
        if (FInstance != nullptr) {
            if (!SameText(FInstance->ClassName(), className))
                Fail("Form holds a " + className + ", not a " + FInstance->ClassName());
            FRoot = FInstance;
        } else {
            const TClassInfo* cls = GetClass(className);
            if (cls == nullptr || cls->Create == nullptr) Fail("Class " + className + " not found");
            FRoot = cls->Create(FOwner);
            FCreatedRoot = true;
        }
        // Each component in FRead has had BeginLoading, which is later matched by EndReading or
        // CancelLoading.
        FRoot->BeginLoading();
        FRead.push_back(FRoot);
        return FRoot;
    }

    // The parent is not used: components at every depth are looked up in the root and owned by the
    // root. A name already in FRead fails, so one file cannot load the same component twice.
    TComponent* StartChild(const String& name, const String& className, int line) {
        TComponent* existing = FRoot->FindComponent(name);
        if (existing != nullptr) {
            if (std::find(FRead.begin(), FRead.end(), existing) != FRead.end())
                throw TFormParseError(line, "A component named " + name + " already exists");
            if (!SameText(existing->ClassName(), className))
                throw TFormParseError(line, "Component " + name + " is not a " + className);
            existing->BeginLoading();
            FRead.push_back(existing);
            return existing;
        }
        const TClassInfo* cls = GetClass(className);
        if (cls == nullptr || cls->Create == nullptr)
            throw TFormParseError(line, "Class " + className + " not found");
        TComponent* component = cls->Create(FRoot);
        FCreated.push_back(component);
        component->BeginLoading();
        FRead.push_back(component);
        return component;
    }

    // List items are string expressions separated only by blanks, as the writer lays them out; a
    // comma fails.
    TValue ReadValue() {
        TValue v;
        const TToken& t = FTokens.Current();
        if (t.Kind == tkString) {
            v.Kind = tkString;
            v.Text = ReadStringExpression();
        } else if (t.Kind == tkInteger || t.Kind == tkIdent) {
            v.Kind = t.Kind;
            v.Text = FTokens.Take().Text;
        } else if (AtSymbol("(")) {
            FTokens.Take();
            v.Kind = tkSymbol;
            while (!AtSymbol(")")) {
                if (FTokens.Current().Kind != tkString) Fail("String expected in list");
                v.Items.push_back(ReadStringExpression());
            }
            FTokens.Take();
        } else {
            Fail("Invalid property value");
        }
        return v;
    }

    // Joins 'a' + 'b' pieces, which may sit on different lines.
    String ReadStringExpression() {
        String text = Expect(tkString, "", "String expected").Text;
        while (AtSymbol("+")) {
            FTokens.Take();
            text += Expect(tkString, "", "String expected after '+'").Text;
        }
        return text;
    }

    // The whole value is parsed before the property is looked up, so a syntax error is reported
    // before an unknown property.
    void ReadProperty(TComponent* component) {
        const TToken nameToken = FTokens.Take();
        Expect(tkSymbol, "=", "'=' expected");
        TValue value = ReadValue();
        const int line = nameToken.Line;
        const String context = component->GetName() + "." + nameToken.Text;
        auto fail = [&](const String& why) -> void {
            throw TFormParseError(line, "Error reading " + context + ": " + why);
        };

        // Walk "Sub.Prop" through owned sub-objects.
        TObject* target = component;
        String path = nameToken.Text;
        const TPropInfo* prop = nullptr;
        // Example "Font.Size": Font must be a pkSubObject with a non-null object, which becomes
        // the target; Size is then looked up in its class.
        for (;;) {
            size_t dot = path.find('.');
            String head = path.substr(0, dot);
            prop = target->ClassInfo().FindProperty(head);
            if (prop == nullptr) fail("Property " + head + " does not exist");
            if (dot == String::npos) break;
            if (prop->Kind != pkSubObject || (target = prop->GetObject(target)) == nullptr)
                fail("Property " + head + " has no sub-properties");
            path = path.substr(dot + 1);
        }

        switch (prop->Kind) {
            case pkInteger:
            case pkCardinal: {
                int64_t v = 0;
                if (value.Kind != tkInteger || !TryStrToInt64(value.Text, v)) fail("Invalid property value");
                // pkInteger takes the int32 range and pkCardinal takes 0 to 4294967295, so -1
                // fails for a cardinal.
                bool inRange = prop->Kind == pkInteger
                                   ? v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()
                                   : v >= 0 && v <= std::numeric_limits<uint32_t>::max();
                if (!inRange) fail("Invalid property value");
                if (!prop->SetOrd) fail("Property is read-only");
                prop->SetOrd(target, v);
                break;
            }
            case pkBoolean:
            case pkEnumeration: {
                // Booleans take the same path as enumerations: the identifier goes to
                // GetEnumValue, and any negative result is rejected.
                int v = value.Kind == tkIdent ? GetEnumValue(*prop, value.Text) : -1;
                if (v < 0) fail("Invalid property value");
                if (!prop->SetOrd) fail("Property is read-only");
                prop->SetOrd(target, v);
                break;
            }
            case pkString:
                if (value.Kind != tkString) fail("Invalid property value");
                if (!prop->SetStr) fail("Property is read-only");
                prop->SetStr(target, value.Text);
                break;
            case pkStrings: {
                auto* list = dynamic_cast<TStrings*>(prop->GetObject(target));
                if (value.Kind != tkSymbol || list == nullptr) fail("Invalid property value");
                // Clearing first makes the read replace the constructor's items instead of
                // appending to them.
                list->Clear();
                for (const String& item : value.Items) list->Add(item);
                break;
            }
            case pkComponent:
            case pkEvent:
                if (value.Kind != tkIdent) fail("Invalid property value");
                if (prop->Kind == pkComponent && !prop->SetObject) fail("Property is read-only");
                FFixups.push_back({component, target, prop, nameToken.Text, value.Text, line});
                break;
            // A sub-object cannot be assigned as a whole, only through its dotted sub-properties.
            case pkSubObject:
                fail("Invalid property value");
        }
    }

    // The root's name is tried first, case-insensitively, then the root's components.
    // "Panel1.Button1" finds Panel1 among the root's components and Button1 among Panel1's.
    TComponent* FindReference(const String& name) const {
        if (SameText(name, FRoot->GetName())) return FRoot;
        size_t dot = name.find('.');
        if (dot == String::npos) return FRoot->FindComponent(name);
        // "Owner.Name": a component owned by one of the root's components.
        TComponent* owner = SameText(name.substr(0, dot), FRoot->GetName())
                                ? FRoot
                                : FRoot->FindComponent(name.substr(0, dot));
        return owner ? owner->FindComponent(name.substr(dot + 1)) : nullptr;
    }

    // Fixups run in file order, and the first failure throws, after which Read abandons the whole
    // read.
    void ResolveFixups() {
        for (const TFixup& f : FFixups) {
            const String context = "Error reading " + f.Component->GetName() + "." + f.PropPath + ": ";
            // A reference must resolve and must inherit from the property's declared class. For
            // events, a designing root keeps only the handler name, and only for properties
            // directly on the component, not on sub-objects.
            if (f.Prop->Kind == pkComponent) {
                TComponent* target = FindReference(f.Name);
                if (target == nullptr) throw TFormParseError(f.Line, context + "Invalid reference " + f.Name);
                if (!target->InheritsFrom(*f.Prop->ObjectClass()))
                    throw TFormParseError(f.Line, context + f.Name + " is not a " + f.Prop->ObjectClass()->Name);
                f.Prop->SetObject(f.Instance, target);
            } else if (FRoot->HasState(csDesigning)) {
                // A designer keeps the handler's name; the methods are not its to run.
                if (f.Instance == f.Component) f.Component->SetEventHandlerName(f.PropPath, f.Name);
            } else {
                // Methods are looked up in the root's class and bound to the root; a signature
                // that does not match surfaces as bad_any_cast and is reported as a misfit.
                const TMethodInfo* method = FRoot->ClassInfo().FindMethod(f.Name);
                if (method == nullptr)
                    throw TFormParseError(f.Line, context + "Method " + f.Name + " not found");
                try {
                    f.Prop->SetEvent(f.Instance, method->Bind(FRoot));
                } catch (const std::bad_any_cast&) {
                    throw TFormParseError(f.Line, context + "Method " + f.Name + " does not fit the event");
                }
                if (f.Instance == f.Component) f.Component->SetEventHandlerName(f.PropPath, f.Name);
            }
        }
    }

    TTokenizer FTokens;
    TComponent* FInstance;
    TComponent* FOwner;
    TComponent* FRoot = nullptr;
    bool FCreatedRoot = false;
    std::vector<TComponent*> FRead;     // every component read, the root first
    std::vector<TComponent*> FCreated;  // owned components this read created
    // References and events, in the order they were read.
    std::vector<TFixup> FFixups;
};

}  // namespace

TComponent* ReadComponentText(const String& Text, TComponent* Instance, TComponent* Owner) {
    TFormReader reader(Text, Instance, Owner);
    return reader.Read();
}

String ReadFormClassName(const String& Text) {
    try {
        TTokenizer tokens(Text);
        tokens.Start();
        if (tokens.Current().Kind != tkIdent) throw TFormParseError(tokens.Current().Line, "'object' expected");
        tokens.Take();
        const TToken name = tokens.Take();
        if (name.Kind != tkIdent) throw TFormParseError(name.Line, "Component name expected");
        // Without a colon the single identifier is the class, as ReadObject reads an unnamed
        // header.
        if (tokens.Current().Kind != tkSymbol || tokens.Current().Text != ":") return name.Text;
        tokens.Take();
        const TToken cls = tokens.Take();
        if (cls.Kind != tkIdent) throw TFormParseError(cls.Line, "Class name expected");
        return cls.Text;
    } catch (const TFormParseError& e) {
        throw EReadError(Format("Error reading form at line %d: %s", {e.Line, e.Message}));
    }
}

TComponent* ReadComponentFile(const String& FileName, TComponent* Instance, TComponent* Owner) {
    // GetSize seeks to the end and back, so reading starts at offset 0; ReadBuffer raises
    // EReadError if fewer bytes arrive than the size reported.
    TFileStream file(FileName, fmOpenRead);
    String text(static_cast<size_t>(file.GetSize()), '\0');
    file.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return ReadComponentText(text, Instance, Owner);
}

}  // namespace vcl
