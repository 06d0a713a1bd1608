/*
 * Puts Qt dialogs behind the kit's services: InstallQtServices hands MessageBox to vcl as the
 * message box handler and FileDialog to the registry. Each opens a modal dialog over the active
 * window, translating the kit's request into Qt's terms and the answer back.
 */
#include "QtServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "KXQtText.h"

namespace designer {

namespace {

using kxqt::FromQ;
using kxqt::ToQ;
using vcl::String;

// "description|pattern|..." to Qt's "description;;...": the kit's descriptions name their patterns.
QString QtFilter(const String& Filter) {
    // Even entries are descriptions and odd ones patterns, so "Text (*.txt)|*.txt|All (*)|*"
    // becomes "Text (*.txt);;All (*)"; a trailing description without a pattern is still kept.
    const QStringList parts = ToQ(Filter).split(QLatin1Char('|'));
    QStringList descriptions;
    for (qsizetype i = 0; i < parts.size(); i += 2) descriptions << parts[i];
    return descriptions.join(QStringLiteral(";;"));
}

String FileDialog(const dsgn::TFileDialogRequest& Request) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFilter(Request.Filter));
    dialog.setDefaultSuffix(ToQ(Request.DefaultExt));
    if (!Request.FileName.empty()) dialog.selectFile(ToQ(Request.FileName));
    // Cancel, or acceptance with nothing picked, gives an empty String.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return String();
    return FromQ(dialog.selectedFiles().front());
}

int MessageBox(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) {
    // Indexed directly by DlgType, so this order has to follow that enumeration's values.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                              QMessageBox::Question, QMessageBox::NoIcon};
    static const std::pair<vcl::TMsgDlgBtn, QMessageBox::StandardButton> buttons[] = {
        {vcl::mbYes, QMessageBox::Yes}, {vcl::mbNo, QMessageBox::No},
        {vcl::mbOK, QMessageBox::Ok}, {vcl::mbCancel, QMessageBox::Cancel}};
    QMessageBox::StandardButtons shown;
    for (const auto& [kit, qt] : buttons)
        if (Buttons & kit) shown |= qt;
    QMessageBox box(icons[DlgType], QStringLiteral("kxdesigner"), ToQ(Text), shown, QApplication::activeWindow());
    switch (box.exec()) {
        case QMessageBox::Yes: return vcl::mrYes;
        case QMessageBox::No: return vcl::mrNo;
        case QMessageBox::Ok: return vcl::mrOk;
        // Closing the box or any other button counts as mrCancel.
        default: return vcl::mrCancel;
    }
}

}  // namespace

void InstallQtServices(dsgn::TDesignRegistry& Registry) {
    vcl::SetMessageBoxHandler(MessageBox);
    Registry.SetFileDialogHandler(FileDialog);
}

}  // namespace designer
