// The editor of the RSA component's signature algorithm and its dialog.
#pragma once

#include <array>
#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"
#include "KXPropHexStr.h"

class QAbstractButton;

namespace Ui {
class TRSASignatureDialog;
}

namespace kx {

// Eight known signature algorithms (MD2 to SHA-1 and SHA-224 to SHA-512 with RSA) and "Other", whose
// identifier is typed into EditOID.
class TRSASignatureDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TRSASignatureDialog(QWidget* Parent = nullptr);
    ~TRSASignatureDialog() override;

    // Selects the item with exactly this identifier, or "Other" with the identifier editable.
    void SetAlgorithm(const String& OID);
    // The text of EditOID.
    String GetAlgorithm() const;
    // Item 0 to 7 puts its identifier into EditOID; EditOID is editable exactly for "Other" (8).
    void RadioOIDClick(int Index);

private:
    // The items that name an algorithm, in the order of their identifiers.
    using TItems = std::array<QAbstractButton*, 8>;
    TItems Items() const;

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
