// The editor of the RSA component's signature algorithm and its dialog.
#pragma once

#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"
#include "KXPropHexStr.h"

namespace Ui {
class TRSASignatureDialog;
}

namespace kx {

// Four known signature algorithms and "Other", whose identifier is typed into EditOID.
class TRSASignatureDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TRSASignatureDialog(QWidget* Parent = nullptr);
    ~TRSASignatureDialog() override;

    // Selects the item with exactly this identifier, or "Other" with the identifier editable.
    void SetAlgorithm(const String& OID);
    // The text of EditOID.
    String GetAlgorithm() const;
    // Item 0 to 3 puts its identifier into EditOID; EditOID is editable exactly for "Other" (4).
    void RadioOIDClick(int Index);

private:
    std::unique_ptr<Ui::TRSASignatureDialog> ui;
};

// Typed text checked as an object identifier; "..." opens the signature algorithm dialog, whose
// identifier is written back unchecked.
class TKX_RSASignatureProperty : public TKX_OIDStrProperty {
public:
    using TKX_OIDStrProperty::TKX_OIDStrProperty;
    dsgn::TPropertyAttributes GetAttributes() const override { return dsgn::paDialog; }
    int GetEditLimit() const override { return dsgn::kUnlimitedEditLimit; }
    void Edit() override;
};

}  // namespace kx
