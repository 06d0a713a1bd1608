/*
 * Shows a component's About texts in a modal box, reached from the About property's "..." or from
 * the component editor; nothing is written back.
 */
#include "KXPropAbout.h"

#include "KXComponent.h"
#include "KXQtText.h"
#include "ui_KXPropAbout.h"

namespace kx {

TKX_AboutDlg::TKX_AboutDlg(QWidget* Parent) : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TKX_AboutDlg>()) {
    ui->setupUi(this);
}

TKX_AboutDlg::~TKX_AboutDlg() = default;

void TKX_AboutDlg::SetAbout(const TKX_AboutInfo& About) {
    setWindowTitle(kxqt::ToQ(About.GetTitle()));
    ui->LabelProduct->setText(kxqt::ToQ(About.GetProductName()));
    ui->LabelVersion->setText(kxqt::ToQ(About.GetVersion()));
}

void TKX_AboutProperty::Edit() {
    TKX_AboutDlg dialog;
    dialog.SetAbout(*static_cast<TKX_AboutInfo*>(GetOrdValue()));
    dialog.Execute();
}

void TKX_AboutEditor::EditProperty(dsgn::TPropertyEditor& Prop, bool& Continue) {
    // Any other property is passed over, and clearing Continue after the About edit tells the
    // caller not to go on to further properties.
    if (!vcl::SameText(Prop.GetName(), "About")) return;
    Prop.Edit();
    Continue = false;
}

}  // namespace kx
