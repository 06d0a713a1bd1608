// Conversions between the kit's 8-bit strings and Qt's texts, memo lines, and the short names
// that the pages derive from component names.
#pragma once

#include <initializer_list>

#include <QString>

#include "Classes.h"
#include "KXQtText.h"

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

namespace demo {

using vcl::String;

using kxqt::FromQ;
using kxqt::GetMemoHex;
using kxqt::GetMemoLines;
using kxqt::SetMemoHexLines;
using kxqt::SetMemoLines;
using kxqt::ToQ;

// The memo's text as bytes, every line followed by CR LF / the memo filled with Text split into lines.
String GetMemoText(const QPlainTextEdit* Memo);
void SetMemoText(QPlainTextEdit* Memo, const String& Text);

// Every line of Memos converted with Convert(line, no reverse), or none: a line that does not
// convert raises before any memo changes.
void ConvertMemoLines(std::initializer_list<QPlainTextEdit*> Memos, String (*Convert)(const String&, bool));

// Every line of Memos from hex to text, or none: when a line is not hex, HexButton is checked
// again (without its handler) and the error raised.
void HexMemosToText(std::initializer_list<QPlainTextEdit*> Memos, QAbstractButton* HexButton);

// Gives the widget the system's fixed-pitch font.
void UseFixedPitch(QWidget* Widget);

// The box after a successful verification, naming the digest the signature carries (by its
// identifier DigestOID): "Signature OK! (SHA-256)"; an identifier without a name shows as it is.
String SignatureOKText(const String& DigestOID);

// A component's name without its last character: "DES" for DES1, "Blowfish" for Blowfish1.
String ShortName(const vcl::TComponent* Component);

}  // namespace demo
