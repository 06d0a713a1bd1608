// Conversions between the kit's 8-bit strings and Qt's texts, memo lines, and the short names
// that the pages derive from component names.
#pragma once

#include <initializer_list>

#include <QString>

#include "Classes.h"

class QAbstractButton;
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

// The memo's lines read as one hex string (spacing and line breaks do not matter) / HexStr shown
// in the memo as lines of 16 bytes.
String GetMemoHex(const QPlainTextEdit* Memo);
void SetMemoHexLines(QPlainTextEdit* Memo, const String& HexStr);

// Every line of Memos converted with Convert(line, no reverse), or none: a line that does not
// convert raises before any memo changes.
void ConvertMemoLines(std::initializer_list<QPlainTextEdit*> Memos, String (*Convert)(const String&, bool));

// Every line of Memos from hex to text, or none: when a line is not hex, HexButton is checked
// again (without its handler) and the error raised.
void HexMemosToText(std::initializer_list<QPlainTextEdit*> Memos, QAbstractButton* HexButton);

// Gives the widget the system's fixed-pitch font.
void UseFixedPitch(QWidget* Widget);

// A component's name without its last character: "DES" for DES1, "Blowfish" for Blowfish1.
String ShortName(const vcl::TComponent* Component);

}  // namespace demo
