// The editor of the certificate's validity times and the date and time dialog.
#pragma once

#include <memory>
#include <vector>

#include "DesignIntf.h"
#include "KXPropCommon.h"

class QLineEdit;

namespace Ui {
class TKX_DateTimeDialog;
}

namespace kx {

// Six two-digit fields of a YYMMDDHHNNSSZ time; OK checks each against its range.
class TKX_DateTimeDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TKX_DateTimeDialog(QWidget* Parent = nullptr);
    ~TKX_DateTimeDialog() override;

    // Empty text leaves the fields empty; text that is not a time says so and leaves them empty.
    void SetValueYMDHNSZ(const String& Text);
    // The 13-character time of the six fields (meaningful once they passed the check).
    String GetValueYMDHNSZ() const;

protected:
    bool CheckValues() override;

private:
    struct TField {
        QLineEdit* Edit;
        const char* Word;
        int Min, Max;
    };
    std::vector<TField> Fields() const;

    std::unique_ptr<Ui::TKX_DateTimeDialog> ui;
};

// Typed text stored unchecked (13 characters at most); "..." opens the date and time dialog.
class TKX_X509DateTimeProperty : public TKX_DialogStrProperty {
public:
    using TKX_DialogStrProperty::TKX_DialogStrProperty;
    int GetEditLimit() const override { return 13; }
    void Edit() override;
};

}  // namespace kx
