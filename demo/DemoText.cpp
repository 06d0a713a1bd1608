#include "DemoText.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <vector>

#include "KXUtils.h"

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
        HexButton->setChecked(true);
        throw;
    }
}

void UseFixedPitch(QWidget* Widget) { Widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); }

String ShortName(const vcl::TComponent* Component) {
    const String& name = Component->GetName();
    return name.empty() ? name : name.substr(0, name.size() - 1);
}

}  // namespace demo
