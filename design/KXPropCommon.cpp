/*
 * Helpers shared by the design-time dialogs: the error box, button wiring that turns kit errors
 * into that box, grid cell access, and the modal frame whose OK passes through CheckValues, with
 * Refuse and CheckOIDColumn letting a check point the user at the bad control.
 */
#include "KXPropCommon.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

#include "Dialogs.h"
#include "KXQtText.h"
#include "KXUtils.h"
#include "KXX509.h"

namespace kx {

bool IsValidOIDText(const String& Text) {
    try {
        // Only EConvertError becomes false; any other exception still reaches the caller.
        return IsOIDStr(Text);
    } catch (const vcl::EConvertError&) {
        return false;
    }
}

void ShowDesignError(const String& Text) { vcl::MessageDlg(Text, vcl::mtError, vcl::mbOK); }

String PropertyCaption(const vcl::TComponent* Component, const String& PropName) {
    return vcl::Format("%s.%s", {Component->GetName(), PropName});
}

void OnClick(QAbstractButton* Button, std::function<void()> Action) {
    // Button is the connection's context, so the handler goes away with the button; exceptions
    // other than vcl::Exception are not caught here.
    QObject::connect(Button, &QAbstractButton::clicked, Button, [Action = std::move(Action)] {
        try {
            Action();
        } catch (const vcl::Exception& e) {
            ShowDesignError(e.Message());
        }
    });
}

String CellText(const QTableWidget* Grid, int Row, int Column) {
    const QTableWidgetItem* item = Grid->item(Row, Column);
    return item ? kxqt::FromQ(item->text()) : String();
}

void SetCellText(QTableWidget* Grid, int Row, int Column, const String& Text) {
    // The grid takes ownership of the new item, which replaces any item the cell had.
    Grid->setItem(Row, Column, new QTableWidgetItem(kxqt::ToQ(Text)));
}

bool TKX_EditDialog::Execute() {
    // Sizing first makes rect() the final size, so the centre computed below is right; with no
    // primary screen the dialog stays where Qt places it.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

void TKX_EditDialog::accept() {
    if (CheckValues()) QDialog::accept();
}

bool TKX_EditDialog::Refuse(QTabWidget* Pages, QWidget* Page, QWidget* Control, const String& Message) {
    Pages->setCurrentWidget(Page);
    ShowDesignError(Message);
    Control->setFocus();
    return false;
}

bool TKX_EditDialog::CheckOIDColumn(QTabWidget* Pages, QWidget* Page, QTableWidget* Grid, bool NameLines) {
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const String text = vcl::Trim(CellText(Grid, row, 0));
        if (text.empty() || IsWritableLineType(text, NameLines)) continue;
        Grid->setCurrentCell(row, 0);
        return Refuse(Pages, Page, Grid, vcl::Format(sInvalidObjectID, {text}));
    }
    return true;
}

}  // namespace kx
