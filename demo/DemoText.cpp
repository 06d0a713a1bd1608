#include "DemoText.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <vector>

#include "KXUtils.h"

namespace demo {

QString ToQ(const String& S) { return QString::fromLatin1(S.data(), static_cast<qsizetype>(S.size())); }

String FromQ(const QString& S) { return S.toLatin1().toStdString(); }

void GetMemoLines(const QPlainTextEdit* Memo, vcl::TStrings* Lines) { Lines->SetText(FromQ(Memo->toPlainText())); }

void SetMemoLines(QPlainTextEdit* Memo, vcl::TStrings* Lines) {
    QStringList lines;
    for (int i = 0; i < Lines->GetCount(); ++i) lines << ToQ(Lines->Get(i));
    Memo->setPlainText(lines.join('\n'));
}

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

String GetMemoHex(const QPlainTextEdit* Memo) {
    vcl::TStringList lines;
    GetMemoLines(Memo, &lines);
    return kx::LinesToHexStr(&lines);
}

void SetMemoHexLines(QPlainTextEdit* Memo, const String& HexStr) {
    vcl::TStringList lines;
    kx::HexStrToLines(HexStr, &lines, 16);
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
