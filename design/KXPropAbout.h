// The About box of every kit component: its property editor and the component editor that opens it
// on a double-click.
#pragma once

#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"

namespace Ui {
class TKX_AboutDlg;
}

namespace kx {

class TKX_AboutInfo;

// The component's About texts: the title as caption, the product name and its version.
class TKX_AboutDlg : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TKX_AboutDlg(QWidget* Parent = nullptr);
    ~TKX_AboutDlg() override;

    void SetAbout(const TKX_AboutInfo& About);

private:
    std::unique_ptr<Ui::TKX_AboutDlg> ui;
};

// Read-only in the inspector; "..." opens the About box.
class TKX_AboutProperty : public dsgn::TClassProperty {
public:
    using TClassProperty::TClassProperty;
    dsgn::TPropertyAttributes GetAttributes() const override { return dsgn::paDialog | dsgn::paReadOnly; }
    void Edit() override;
};

// The default action on any kit component: the editor of its "About" property.
class TKX_AboutEditor : public dsgn::TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    void EditProperty(dsgn::TPropertyEditor& Prop, bool& Continue) override;
};

}  // namespace kx
