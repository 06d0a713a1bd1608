/*
 * Converts between the kit's byte strings and Qt text as Latin-1, and moves memo text to and from
 * string lists and hex strings by way of those lists.
 */
#include "KXQtText.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "KXUtils.h"

namespace kxqt {

// The size is passed explicitly, so zero bytes inside S are kept.
QString ToQ(const String& S) { return QString::fromLatin1(S.data(), static_cast<qsizetype>(S.size())); }

// Characters above U+00FF have no byte of their own and cannot come back unchanged.
String FromQ(const QString& S) { return S.toLatin1().toStdString(); }

void GetMemoLines(const QPlainTextEdit* Memo, vcl::TStrings* Lines) { Lines->SetText(FromQ(Memo->toPlainText())); }

void SetMemoLines(QPlainTextEdit* Memo, vcl::TStrings* Lines) {
    QStringList lines;
    for (int i = 0; i < Lines->GetCount(); ++i) lines << ToQ(Lines->Get(i));
    Memo->setPlainText(lines.join('\n'));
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

}  // namespace kxqt
