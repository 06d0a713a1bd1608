/*
 * Shows a property's "identifier=value" lines in a three-column grid, taking the value's last two
 * hex digits off as the critical flag, and rebuilds the lines from the grid. The "..." button and
 * the Yes/No drop-down are moved onto the grid's viewport and placed over the current cell each
 * time it changes. The button runs the hex string dialog on the value cell, and the drop-down
 * writes its word into the critical cell. CheckValues checks the identifier column, and the
 * property's Edit passes a dialog built on the designer's registry to EditFieldList.
 */
#include "KXPropX509Ext.h"

#include "KXPropHexStr.h"
#include "KXQtText.h"
#include "ui_KXPropX509Ext.h"

namespace kx {

namespace {

// Column 0 holds the identifier. These two indices are shared by the grid setup, the load and save
// loops and the placing of the helpers, so a column order change must happen here.
constexpr int kValueColumn = 1;
constexpr int kCriticalColumn = 2;

}  // namespace

TKX_X509ExtDialog::TKX_X509ExtDialog(dsgn::TDesignRegistry& Designer, QWidget* Parent)
    : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TKX_X509ExtDialog>()), FDesigner(Designer) {
    ui->setupUi(this);
    ui->GridExt->setHorizontalHeaderLabels({"Object ID", "Value", "Critical"});
    ui->GridExt->horizontalHeader()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
    // The two helpers float over the grid's cells instead of taking room in the page.
    for (QWidget* helper : {static_cast<QWidget*>(ui->BtnEditValue), static_cast<QWidget*>(ui->ComboCritical)}) {
        // On the viewport, the helpers share the coordinate system of visualRect, so SelectCell
        // can hand a cell's rectangle straight to setGeometry.
        ui->TabExtensionsLayout->removeWidget(helper);
        helper->setParent(ui->GridExt->viewport());
        helper->hide();
    }
    // Only the new row and column are used. A cleared current cell comes as column -1, which hides
    // both helpers.
    connect(ui->GridExt, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { SelectCell(row, column); });
    OnClick(ui->BtnEditValue, [this] { EditValueClick(); });
    // activated fires only on a user's choice, so the setCurrentIndex in SelectCell never writes
    // back into the cell.
    connect(ui->ComboCritical, &QComboBox::activated, this, [this] {
        const String word = kxqt::FromQ(ui->ComboCritical->currentText());
        SetCellText(ui->GridExt, ui->GridExt->currentRow(), kCriticalColumn, word);
    });
}

TKX_X509ExtDialog::~TKX_X509ExtDialog() = default;

void TKX_X509ExtDialog::AssignFieldList(vcl::TStrings* List) {
    // Rows past the grid's row count are dropped. For example, "1.2.3=AB00" gives value "AB" and
    // "No"; "1.2.3=A" gives an empty value and "No".
    for (int i = 0; i < List->GetCount() && i < ui->GridExt->rowCount(); ++i) {
        const String value = List->GetValueFromIndex(i);
        const bool critical = value.size() >= 2 && value.substr(value.size() - 2) != "00";
        SetCellText(ui->GridExt, i, 0, List->GetName(i));
        SetCellText(ui->GridExt, i, kValueColumn, value.size() >= 2 ? value.substr(0, value.size() - 2) : String());
        SetCellText(ui->GridExt, i, kCriticalColumn, critical ? "Yes" : "No");
    }
}

// Rows with a blank identifier are skipped. For example, value " AB " with critical "yes" is
// written as "ABFF", since SameText ignores case.
void TKX_X509ExtDialog::ExtractFieldList(vcl::TStrings* List) const {
    for (int row = 0; row < ui->GridExt->rowCount(); ++row) {
        const String name = vcl::Trim(CellText(ui->GridExt, row, 0));
        if (name.empty()) continue;
        const bool critical = vcl::SameText(vcl::Trim(CellText(ui->GridExt, row, kCriticalColumn)), "Yes");
        List->SetValue(name, vcl::Trim(CellText(ui->GridExt, row, kValueColumn)) + (critical ? "FF" : "00"));
    }
}

void TKX_X509ExtDialog::SelectCell(int Row, int Column) {
    QTableWidget* grid = ui->GridExt;
    // A direct call also moves the grid's current cell; when called from the signal, the cell is
    // already current and no second signal follows.
    grid->setCurrentCell(Row, Column);
    const QRect cell = grid->visualRect(grid->model()->index(Row, Column));
    ui->BtnEditValue->setVisible(Column == kValueColumn);
    ui->ComboCritical->setVisible(Column == kCriticalColumn);
    if (Column == kValueColumn) {
        // A square as tall as the cell, flush with its right edge: a cell spanning x 100 to 299
        // and 20 high puts the button at x 280 to 299.
        ui->BtnEditValue->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
    } else if (Column == kCriticalColumn) {
        ui->ComboCritical->setGeometry(cell);
        const bool yes = vcl::SameText(CellText(grid, Row, Column), "Yes");
        // Index 0 must be "Yes" and 1 "No" in the drop-down; any text other than "Yes" shows as
        // "No".
        ui->ComboCritical->setCurrentIndex(yes ? 0 : 1);
    }
}

void TKX_X509ExtDialog::EditValueClick() {
    // The row is taken before the modal dialog runs, so its result goes back to the cell it was
    // opened on.
    const int row = ui->GridExt->currentRow();
    TKX_HexStrDialog dialog(FDesigner, this);
    dialog.SetValue(CellText(ui->GridExt, row, kValueColumn));
    if (dialog.Execute()) SetCellText(ui->GridExt, row, kValueColumn, dialog.GetValue());
}

bool TKX_X509ExtDialog::CheckValues() {
    // The dialog may close only when CheckOIDColumn accepts the identifier column of GridExt.
    return CheckOIDColumn(ui->PageControl, ui->TabExtensions, ui->GridExt, false);
}

void TKX_X509ExtProperty::Edit() {
    TKX_X509ExtDialog dialog(Designer());
    EditFieldList(*this, dialog);
}

}  // namespace kx
