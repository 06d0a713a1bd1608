/*
 * Drives a tab that encrypts and decrypts with one symmetric cipher component at a time, picked
 * from the data module through the TAlgorithmView of the checked radio button. Selecting a view
 * stores it in FView and the component in FSymmCipher, which every other handler dereferences, so
 * the constructor selects DES before any mode or key handler runs. Key, vector and option fields
 * are filled from the component, and only UpdateSymKey writes them back; encryption calls it
 * first. Message bytes go through the window's shared work buffer to the component and back into
 * the memos as hex or text.
 */
#include "SymmetricPage.h"

#include "DemoText.h"
#include "KXUtils.h"
#include "TypInfo.h"
#include "fmain.h"
#include "ui_SymmetricPage.h"

namespace demo {

// How the page shows one cipher: its component, the key-length texts, and the option that the
// options field edits (a published property of the component, or none).
struct TAlgorithmView {
    const char* Component;
    const char* KeyLimit;
    const char* KeyLength;
    // False where the cipher has one fixed key length; the length field then turns read-only,
    // though key generation still reads it.
    bool KeyLengthEditable;
    const char* OptionLabel;
    // Name of an ordinal published property of the component, read with GetOrdProp and written
    // with SetOrdProp through run-time type information; null hides the options panel.
    const char* OptionProperty;
    // Shows the SaferSK check box, which writes to Safer1 directly.
    bool SaferSK;
};

namespace {

// Views hold only texts and names; the component is looked up by Component in the data module each
// time its radio button selects it. KeyLength is the byte count first shown in the length field.
const TAlgorithmView kDES{"DES1", "8..256 bytes, multiple of 8", "24", true, "Cipher mask", "CipherMask", false};
const TAlgorithmView kRC2{"RC21", "1..128 bytes", "16", true, "Effective bits", "EffectiveBits", false};
const TAlgorithmView kRC4{"RC41", "1 or more bytes", "16", true, nullptr, nullptr, false};
const TAlgorithmView kRC5{"RC51", "Up to 256 bytes", "16", true, "Number of rounds", "NumRounds", false};
const TAlgorithmView kBF{"Blowfish1", "Up to 72 bytes", "16", true, nullptr, nullptr, false};
const TAlgorithmView kCast{"CAST1", "Up to 16 bytes", "16", false, nullptr, nullptr, false};
const TAlgorithmView kIdea{"IDEA1", "16 bytes", "16", false, nullptr, nullptr, false};
const TAlgorithmView kSafer{"Safer1", "16 bytes", "16", false, "Number of rounds", "NumRounds", true};
const TAlgorithmView kSkipJack{"SkipJack1", "10 bytes", "10", false, nullptr, nullptr, false};
const TAlgorithmView kAES{"AES1", "16, 24 or 32 bytes", "16", true, nullptr, nullptr, false};

}  // namespace

TSymmetricPage::TSymmetricPage(TForm1& Form) : ui(std::make_unique<Ui::TabSymmetric>()), FForm(Form) {
    ui->setupUi(this);
    const std::initializer_list<QWidget*> hexViews{ui->MemoSym1, ui->MemoSym2, ui->MemoSym3, ui->EditSymKey, ui->EditIV};
    for (QWidget* view : hexViews) UseFixedPitch(view);
    BindHandlers();
    rbDESClick();
    // Puts the component in ECB and hides the vector panel, whatever mode the component held
    // before.
    rbECBClick();
    rbSymKeyHexClick();
    // setChecked emits toggled but not clicked, so the OnClick handler does not write the value
    // straight back to Safer1.
    ui->cbUseSaferSK->setChecked(FForm.Data().Safer1->GetUseSaferSK());
    RefreshSymKeyView();
}

TSymmetricPage::~TSymmetricPage() = default;

void TSymmetricPage::BindHandlers() {
    FForm.OnChecked(ui->rbDES, this, &TSymmetricPage::rbDESClick);
    FForm.OnChecked(ui->rbRC2, this, &TSymmetricPage::rbRC2Click);
    FForm.OnChecked(ui->rbRC4, this, &TSymmetricPage::rbRC4Click);
    FForm.OnChecked(ui->rbRC5, this, &TSymmetricPage::rbRC5Click);
    FForm.OnChecked(ui->rbBF, this, &TSymmetricPage::rbBFClick);
    FForm.OnChecked(ui->rbCast, this, &TSymmetricPage::rbCastClick);
    FForm.OnChecked(ui->rbIdea, this, &TSymmetricPage::rbIdeaClick);
    FForm.OnChecked(ui->rbSafer, this, &TSymmetricPage::rbSaferClick);
    FForm.OnChecked(ui->rbSkipJack, this, &TSymmetricPage::rbSkipJackClick);
    FForm.OnChecked(ui->rbAES, this, &TSymmetricPage::rbAESClick);
    FForm.OnChecked(ui->rbECB, this, &TSymmetricPage::rbECBClick);
    FForm.OnChecked(ui->rbCBC, this, &TSymmetricPage::rbCBCClick);
    FForm.OnChecked(ui->rbCFB, this, &TSymmetricPage::rbCFBClick);
    FForm.OnChecked(ui->rbOFB, this, &TSymmetricPage::rbOFBClick);
    FForm.OnChecked(ui->rbSymKeyHex, this, &TSymmetricPage::rbSymKeyHexClick);
    FForm.OnChecked(ui->rbSymKeyStr, this, &TSymmetricPage::rbSymKeyStrClick);
    FForm.OnChecked(ui->rbIVHex, this, &TSymmetricPage::rbIVHexClick);
    FForm.OnChecked(ui->rbIVStr, this, &TSymmetricPage::rbIVStrClick);
    FForm.OnChecked(ui->rbSymDataHex, this, &TSymmetricPage::rbSymDataHexClick);
    FForm.OnChecked(ui->rbSymDataStr, this, &TSymmetricPage::rbSymDataStrClick);
    FForm.OnClick(ui->cbUseSaferSK, this, &TSymmetricPage::cbUseSaferSKClick);
    FForm.OnClick(ui->btUpdSymKey, this, &TSymmetricPage::btUpdSymKeyClick);
    FForm.OnClick(ui->btGenSymKey, this, &TSymmetricPage::btGenSymKeyClick);
    FForm.OnClick(ui->btLoadSymKey, this, &TSymmetricPage::btLoadSymKeyClick);
    FForm.OnClick(ui->btSaveSymKey, this, &TSymmetricPage::btSaveSymKeyClick);
    FForm.OnClick(ui->btEncryptSym, this, &TSymmetricPage::btEncryptSymClick);
    FForm.OnClick(ui->btDecryptSym, this, &TSymmetricPage::btDecryptSymClick);
    FForm.OnClick(ui->btClearSymData, this, &TSymmetricPage::btClearSymDataClick);
    FForm.OnClick(ui->btLoadSymData, this, &TSymmetricPage::btLoadSymDataClick);
    FForm.OnClick(ui->btSaveSymData, this, &TSymmetricPage::btSaveSymDataClick);
    FForm.OnClick(ui->tbEncryptSymFile, this, &TSymmetricPage::tbEncryptSymFileClick);
    FForm.OnClick(ui->tbDecryptSymFile, this, &TSymmetricPage::tbDecryptSymFileClick);
    // Enter in a key field presses "Update", the page's default button.
    for (QLineEdit* edit : {ui->EditSymKey, ui->EditIV, ui->EditSymKeyOpt})
        connect(edit, &QLineEdit::returnPressed, ui->btUpdSymKey, &QPushButton::click);
}

void TSymmetricPage::rbDESClick() { SelectAlgorithm(kDES); }
void TSymmetricPage::rbRC2Click() { SelectAlgorithm(kRC2); }
void TSymmetricPage::rbRC4Click() { SelectAlgorithm(kRC4); }
void TSymmetricPage::rbRC5Click() { SelectAlgorithm(kRC5); }
void TSymmetricPage::rbBFClick() { SelectAlgorithm(kBF); }
void TSymmetricPage::rbCastClick() { SelectAlgorithm(kCast); }
void TSymmetricPage::rbIdeaClick() { SelectAlgorithm(kIdea); }
void TSymmetricPage::rbSaferClick() { SelectAlgorithm(kSafer); }
void TSymmetricPage::rbSkipJackClick() { SelectAlgorithm(kSkipJack); }
void TSymmetricPage::rbAESClick() { SelectAlgorithm(kAES); }

// The component keeps its own mode: switching algorithms leaves the mode buttons as they are.
void TSymmetricPage::SelectAlgorithm(const TAlgorithmView& View) {
    // FView points at one of the static views, so it stays valid for the page's life; UpdateSymKey
    // reads OptionProperty through it.
    FView = &View;
    // Find raises EComponentError when the module lacks the component, and the radio's OnChecked
    // binding shows that in an error box.
    FSymmCipher = FForm.Data().Find<kx::TKX_SymmCryptography>(View.Component);
    // For example, a block length of 8 gives "IV (Init Vector) - 8 bytes".
    ui->LabelIV->setText(QString("IV (Init Vector) - %1 bytes").arg(FSymmCipher->GetBlockByteLen()));
    // Shows the newly selected component's own stored key and vector instead of the previous
    // cipher's text.
    RefreshSymKeyView();
    ui->LabelSymKeyLim->setText(View.KeyLimit);
    ui->EditSymKeyLen->setText(View.KeyLength);
    ui->EditSymKeyLen->setReadOnly(!View.KeyLengthEditable);
    // Hiding the panel keeps its text; UpdateSymKey ignores that text while the view has no
    // property.
    ui->PanelSymKeyOpt->setVisible(View.OptionProperty != nullptr);
    if (View.OptionProperty != nullptr) {
        ui->LabelSymKeyOpt->setText(View.OptionLabel);
        // The field starts from the component's current value, shown in decimal.
        ui->EditSymKeyOpt->setText(ToQ(vcl::IntToStr(vcl::GetOrdProp(FSymmCipher, View.OptionProperty))));
    }
    ui->cbUseSaferSK->setVisible(View.SaferSK);
}

void TSymmetricPage::rbECBClick() { SetCipherMode(kx::cmECB); }
void TSymmetricPage::rbCBCClick() { SetCipherMode(kx::cmCBC); }
void TSymmetricPage::rbCFBClick() { SetCipherMode(kx::cmCFB); }
void TSymmetricPage::rbOFBClick() { SetCipherMode(kx::cmOFB); }

void TSymmetricPage::SetCipherMode(kx::TCipherMode Mode) {
    FSymmCipher->SetCipherMode(Mode);
    // ECB uses no vector, so its field is hidden; nothing here writes the vector.
    ui->PanelIV->setVisible(Mode != kx::cmECB);
}

void TSymmetricPage::rbSymKeyHexClick() { ui->EditSymKey->setText(ToQ(FSymmCipher->GetKeyHexStr())); }
void TSymmetricPage::rbSymKeyStrClick() { ui->EditSymKey->setText(ToQ(FSymmCipher->GetKeyText())); }

// The vector field takes one block of the selected cipher.
void TSymmetricPage::rbIVHexClick() {
    // The limit comes before the text: with an 8-byte block, hex needs 16 digits, and setting them
    // under the text form's limit of 8 would cut them to 8.
    ui->EditIV->setMaxLength(static_cast<int>(2 * FSymmCipher->GetBlockByteLen()));
    ui->EditIV->setText(ToQ(FSymmCipher->GetInitVectorHexStr()));
}

void TSymmetricPage::rbIVStrClick() {
    ui->EditIV->setMaxLength(static_cast<int>(FSymmCipher->GetBlockByteLen()));
    ui->EditIV->setText(ToQ(FSymmCipher->GetInitVectorText()));
}

void TSymmetricPage::RefreshSymKeyView() {
    if (ui->rbSymKeyHex->isChecked())
        rbSymKeyHexClick();
    else
        rbSymKeyStrClick();
    if (ui->rbIVHex->isChecked())
        rbIVHexClick();
    else
        rbIVStrClick();
}

// Writes to Safer1 whichever cipher is selected; the box is visible only while the Safer view is.
void TSymmetricPage::cbUseSaferSKClick() { FForm.Data().Safer1->SetUseSaferSK(ui->cbUseSaferSK->isChecked()); }

void TSymmetricPage::btUpdSymKeyClick() { UpdateSymKey(); }

// Applies option, key and vector in that order. A raise at any step skips the rest, leaves the
// earlier steps applied, puts the message in the status bar and returns false.
bool TSymmetricPage::UpdateSymKey() {
    return FForm.Catching([this] {
        const String option = FromQ(ui->EditSymKeyOpt->text());
        // An empty option field leaves the property as it is; non-numeric text makes StrToInt
        // raise before the key or vector is touched.
        if (!option.empty() && FView->OptionProperty != nullptr)
            vcl::SetOrdProp(FSymmCipher, FView->OptionProperty, vcl::StrToInt(option));
        const String key = FromQ(ui->EditSymKey->text());
        if (ui->rbSymKeyHex->isChecked())
            FSymmCipher->SetKeyHexStr(key);
        else
            FSymmCipher->SetKeyText(key);
        const String vector = FromQ(ui->EditIV->text());
        if (ui->rbIVHex->isChecked())
            FSymmCipher->SetInitVectorHexStr(vector);
        else
            FSymmCipher->SetInitVectorText(vector);
        // Clears an earlier error message once all three steps took.
        FForm.ShowStatus(0, "");
    });
}

void TSymmetricPage::btGenSymKeyClick() {
    FForm.Catching([this] {
        // A non-numeric length raises, and the message goes to the status bar.
        FSymmCipher->GenerateKeys(static_cast<uint32_t>(vcl::StrToInt(FromQ(ui->EditSymKeyLen->text()))));
        // Shows the length the component now reports in place of the typed text.
        ui->EditSymKeyLen->setText(ToQ(vcl::IntToStr(FSymmCipher->GetUserKeyByteLen())));
        RefreshSymKeyView();
    });
}

void TSymmetricPage::btLoadSymKeyClick() {
    FForm.Catching([this] {
        const String file = FForm.Dialogs().OpenFile(KeyFileSettings());
        if (file.empty()) return;
        FSymmCipher->LoadKeysFromFile(file);
        RefreshSymKeyView();
        // Checking the hex radio fires its OnChecked handler, which shows the loaded key as hex if
        // the text form was showing.
        ui->rbSymKeyHex->setChecked(true);
    });
}

void TSymmetricPage::btSaveSymKeyClick() {
    FForm.Catching([this] {
        const String file = FForm.Dialogs().SaveFile(KeyFileSettings());
        if (file.empty()) return;
        FSymmCipher->SaveKeysToFile(file);
        FForm.ShowStatus(0, "");
    });
}

// Converts MemoSym1 and MemoSym3 in place; MemoSym2, the cipher text, stays hex in both forms.
void TSymmetricPage::rbSymDataHexClick() { ConvertMemoLines({ui->MemoSym1, ui->MemoSym3}, kx::StrToHexStr); }

void TSymmetricPage::rbSymDataStrClick() { HexMemosToText({ui->MemoSym1, ui->MemoSym3}, ui->rbSymDataHex); }

void TSymmetricPage::btEncryptSymClick() {
    // A key that does not take stops here, rather than encrypting under the previous key.
    if (!UpdateSymKey()) return;
    uint32_t size = 0;
    // In hex form a memo that is not hex raises here, outside Catching, and ends in the error box
    // of the OnClick binding.
    uint8_t* message = FForm.MemoToWorkBuffer(ui->MemoSym1, DataAsText(), size);
    if (!FForm.Catching([&] { FSymmCipher->Encrypt(message, size); })) return;
    // The result may be the work buffer itself, so it is shown before the decrypt below refills
    // that buffer.
    const uint8_t* result = ResultOf(message, size, FSymmCipher->GetEncryptedData());
    ShowResult(ui->MemoSym2, result, size, false);
    // Decrypts what was just shown, so MemoSym3 shows the round trip.
    btDecryptSymClick();
}

void TSymmetricPage::btDecryptSymClick() {
    uint32_t size = 0;
    uint8_t* cipherText = FForm.MemoToWorkBuffer(ui->MemoSym2, false, size);
    if (!FForm.Catching([&] { FSymmCipher->Decrypt(cipherText, size); })) return;
    const uint8_t* result = ResultOf(cipherText, size, FSymmCipher->GetDecryptedData());
    ShowResult(ui->MemoSym3, result, size, DataAsText());
}

const uint8_t* TSymmetricPage::ResultOf(const uint8_t* Input, uint32_t& Size, vcl::TMemoryStream* Stream) const {
    // In place, the component wrote over Input, and Size keeps the input's count.
    if (FSymmCipher->GetCipherInPlace()) return Input;
    // Otherwise Size takes the stream's length, and the stream's memory is returned.
    Size = static_cast<uint32_t>(Stream->GetSize());
    return Stream->GetMemory();
}

void TSymmetricPage::ShowResult(QPlainTextEdit* Memo, const uint8_t* Data, uint32_t Size, bool AsText) {
    const auto length = static_cast<int32_t>(Size);
    if (AsText) {
        SetMemoText(Memo, kx::BytesToStr(Data, length));
        return;
    }
    SetMemoHexLines(Memo, kx::BytesToHexStr(Data, length));
}

void TSymmetricPage::btClearSymDataClick() {
    for (QPlainTextEdit* memo : {ui->MemoSym1, ui->MemoSym2, ui->MemoSym3}) memo->clear();
}

void TSymmetricPage::btLoadSymDataClick() { FForm.LoadDataMemo(ActiveDataMemo(), DataAsText()); }

void TSymmetricPage::btSaveSymDataClick() { FForm.SaveDataMemo(ActiveDataMemo(), DataAsText()); }

void TSymmetricPage::tbEncryptSymFileClick() {
    // For example, with extension "des" the output of "a.txt" is "a.des", beside the input.
    FForm.CipherFile(FSymmCipher, AllFilesDialog(), "Encrypting", "Encrypted", String(".").append(CipherExt()),
                     &kx::TKX_Cryptography::EncryptFile);
}

void TSymmetricPage::tbDecryptSymFileClick() {
    // %1:s takes the second argument again, so the extension appears in both the pattern and the
    // description.
    const TFileDialogSettings settings{
        vcl::Format("%s encrypted files (*.%s)|*.%1:s|All files (*.*)|*.*", {CipherShortName(), CipherExt()}),
        CipherExt()};
    FForm.CipherFile(FSymmCipher, settings, "Decrypting", "Decrypted", ".tmp", &kx::TKX_Cryptography::DecryptFile);
}

QPlainTextEdit* TSymmetricPage::ActiveDataMemo() const {
    QPlainTextEdit* memos[] = {ui->MemoSym1, ui->MemoSym2, ui->MemoSym3};
    // Tab index 0, 1 or 2 picks MemoSym1, MemoSym2 or MemoSym3; the tab control must keep exactly
    // these three tabs in this order.
    return memos[ui->PageControlSym->currentIndex()];
}

bool TSymmetricPage::DataAsText() const { return ui->rbSymDataStr->isChecked(); }

String TSymmetricPage::CipherShortName() const { return ShortName(FSymmCipher); }

// The first three letters of the short name, lowered: "DES" gives "des", and a name of three
// letters or fewer is taken whole.
String TSymmetricPage::CipherExt() const { return vcl::LowerCase(CipherShortName().substr(0, 3)); }

TFileDialogSettings TSymmetricPage::KeyFileSettings() const {
    // For DES the extension is "keydes" and the filter "DES keys (*.keydes)|*.keydes".
    const String ext = "key" + CipherExt();
    return {vcl::Format("%s keys (*.%s)|*.%1:s", {CipherShortName(), ext}), ext};
}

}  // namespace demo
