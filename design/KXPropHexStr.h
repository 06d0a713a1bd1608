// Editors of hex-string and object-identifier properties, and the hex string dialog.
#pragma once

#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"

namespace Ui {
class TKX_HexStrDialog;
}

namespace kx {

// A hex value as lines of 16 octets, with file loading and saving and Base64 decoding. The file
// and conversion operations raise the kit's errors; the buttons show them.
class TKX_HexStrDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TKX_HexStrDialog(dsgn::TDesignRegistry& Designer, QWidget* Parent = nullptr);
    ~TKX_HexStrDialog() override;

    void SetValue(const String& HexStr);
    // The hex text of the memo's lines.
    String GetValue() const;

    // The memo shows the chosen file's octets as hex lines / the file's lines unchanged.
    void LoadBinaryFile();
    void LoadTextFile();
    // The octets of the memo's hex text / the memo's lines, into the chosen file. The value may be a
    // symmetric key (KeyHexStr), so the file is written whole and owner-only (vcl::WriteSecretFile).
    void SaveBinaryFile();
    void SaveTextFile();
    // The memo's trimmed lines, joined and read as Base64, shown as hex lines; a character outside
    // the alphabet raises and leaves the memo unchanged.
    void DecodeBase64();

protected:
    bool CheckValues() override;

private:
    String ChooseFile(bool Save) const;

    std::unique_ptr<Ui::TKX_HexStrDialog> ui;
    dsgn::TDesignRegistry& FDesigner;
};

// Typed text is stored unchecked; "..." opens the hex string dialog.
class TKX_HexStrProperty : public TKX_DialogStrProperty {
public:
    using TKX_DialogStrProperty::TKX_DialogStrProperty;
    void Edit() override;
};

// Typed text is stored only when it is an object identifier (or empty); otherwise the error box
// names it and the old value stays.
class TKX_OIDStrProperty : public dsgn::TStringProperty {
public:
    using TStringProperty::TStringProperty;
    void SetValue(const String& Value) override;
};

}  // namespace kx
