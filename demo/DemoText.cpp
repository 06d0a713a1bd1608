/*
 * Helpers shared by the pages. They cover memo text through the kit's string lists, conversion of
 * memo lines that changes all memos or none, hex-to-text that restores the hex radio button on
 * failure, a fixed-pitch font, short component names, and the message shown after a verified
 * signature.
 */
#include "DemoText.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <vector>

#include "KXUtils.h"
#include "ObjectIDs.h"

namespace demo {

String GetMemoText(const QPlainTextEdit* Memo) {
    vcl::TStringList lines;
    GetMemoLines(Memo, &lines);
    return lines.GetText();
}

void SetMemoText(QPlainTextEdit* Memo, const String& Text) {
    vcl::TStringList lines;
    lines.SetText(Text);
    SetMemoLines(Memo, &lines);
}

void ConvertMemoLines(std::initializer_list<QPlainTextEdit*> Memos, String (*Convert)(const String&, bool)) {
    // Results collect in one list per memo, in the order of Memos. The second loop writes them
    // back in that same order, so no memo changes until every line of every memo has converted.
    std::vector<vcl::TStringList> converted(Memos.size());
    auto target = converted.begin();
    for (QPlainTextEdit* memo : Memos) {
        vcl::TStringList lines;
        GetMemoLines(memo, &lines);
        for (int i = 0; i < lines.GetCount(); ++i) target->Add(Convert(lines.Get(i), false));
        ++target;
    }
    target = converted.begin();
    for (QPlainTextEdit* memo : Memos) SetMemoLines(memo, &*target++);
}

void HexMemosToText(std::initializer_list<QPlainTextEdit*> Memos, QAbstractButton* HexButton) {
    try {
        ConvertMemoLines(Memos, kx::HexStrToStr);
    } catch (...) {
        // Nothing was converted, so the memos still hold hex: the radio buttons say so again.
        const QSignalBlocker blocker(HexButton);
        // The blocker keeps the button's toggle handler from converting again. It unblocks when
        // the rethrow leaves the block.
        HexButton->setChecked(true);
        throw;
    }
}

void UseFixedPitch(QWidget* Widget) { Widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); }

String ShortName(const vcl::TComponent* Component) {
    const String& name = Component->GetName();
    // An empty name is returned as it is, since size() - 1 would wrap around for it.
    return name.empty() ? name : name.substr(0, name.size() - 1);
}

namespace {

struct TDigestTitle {
    const char* oid;
    const char* title;
};
// Every identifier a verified signature can carry: both of SHA-1's, as signatures made here and
// elsewhere name it.
constexpr TDigestTitle DigestTitles[] = {
    {kx::OIDMD2, "MD2"},          {kx::OIDMD4, "MD4"},           {kx::OIDMD5, "MD5"},
    {kx::OIDSHA1, "SHA-1"},       {kx::OIDSHA1Standard, "SHA-1"}, {kx::OIDRIPEMD160, "RIPEMD-160"},
    {kx::OIDSHA224, "SHA-224"},   {kx::OIDSHA256, "SHA-256"},    {kx::OIDSHA384, "SHA-384"},
    {kx::OIDSHA512, "SHA-512"},
};

}  // namespace

String SignatureOKText(const String& DigestOID) {
    String title = DigestOID;
    for (const TDigestTitle& entry : DigestTitles)
        if (DigestOID == entry.oid) title = entry.title;
    return "Signature OK! (" + title + ")";
}

}  // namespace demo
