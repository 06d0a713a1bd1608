// PEM armour: Base64 text of a DER encoding between "-----BEGIN title-----" and
// "-----END title-----" lines; and the module functions over PEM files.
#include "Base64.h"
#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

namespace {

// Body lines are cut at 64 Base64 characters each; reading joins every body line back into one
// text, so it does not depend on this width.
constexpr int32_t PEMLineWidth = 64;

// The title on a marker line: after the marker word and any blanks, up to the next "-".
String MarkerTitle(const String& Line, const String& Marker) {
    // Only the first occurrence of the marker counts. For "-----BEGIN CERTIFICATE-----" and
    // "BEGIN", blanks and control characters after the word are skipped, and the title runs to the
    // next "-", giving "CERTIFICATE".
    const size_t found = Line.find(Marker);
    if (found == String::npos) return String();
    size_t start = found + Marker.size();
    while (start < Line.size() && static_cast<unsigned char>(Line[start]) <= ' ') ++start;
    const size_t end = Line.find('-', start);
    return Line.substr(start, end == String::npos ? String::npos : end - start);
}

}  // namespace

bool TDerNode::LoadFromPEMStream(TStream* Stream) {
    vcl::TStringList lines;
    lines.LoadFromStream(Stream);
    // Whitespace-only lines are deleted walking backwards, so a deletion never shifts a line not
    // yet visited.
    for (int i = lines.GetCount() - 1; i >= 0; --i)
        if (vcl::Trim(lines.Get(i)).empty()) lines.Delete(i);
    // The two marker lines alone already make two lines.
    if (lines.GetCount() < 2) return false;

    const String title = MarkerTitle(lines.Get(0), "BEGIN");
    // Only the first and last remaining lines are taken as markers, and their titles are compared
    // case-insensitively.
    if (!vcl::SameText(title, MarkerTitle(lines.Get(lines.GetCount() - 1), "END"))) return false;
    FPEMTitle = title;

    String body;
    // The lines between the markers are joined with no separator into one Base64 text.
    for (int i = 1; i < lines.GetCount() - 1; ++i) body += lines.Get(i);
    if (body.empty()) return false;
    SetDERCode(Base64DecodeString(body));
    return true;
}

bool TDerNode::LoadFromPEMFile(const String& FileName) {
    vcl::TMemoryStream memory;
    memory.LoadFromFile(FileName);
    return LoadFromPEMStream(&memory);
}

void TDerNode::SaveToPEMStream(TStream* Stream) const {
    // With no title nothing is written, so SaveToPEMFile then saves an empty file.
    if (FPEMTitle.empty()) return;
    vcl::TStringList lines;
    StringToLines(Base64EncodeHexString(GetDERCode()), &lines, PEMLineWidth);
    lines.Insert(0, vcl::Format("-----BEGIN %s-----", {FPEMTitle}));
    lines.Add(vcl::Format("-----END %s-----", {FPEMTitle}));
    lines.SaveToStream(Stream);
}

void TDerNode::SaveToPEMFile(const String& FileName) const {
    vcl::TMemoryStream text;
    SaveToPEMStream(&text);
    text.SaveToFile(FileName);
}

String LoadDERFromPEMFile(const String& FileName, String& Title) {
    TDerNode node;
    if (!node.LoadFromPEMFile(FileName)) {
        // The title is cleared on failure so the caller gets both results empty, never a stale
        // title.
        Title.clear();
        return String();
    }
    Title = node.GetPEMTitle();
    return node.GetDERCode();
}

void SaveDERToPEMFile(const String& FileName, const String& Title, const String& DERHexStr) {
    TDerNode node;
    node.SetDERCode(DERHexStr);
    node.SetPEMTitle(Title);
    node.SaveToPEMFile(FileName);
}

}  // namespace kx
