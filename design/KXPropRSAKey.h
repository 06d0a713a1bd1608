// Editors of RSA key bit values (the RSA component's keys, the certificate's public key) and the
// RSA key dialog.
#pragma once

#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"

namespace Ui {
class TKX_RSAKeyDialog;
}

namespace kx {

// Modulus and exponent of one key as hex lines, with DER and PEM files. FIsPublicKey, set by the
// editor before showing, chooses the PEM title the file buttons use.
class TKX_RSAKeyDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TKX_RSAKeyDialog(dsgn::TDesignRegistry& Designer, QWidget* Parent = nullptr);
    ~TKX_RSAKeyDialog() override;

    bool FIsPublicKey = false;

    void SetKeyBitValue(const String& BitValue);
    String GetKeyBitValue() const;

    // By the chosen file's extension: ".der" is read or written as DER; ".pem" as PEM with this
    // mode's title (a PEM file with another title is ignored); any other extension does nothing.
    // A private key is saved whole and owner-only (vcl::WriteSecretFile).
    void LoadFromFile();
    void SaveToFile();

protected:
    bool CheckValues() override;

private:
    String PEMTitle() const;
    String ChooseFile(bool Save) const;

    std::unique_ptr<Ui::TKX_RSAKeyDialog> ui;
    dsgn::TDesignRegistry& FDesigner;
};

// The RSA component's PublicKeyBitValue / PrivateKeyBitValue: typed text stored unchecked, "..."
// opens the key dialog in the mode the property's name gives.
class TKX_RSAKeyProperty : public TKX_DialogStrProperty {
public:
    using TKX_DialogStrProperty::TKX_DialogStrProperty;
    void Edit() override;
};

// The certificate's public key: "..." opens the key dialog in public-key mode when the
// certificate's algorithm is RSA, and otherwise says the algorithm is not supported.
class TKX_X509PublicKeyProperty : public TKX_DialogStrProperty {
public:
    using TKX_DialogStrProperty::TKX_DialogStrProperty;
    void Edit() override;
    void EditRSA();
};

}  // namespace kx
