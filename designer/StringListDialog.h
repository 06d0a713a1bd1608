// The string list dialog for list properties without an editor of their own: one line per string.
#pragma once

#include <QDialog>

#include "Classes.h"

class QPlainTextEdit;

namespace designer {

class TStringListDialog : public QDialog {
    Q_OBJECT
public:
    // Caption: "Component.Property"; the memo (named "Lines") shows List's strings.
    TStringListDialog(const vcl::String& Caption, vcl::TStrings& List, QWidget* Parent = nullptr);

    // Shows the dialog modal; on OK, List holds the memo's lines and the result is true.
    bool Execute();

private:
    vcl::TStrings& FList;
    QPlainTextEdit* FLines;
};

}  // namespace designer
