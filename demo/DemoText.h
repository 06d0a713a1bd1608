// Conversions between the kit's 8-bit strings and Qt's texts, memo lines, and the short names
// that the pages derive from component names.
#pragma once

#include <QString>

#include "Classes.h"

class QPlainTextEdit;
class QWidget;

namespace demo {

using vcl::String;

// Byte strings travel as Latin-1, so that every byte value shows as one character and comes back.
QString ToQ(const String& S);
String FromQ(const QString& S);

// The memo's lines / the memo filled with Lines.
void GetMemoLines(const QPlainTextEdit* Memo, vcl::TStrings* Lines);
void SetMemoLines(QPlainTextEdit* Memo, vcl::TStrings* Lines);
// The memo's text as bytes, every line followed by CR LF / the memo filled with Text split into lines.
String GetMemoText(const QPlainTextEdit* Memo);
void SetMemoText(QPlainTextEdit* Memo, const String& Text);

// Gives the widget the system's fixed-pitch font.
void UseFixedPitch(QWidget* Widget);

// A component's name without its last character: "DES" for DES1, "Blowfish" for Blowfish1.
String ShortName(const vcl::TComponent* Component);

}  // namespace demo
