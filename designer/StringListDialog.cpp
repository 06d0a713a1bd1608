/*
 * Lets the user edit a string list as plain lines. The constructor copies List into an unwrapped
 * memo, and Execute runs the dialog modal and, only on OK, replaces List's contents with the
 * memo's lines.
 */
#include "StringListDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "KXQtText.h"

namespace designer {

TStringListDialog::TStringListDialog(const vcl::String& Caption, vcl::TStrings& List, QWidget* Parent)
    : QDialog(Parent), FList(List), FLines(new QPlainTextEdit(this)) {
    setWindowTitle(kxqt::ToQ(Caption));
    FLines->setObjectName(QStringLiteral("Lines"));
    FLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo is filled once here, so it shows List as it stood when the dialog was built.
    kxqt::SetMemoLines(FLines, &List);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("One string per line:"), this));
    layout->addWidget(FLines);
    layout->addWidget(buttons);
    resize(480, 320);
}

bool TStringListDialog::Execute() {
    // Cancel or closing returns false with List left as it was.
    if (exec() != QDialog::Accepted) return false;
    vcl::TStringList lines;
    kxqt::GetMemoLines(FLines, &lines);
    // Line by line, so that the list's own class (perhaps another copy of the kit's) does the copying.
    FList.Clear();
    for (int i = 0; i < lines.GetCount(); ++i) FList.Add(lines.Get(i));
    return true;
}

}  // namespace designer
