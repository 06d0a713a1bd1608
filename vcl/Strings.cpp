// TStrings and TStringList.
#include <memory>

#include "Classes.h"

namespace vcl {

// Raises EListError naming the offending index. CheckIndex is the only caller in this file, so
// every TStringList accessor reports a bad index this way.
void ListIndexError(int Index) {
    throw EListError(Format("List index out of bounds (%d)", {Index}));
}

// ---- TStrings -----------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TStrings) {
    // Built once, on first call, as a function-local static. Its parent is TPersistent's info, so
    // class checks walk from TStrings up to TPersistent.
    static const TClassInfo info = TClassBuilder<TStrings>("TStrings", &TPersistent::StaticClassInfo());
    return info;
}

// Appends by calling the virtual Insert at the current count. It returns that count, which is
// where the new line now sits.
int TStrings::Add(const String& S) {
    int index = GetCount();
    Insert(index, S);
    return index;
}

void TStrings::AddStrings(TStrings* Strings) {
    // Read the count first: adding a list to itself must not run forever.
    const int count = Strings->GetCount();
    for (int i = 0; i < count; ++i) Add(Strings->Get(i));
}

// Replaces this list's lines with a copy of another TStrings. Any other source goes to the base
// class.
void TStrings::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TStrings*>(Source)) {
        // Self-assignment must stop here. Otherwise Clear would empty the source before AddStrings
        // could copy it.
        if (source == this) return;
        Clear();
        AddStrings(source);
        return;
    }
    TPersistent::Assign(Source);
}

// Compares case-sensitively with !=. IndexOf, by contrast, matches without regard to case.
bool TStrings::Equals(TStrings* Strings) const {
    if (GetCount() != Strings->GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

// Returns the first line equal to S, ignoring ASCII case through SameText, or -1 if none matches.
int TStrings::IndexOf(const String& S) const {
    for (int i = 0; i < GetCount(); ++i)
        if (SameText(Get(i), S)) return i;
    return -1;
}

// Returns the text before the first "=": "a=b=c" gives "a". A line without "=" gives an empty
// name.
String TStrings::GetName(int Index) const {
    String line = Get(Index);
    size_t eq = line.find('=');
    return eq == String::npos ? String() : line.substr(0, eq);
}

// Returns everything after the first "=", so "a=b=c" gives "b=c".
String TStrings::GetValueFromIndex(int Index) const {
    String line = Get(Index);
    size_t eq = line.find('=');
    return eq == String::npos ? String() : line.substr(eq + 1);
}

// Looks only at lines that contain "=". Names are compared without case, so "Key=1" is found for
// "key".
int TStrings::IndexOfName(const String& Name) const {
    for (int i = 0; i < GetCount(); ++i) {
        String line = Get(i);
        size_t eq = line.find('=');
        if (eq != String::npos && SameText(line.substr(0, eq), Name)) return i;
    }
    return -1;
}

String TStrings::GetValue(const String& Name) const {
    int index = IndexOfName(Name);
    // The result is empty both when the name is absent and when its value is empty.
    return index < 0 ? String() : GetValueFromIndex(index);
}

// An empty Value deletes the entry. Otherwise the matching line is rewritten, or a new one
// appended, as Name=Value, using the case of Name as passed here.
void TStrings::SetValue(const String& Name, const String& Value) {
    int index = IndexOfName(Name);
    if (Value.empty()) {
        if (index >= 0) Delete(index);
    } else if (index >= 0) {
        Put(index, Name + "=" + Value);
    } else {
        Add(Name + "=" + Value);
    }
}

// Every line, the last one included, ends in CRLF: {"a","b"} gives "a\r\nb\r\n".
String TStrings::GetText() const {
    String text;
    for (int i = 0; i < GetCount(); ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

// CRLF, a lone CR and a lone LF each end a line. A final break adds no empty line, because the
// loop stops once start reaches the end: "a\r\nb\r\n" gives {"a","b"}, and "a\n\nb" gives
// {"a","","b"}.
void TStrings::SetText(const String& Value) {
    Clear();
    size_t start = 0;
    const size_t n = Value.size();
    while (start < n) {
        size_t end = Value.find_first_of("\r\n", start);
        if (end == String::npos) {
            Add(Value.substr(start));
            break;
        }
        Add(Value.substr(start, end - start));
        // Only CR followed by LF counts as one break, so "\n\r" is two breaks.
        bool crlf = Value[end] == '\r' && end + 1 < n && Value[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
}

void TStrings::LoadFromStream(TStream* Stream) {
    // Reads from the stream's current position to its end. A negative remainder is treated as
    // empty.
    int64_t size = Stream->GetSize() - Stream->GetPosition();
    String text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (!text.empty()) Stream->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    SetText(text);
}

void TStrings::SaveToStream(TStream* Stream) const {
    String text = GetText();
    // Writes at the stream's current position, in the same CRLF form that SetText reads back.
    Stream->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void TStrings::LoadFromFile(const String& FileName) {
    // The file stream is closed when it goes out of scope, including when loading throws.
    TFileStream stream(FileName, fmOpenRead);
    LoadFromStream(&stream);
}

void TStrings::SaveToFile(const String& FileName) const {
    // fmCreate is used for the file, and the stream is released at scope end even if writing
    // throws.
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// ---- TStringList --------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TStringList) {
    static const TClassInfo info = TClassBuilder<TStringList>("TStringList", &TStrings::StaticClassInfo());
    return info;
}

void TStringList::CheckIndex(int Index, bool AllowEnd) const {
    // AllowEnd admits Index == count, the append position used by Insert. With 3 items, Get
    // accepts 0..2 and Insert accepts 0..3.
    int limit = GetCount() + (AllowEnd ? 1 : 0);
    if (Index < 0 || Index >= limit) ListIndexError(Index);
}

String TStringList::Get(int Index) const {
    CheckIndex(Index, false);
    return FItems[static_cast<size_t>(Index)];
}

void TStringList::Put(int Index, const String& S) {
    CheckIndex(Index, false);
    FItems[static_cast<size_t>(Index)] = S;
}

void TStringList::Insert(int Index, const String& S) {
    CheckIndex(Index, true);
    // Later items shift up by one, so their indexes grow.
    FItems.insert(FItems.begin() + Index, S);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, false);
    FItems.erase(FItems.begin() + Index);
}

}  // namespace vcl
