/*
 * Implements the dialog interface with Qt. File dialogs open in open or save mode, and the kit's
 * filter string is turned into Qt name filters. Message boxes get only the standard buttons in the
 * kit's button set, and the pressed button is mapped back to a kit modal result.
 */
#include "DemoDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "DemoText.h"

namespace demo {

namespace {

// The kit's "description|pattern|..." filter as Qt name filters. Qt takes the patterns from the
// parentheses, and "*.*" there would hide files without an extension, so it becomes "*".
QStringList NameFilters(const String& Filter) {
    const QStringList parts = ToQ(Filter).split('|');
    QStringList filters;
    // The parts are taken in description and pattern pairs, and an odd trailing part is dropped.
    // "DER files (*.der)|*.der|All files (*.*)|*.*" gives "DER files (*.der)" and "All files (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates patterns with spaces, so "*.der;*.pem" becomes "*.der *.pem".
        patterns.replace(';', ' ').replace("*.*", "*");
        // The description is cut at " (" so that its own parenthesised patterns are replaced by
        // the pattern part.
        filters << parts[i].section(" (", 0, 0) + " (" + patterns + ")";
    }
    return filters;
}

QMessageBox::Icon BoxIcon(vcl::TMsgDlgType DlgType) {
    switch (DlgType) {
        case vcl::mtWarning: return QMessageBox::Warning;
        case vcl::mtError: return QMessageBox::Critical;
        case vcl::mtInformation: return QMessageBox::Information;
        case vcl::mtConfirmation: return QMessageBox::Question;
        case vcl::mtCustom: break;
    }
    // mtCustom, and any value the switch does not name, shows no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

String TQtDialogs::OpenFile(const TFileDialogSettings& Settings) { return RunFileDialog(Settings, false); }

String TQtDialogs::SaveFile(const TFileDialogSettings& Settings) { return RunFileDialog(Settings, true); }

String TQtDialogs::RunFileDialog(const TFileDialogSettings& Settings, bool Saving) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(Settings.Filter));
    dialog.setDefaultSuffix(ToQ(Settings.DefaultExt));
    // Cancelling or selecting nothing gives the empty name that callers test for.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return String();
    // The name goes back as a std::string in the local 8-bit encoding.
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
}

int TQtDialogs::MessageBox(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) {
    static const struct {
        vcl::TMsgDlgBtn Kit;
        QMessageBox::StandardButton Qt;
        vcl::TModalResult Result;
    } buttons[] = {{vcl::mbYes, QMessageBox::Yes, vcl::mrYes},
                   {vcl::mbNo, QMessageBox::No, vcl::mrNo},
                   {vcl::mbOK, QMessageBox::Ok, vcl::mrOk},
                   {vcl::mbCancel, QMessageBox::Cancel, vcl::mrCancel}};
    // The box starts with no buttons, and the loop below adds only those whose kit flag is in
    // Buttons.
    QMessageBox box(BoxIcon(DlgType), QStringLiteral("test"), ToQ(Text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const auto& b : buttons)
        if (Buttons & b.Kit) box.addButton(b.Qt);
    const int pressed = box.exec();
    // exec returns the standard button pressed. A value missing from the table yields mrNone.
    for (const auto& b : buttons)
        if (pressed == b.Qt) return b.Result;
    return vcl::mrNone;
}

}  // namespace demo
