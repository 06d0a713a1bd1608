// The digest page: MD2, MD4, MD5, SHA-1 or RIPEMD-160 of a text, of hex data or of a file.
#pragma once

#include <memory>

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
    void rbSHA1Click();
    void rbRipEmdClick();
    void rbDgDataHexClick();
    void rbDgDataStrClick();
    void btDigestClick();
    void tbFileDigestClick();

private:
    void SetMDXVersion(kx::TMDXVersion Version);
    // The component of the checked algorithm: SHA1, Rip1, or MDX1 for the MD family.
    kx::TKX_Digest* SelectedDigest() const;
    // EditDigest shows the selected component's last digest.
    void ShowDigest();

    std::unique_ptr<Ui::TabDigest> ui;
    TForm1& FForm;
};

}  // namespace demo
