// The digest page: MD2, MD4, MD5, SHA-1, RIPEMD-160, SHA-224, SHA-256, SHA-384 or SHA-512 of a
// text, of hex data or of a file.
#pragma once

#include <memory>
#include <vector>

#include <QRadioButton>
#include <QWidget>

#include "DigestComponents.h"

namespace Ui {
class TabDigest;
}

namespace demo {

class TForm1;

class TDigestPage : public QWidget {
    Q_OBJECT

public:
    explicit TDigestPage(TForm1& Form);
    ~TDigestPage() override;

    void rbMD2Click();
    void rbMD4Click();
    void rbMD5Click();
    // The digests with a component of their own: the shown digest is no longer theirs.
    void rbOwnComponentClick();
    void rbDgDataHexClick();
    void rbDgDataStrClick();
    void btDigestClick();
    void tbFileDigestClick();

private:
    struct TOwnComponent {
        QRadioButton* Radio;
        const char* Component;  // its name in the data module
    };
    std::vector<TOwnComponent> OwnComponents() const;
    void SetMDXVersion(kx::TMDXVersion Version);
    // The component of the checked algorithm: SHA1, Rip1, SHA224 .. SHA512, or MDX1 for the MD family.
    kx::TKX_Digest* SelectedDigest() const;
    // EditDigest shows the selected component's last digest.
    void ShowDigest();

    std::unique_ptr<Ui::TabDigest> ui;
    TForm1& FForm;
};

}  // namespace demo
