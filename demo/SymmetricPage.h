// The symmetric page: one of the ten cipher components selected, its key, vector, mode and
// options edited, and text, hex data or files encrypted and decrypted with it.
#pragma once

#include <memory>

#include <QWidget>

#include "DemoDialogs.h"
#include "KXSymmCryptography.h"

class QPlainTextEdit;

namespace Ui {
class TabSymmetric;
}

namespace demo {

class TForm1;
struct TAlgorithmView;

class TSymmetricPage : public QWidget {
    Q_OBJECT

public:
    // Performs the page's part of the window's creation: DES, ECB and the hex key view.
    explicit TSymmetricPage(TForm1& Form);
    ~TSymmetricPage() override;

    void rbDESClick();
    void rbRC2Click();
    void rbRC4Click();
    void rbRC5Click();
    void rbBFClick();
    void rbCastClick();
    void rbIdeaClick();
    void rbSaferClick();
    void rbSkipJackClick();
    void rbAESClick();
    void rbECBClick();
    void rbCBCClick();
    void rbCFBClick();
    void rbOFBClick();
    void rbSymKeyHexClick();
    void rbSymKeyStrClick();
    void rbIVHexClick();
    void rbIVStrClick();
    void cbUseSaferSKClick();
    void btUpdSymKeyClick();
    void btGenSymKeyClick();
    void btLoadSymKeyClick();
    void btSaveSymKeyClick();
    void rbSymDataHexClick();
    void rbSymDataStrClick();
    void btEncryptSymClick();
    void btDecryptSymClick();
    void btClearSymDataClick();
    void btLoadSymDataClick();
    void btSaveSymDataClick();
    void tbEncryptSymFileClick();
    void tbDecryptSymFileClick();
    // Shows the selected cipher's stored key and vector in the form their radio buttons choose.
    void RefreshSymKeyView();

private:
    void BindHandlers();
    void SelectAlgorithm(const TAlgorithmView& View);
    void SetCipherMode(kx::TCipherMode Mode);
    // The key update behind "Update"; false (with the message in the status bar) when it failed.
    bool UpdateSymKey();
    // The memo of the active data tab, and the data radio's choice of text over hex.
    QPlainTextEdit* ActiveDataMemo() const;
    bool DataAsText() const;
    // The selected cipher's short name and the file extension made from it ("DES", "des").
    String CipherShortName() const;
    String CipherExt() const;
    TFileDialogSettings KeyFileSettings() const;
    // Shows Result (a message or a round trip) in MemoSym2 as hex lines / MemoSym3 as chosen.
    void ShowResult(QPlainTextEdit* Memo, const uint8_t* Data, uint32_t Size, bool AsText);
    // The result of the last operation: the input buffer itself in place, else the result stream.
    const uint8_t* ResultOf(const uint8_t* Input, uint32_t& Size, vcl::TMemoryStream* Stream) const;

    std::unique_ptr<Ui::TabSymmetric> ui;
    TForm1& FForm;
    const TAlgorithmView* FView = nullptr;
    kx::TKX_SymmCryptography* FSymmCipher = nullptr;
};

}  // namespace demo
