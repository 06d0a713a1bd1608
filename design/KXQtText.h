// Conversions between the kit's 8-bit strings and Qt's texts and memo lines, shared by the
// demonstration program and the design-time dialogs.
#pragma once

#include <QString>

#include "Classes.h"

class QPlainTextEdit;

namespace kxqt {

using vcl::String;

// Byte strings travel as Latin-1, so that every byte value shows as one character and comes back.
QString ToQ(const String& S);
String FromQ(const QString& S);

// The memo's lines / the memo filled with Lines.
void GetMemoLines(const QPlainTextEdit* Memo, vcl::TStrings* Lines);
void SetMemoLines(QPlainTextEdit* Memo, vcl::TStrings* Lines);

// The memo's lines read as one hex string (spacing and line breaks do not matter) / HexStr shown
// in the memo as lines of 16 bytes.
String GetMemoHex(const QPlainTextEdit* Memo);
void SetMemoHexLines(QPlainTextEdit* Memo, const String& HexStr);

}  // namespace kxqt
