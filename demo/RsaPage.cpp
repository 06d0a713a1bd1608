/*
 * Connects the RSA page's widgets to RSA1 and MDXforRSA, both found by name in the data module
 * when the page is built. Keys pass between RSA1 and four hex memos through ShowRsaKeys and
 * UpdateRsaKey, and encryption rereads the memos before each run. Key generation snapshots RSA1 in
 * TRsaKeys, runs on FGeneration, and GenerationEnded either shows the new keys or puts the
 * snapshot back. Signing and verifying go through the window's FileWork with copies of what the
 * work needs. Most actions run inside FForm.Catching, whose bool result stops later steps after a
 * failure.
 */
#include "RsaPage.h"

#include <functional>
#include <iterator>
#include <memory>

#include <QApplication>

#include "DemoText.h"
#include "KXUtils.h"
#include "fmain.h"
#include "ui_RsaPage.h"

namespace demo {

// What key generation may change in RSA1, kept to put back when it is cancelled or fails.
struct TRsaKeys {
    // Plain string copies, so the snapshot is unaffected by whatever the search writes into RSA1.
    String Public, Private, PrimeP, PrimeQ;

    // Taken on the window's thread before the worker starts, so it holds the keys the user had.
    explicit TRsaKeys(const kx::TKX_RSACryptography& RSA)
        : Public(RSA.GetPublicKeyBitValue()),
          Private(RSA.GetPrivateKeyBitValue()),
          PrimeP(RSA.GetPrimeP()),
          PrimeQ(RSA.GetPrimeQ()) {}

    // The working numbers are read again from the bit values only when those change, and an
    // interrupted search has already overwritten them: the values pass through empty.
    void RestoreTo(kx::TKX_RSACryptography& RSA) const {
        // For example, when the saved public value equals the one a cancelled search left, setting
        // it directly would be no change; the empty value in between makes it one.
        RSA.SetPublicKeyBitValue("");
        RSA.SetPublicKeyBitValue(Public);
        RSA.SetPrivateKeyBitValue("");
        RSA.SetPrivateKeyBitValue(Private);
        RSA.SetPrimeP(PrimeP);
        RSA.SetPrimeQ(PrimeQ);
    }
};

namespace {

// Each setting is a filter of description|pattern pairs followed by the default extension.
const TFileDialogSettings kKeyFileSettings{"RSA keys (*.keyrsa)|*.keyrsa", "keyrsa"};
// DER is the first filter and the default, but KeyPairFile decides by the chosen file's extension.
const TFileDialogSettings kKeyPairSettings{"DER files (*.der)|*.der|PEM files (*.pem)|*.pem", "der"};
const TFileDialogSettings kEncryptedFileSettings{"RSA encrypted files (*.rsa)|*.rsa|All files (*.*)|*.*", "rsa"};

// The scheme digest list: MD2, MD4 and MD5 on MDXforRSA, then these components in the list's order.
constexpr int kMDItems = 3;
// An item is kMDItems plus the position here: SHA256forRSA is item 3 + 3 = 6.
constexpr const char* kOwnDigests[] = {"SHA1forRSA",   "RIPEMDforRSA", "SHA224forRSA",
                                       "SHA256forRSA", "SHA384forRSA", "SHA512forRSA"};

// The whole memory from its start is shown, whatever the stream's position; the size is narrowed
// to int32_t.
String StreamHex(vcl::TMemoryStream* Stream) {
    return kx::BytesToHexStr(Stream->GetMemory(), static_cast<int32_t>(Stream->GetSize()));
}

}  // namespace

TRsaPage::TRsaPage(TForm1& Form)
    : ui(std::make_unique<Ui::TabRSA>()),
      FForm(Form),
      FRSA(Form.Data().Find<kx::TKX_RSACryptography>("RSA1")),
      FMDX(Form.Data().Find<kx::TKX_DigestMDX>("MDXforRSA")) {
    // Every memo gets a fixed pitch, and rbPkcsClick is called directly so that RSA1's scheme and
    // the size texts agree from the start.
    ui->setupUi(this);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) UseFixedPitch(memo);
    BindHandlers();
    rbPkcsClick();
    ShowRsaKeys();
}

// Cancels through the window, the same path the Cancel button takes; nothing is done when no
// generation runs.
TRsaPage::~TRsaPage() {
    if (FGeneration.Running()) FForm.CancelKeyGeneration();
}

void TRsaPage::BindHandlers() {
    FForm.OnChecked(ui->rbPkcs, this, &TRsaPage::rbPkcsClick);
    FForm.OnChecked(ui->rbOaep, this, &TRsaPage::rbOaepClick);
    FForm.OnChecked(ui->rbPlain, this, &TRsaPage::rbPlainClick);
    FForm.OnChecked(ui->rbRsaDataHex, this, &TRsaPage::rbRsaDataHexClick);
    FForm.OnChecked(ui->rbRsaDataStr, this, &TRsaPage::rbRsaDataStrClick);
    FForm.OnClick(ui->btClearRSAKey, this, &TRsaPage::btClearRSAKeyClick);
    FForm.OnClick(ui->btUpdRsaKey, this, &TRsaPage::btUpdRsaKeyClick);
    FForm.OnClick(ui->btGenRsaKey, this, &TRsaPage::btGenRsaKeyClick);
    FForm.OnClick(ui->btCancelRsaGen, this, &TRsaPage::btCancelRsaGenClick);
    FForm.OnClick(ui->btLoadRsaKey, this, &TRsaPage::btLoadRsaKeyClick);
    FForm.OnClick(ui->btSaveRsaKey, this, &TRsaPage::btSaveRsaKeyClick);
    FForm.OnClick(ui->btnImportRSAKeyPair, this, &TRsaPage::btnImportRSAKeyPairClick);
    FForm.OnClick(ui->btnExportRSAKeyPair, this, &TRsaPage::btnExportRSAKeyPairClick);
    FForm.OnClick(ui->tbTestRsaKey, this, &TRsaPage::tbTestRsaKeyClick);
    FForm.OnClick(ui->btEncryptRsa, this, &TRsaPage::btEncryptRsaClick);
    FForm.OnClick(ui->btDecryptRsa, this, &TRsaPage::btDecryptRsaClick);
    FForm.OnClick(ui->btClearRsaData, this, &TRsaPage::btClearRsaDataClick);
    FForm.OnClick(ui->btLoadRSAData, this, &TRsaPage::btLoadRSADataClick);
    FForm.OnClick(ui->btSaveRSAData, this, &TRsaPage::btSaveRSADataClick);
    FForm.OnClick(ui->tbEncryptRsaFile, this, &TRsaPage::tbEncryptRsaFileClick);
    FForm.OnClick(ui->tbDecryptRsaFile, this, &TRsaPage::tbDecryptRsaFileClick);
    FForm.OnClick(ui->tbSignFile, this, &TRsaPage::tbSignFileClick);
    FForm.OnClick(ui->tbVerifyFile, this, &TRsaPage::tbVerifyFileClick);
    // Only the user's choice links a digest: filling the list at start or on OAEP does not.
    connect(ui->cbRsaDigest, &QComboBox::activated, this, [this] { cbRsaDigestClick(); });
}

void TRsaPage::rbPkcsClick() { SelectScheme(kx::esPkcs1, "32 to 512 bytes", "32"); }
void TRsaPage::rbPlainClick() { SelectScheme(kx::esPlain, "32 to 512 bytes", "32"); }

// The list is set to RSA1's current encrypting digest, or to no item when DigestItem finds none;
// the data memos made under the previous settings are cleared.
void TRsaPage::rbOaepClick() {
    SelectScheme(kx::esOaep, "64 to 512 bytes", "64");
    ui->cbRsaDigest->setCurrentIndex(DigestItem(FRSA->GetEncryptingDigest()));
    ui->MemoRsa2->clear();
    ui->MemoRsa3->clear();
}

// Each own digest is looked up by name again on every call. Example: MDXforRSA at version 2 gives
// item 2, SHA384forRSA gives 3 + 4 = 7, any other digest -1.
int TRsaPage::DigestItem(const kx::TKX_Digest* Digest) const {
    if (Digest == FMDX) return static_cast<int>(FMDX->GetVersion());
    for (size_t i = 0; i < std::size(kOwnDigests); ++i)
        if (Digest == FForm.Data().Find<kx::TKX_Digest>(kOwnDigests[i])) return kMDItems + static_cast<int>(i);
    return -1;
}

// Only the texts change here; generation reads the size back from EditRsaKeyLen when Generate is
// clicked.
void TRsaPage::SelectScheme(kx::TRSAEncryptionScheme Scheme, const char* KeyLimit, const char* KeyLength) {
    ui->LabelRsaKeyLim->setText(KeyLimit);
    ui->EditRsaKeyLen->setText(KeyLength);
    FRSA->SetEncryptionScheme(Scheme);
    ui->PanelShemeDigest->setVisible(Scheme == kx::esOaep);
}

// The MD items also set MDXforRSA's version, so that the list shows what is computed; the same
// component is the signing digest, which changes with it.
void TRsaPage::cbRsaDigestClick() {
    // Example: item 1 sets MDXforRSA to version 1 and links it; item 5 links kOwnDigests[2],
    // SHA224forRSA.
    const int item = ui->cbRsaDigest->currentIndex();
    if (item < kMDItems) {
        FMDX->SetVersion(static_cast<kx::TMDXVersion>(item));
        FRSA->SetEncryptingDigest(FMDX);
    } else {
        FRSA->SetEncryptingDigest(FForm.Data().Find<kx::TKX_Digest>(kOwnDigests[item - kMDItems]));
    }
    ui->MemoRsa2->clear();
    ui->MemoRsa3->clear();
}

void TRsaPage::ShowRsaKeys() {
    // The same two strings take the public parts, then the private ones.
    String modulus, exponent;
    FRSA->ExtractPublicKey(modulus, exponent);
    SetMemoHexLines(ui->MemoRSAPubMod, modulus);
    SetMemoHexLines(ui->MemoRSAPubExp, exponent);
    FRSA->ExtractPrivateKey(modulus, exponent);
    SetMemoHexLines(ui->MemoRSAPrivMod, modulus);
    SetMemoHexLines(ui->MemoRSAPrivExp, exponent);
}

// Only the memos are cleared; RSA1 keeps its keys until Update takes the empty memos.
void TRsaPage::btClearRSAKeyClick() {
    for (QPlainTextEdit* memo :
         {ui->MemoRSAPubMod, ui->MemoRSAPubExp, ui->MemoRSAPrivMod, ui->MemoRSAPrivExp, ui->MemoOaepSeed})
        memo->clear();
}

void TRsaPage::btUpdRsaKeyClick() { UpdateRsaKey(); }

// If the public assignment throws, the private one is not attempted and Catching's result is
// false.
bool TRsaPage::UpdateRsaKey() {
    return FForm.Catching([this] {
        FRSA->AssignPublicKey(GetMemoHex(ui->MemoRSAPubMod), GetMemoHex(ui->MemoRSAPubExp));
        FRSA->AssignPrivateKey(GetMemoHex(ui->MemoRSAPrivMod), GetMemoHex(ui->MemoRSAPrivExp));
    });
}

// The "$" prefix makes TryStrToInt read hex: "10001" gives 65537, while an empty field leaves "$"
// alone, which fails and is stored and shown as 0.
void TRsaPage::TakeSmallPublicExp() {
    int32_t exponent = 0;
    String hex = "$";
    hex += FromQ(ui->EditSmallPubExp->text());
    if (!vcl::TryStrToInt(hex, exponent)) {
        exponent = 0;
        ui->EditSmallPubExp->setText("0");
    }
    FRSA->SetSmallPublicExp(exponent);
}

void TRsaPage::btGenRsaKeyClick() {
    // The exponent is taken outside Catching, so it is set even when the size text is not a
    // number; StrToInt then throws and nothing starts.
    TakeSmallPublicExp();
    FForm.Catching([this] {
        const auto size = static_cast<uint32_t>(vcl::StrToInt(FromQ(ui->EditRsaKeyLen->text())));
        // Taken before the worker starts and copied into the end handler, which needs it after
        // this click has returned.
        const TRsaKeys previous(*FRSA);
        FForm.StartKeyGeneration();
        SetGenerationRunning(true);
        FGeneration.Start(
            this, [this, size] { FRSA->GenerateKeys(size); },
            [this, previous](std::exception_ptr Error) { GenerationEnded(Error, previous); });
    });
}

void TRsaPage::btCancelRsaGenClick() { FForm.CancelKeyGeneration(); }

// EndKeyGeneration and the re-enabling come first, so they happen on every outcome. On success the
// memos are filled from RSA1 and then read back by btUpdRsaKeyClick.
void TRsaPage::GenerationEnded(std::exception_ptr Error, const TRsaKeys& Previous) {
    FForm.EndKeyGeneration();
    SetGenerationRunning(false);
    if (Error) {
        Previous.RestoreTo(*FRSA);
        FForm.Catching([&] { std::rethrow_exception(Error); });
        return;
    }
    ShowRsaKeys();
    FForm.ShowStatus(0, vcl::Format("Generating RSA key done.  (%.2f sec elapsed)", {FForm.GenElapsedSeconds()}));
    btUpdRsaKeyClick();
}

void TRsaPage::SetGenerationRunning(bool Running) {
    const std::initializer_list<QWidget*> actions{
        ui->GroupScheme,      ui->PanelShemeDigest, ui->GroupRsaData,     ui->EditRsaKeyLen,
        ui->EditSmallPubExp,  ui->btClearRSAKey,    ui->btUpdRsaKey,      ui->btGenRsaKey,
        ui->btLoadRsaKey,     ui->btSaveRsaKey,     ui->tbEncryptRsaFile, ui->tbDecryptRsaFile,
        ui->tbSignFile,       ui->tbVerifyFile,     ui->btnImportRSAKeyPair, ui->btnExportRSAKeyPair,
        ui->tbTestRsaKey};
    for (QWidget* action : actions) action->setEnabled(!Running);
    ui->btCancelRsaGen->setVisible(Running);
    emit FForm.KeyGenerationRunning(Running);
    // The override cursor is pushed on start and popped on end, so the two calls must always pair.
    if (Running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

// An empty name means the dialog was cancelled; a loaded file updates the memos and clears status
// panel 0.
void TRsaPage::btLoadRsaKeyClick() {
    FForm.Catching([this] {
        const String file = FForm.Dialogs().OpenFile(kKeyFileSettings);
        if (file.empty()) return;
        FRSA->LoadKeysFromFile(file);
        ShowRsaKeys();
        FForm.ShowStatus(0, "");
    });
}

void TRsaPage::btSaveRsaKeyClick() {
    FForm.Catching([this] {
        const String file = FForm.Dialogs().SaveFile(kKeyFileSettings);
        if (file.empty()) return;
        FRSA->SaveKeysToFile(file);
        FForm.ShowStatus(0, "");
    });
}

// The extension decides in any letter case: "keys.Pem" gives ".PEM" and the PEM member. A
// cancelled dialog gives no extension and false, with nothing read or written.
bool TRsaPage::KeyPairFile(bool Saving, TKeyPairFile Der, TKeyPairFile Pem) {
    const String file = Saving ? FForm.Dialogs().SaveFile(kKeyPairSettings) : FForm.Dialogs().OpenFile(kKeyPairSettings);
    const String ext = vcl::UpperCase(vcl::ExtractFileExt(file));
    if (ext != ".DER" && ext != ".PEM") return false;
    std::invoke(ext == ".DER" ? Der : Pem, FRSA, file);
    return true;
}

void TRsaPage::btnImportRSAKeyPairClick() {
    FForm.Catching([this] {
        if (!KeyPairFile(false, &kx::TKX_RSACryptography::ImportKeyPairFromDER,
                         &kx::TKX_RSACryptography::ImportKeyPairFromPEM))
            return;
        // Reached only when a DER or PEM file was read.
        ShowRsaKeys();
        FForm.ShowStatus(0, "");
    });
}

void TRsaPage::btnExportRSAKeyPairClick() {
    FForm.Catching([this] {
        // The result is not checked: the status is cleared whether or not a file was written.
        KeyPairFile(true, &kx::TKX_RSACryptography::ExportKeyPairToDER, &kx::TKX_RSACryptography::ExportKeyPairToPEM);
        FForm.ShowStatus(0, "");
    });
}

void TRsaPage::tbTestRsaKeyClick() {
    // Outside Catching and without UpdateRsaKey, so RSA1's keys are tested as they are, not as the
    // memos show them.
    if (FRSA->TestKeyPair())
        FForm.Dialogs().MessageBox("RSA keys OK", vcl::mtInformation, vcl::mbOK);
    else
        FForm.Dialogs().MessageBox("RSA key invalid", vcl::mtError, vcl::mbOK);
}

// MemoRsa2 stays out: it holds cipher text, always as hex.
void TRsaPage::rbRsaDataHexClick() { ConvertMemoLines({ui->MemoRsa1, ui->MemoRsa3}, kx::StrToHexStr); }

void TRsaPage::rbRsaDataStrClick() { HexMemosToText({ui->MemoRsa1, ui->MemoRsa3}, ui->rbRsaDataHex); }

void TRsaPage::btEncryptRsaClick() {
    // Keys that do not take stop here, rather than encrypting under keys other than those shown.
    if (!UpdateRsaKey()) return;
    // The seed is taken from its memo on each run; afterwards the memo shows RSA1's seed, and the
    // result is decrypted at once so that MemoRsa3 shows the round trip.
    FRSA->SetSeedHexStr(GetMemoHex(ui->MemoOaepSeed));
    uint32_t size = 0;
    uint8_t* message = FForm.MemoToWorkBuffer(ui->MemoRsa1, DataAsText(), size);
    if (!FForm.Catching([&] { FRSA->Encrypt(message, size); })) return;
    SetMemoHexLines(ui->MemoRsa2, StreamHex(FRSA->GetEncryptedData()));
    SetMemoHexLines(ui->MemoOaepSeed, FRSA->GetSeedHexStr());
    btDecryptRsaClick();
}

void TRsaPage::btDecryptRsaClick() {
    uint32_t size = 0;
    // The cipher memo is always read as hex, whatever the data format buttons say.
    uint8_t* cipherText = FForm.MemoToWorkBuffer(ui->MemoRsa2, false, size);
    if (!FForm.Catching([&] { FRSA->Decrypt(cipherText, size); })) return;
    vcl::TMemoryStream* decrypted = FRSA->GetDecryptedData();
    if (DataAsText())
        SetMemoText(ui->MemoRsa3, kx::BytesToStr(decrypted->GetMemory(), static_cast<int32_t>(decrypted->GetSize())));
    else
        SetMemoHexLines(ui->MemoRsa3, StreamHex(decrypted));
}

void TRsaPage::btClearRsaDataClick() {
    for (QPlainTextEdit* memo : {ui->MemoRsa1, ui->MemoRsa2, ui->MemoRsa3}) memo->clear();
}

void TRsaPage::btLoadRSADataClick() { FForm.LoadDataMemo(ActiveDataMemo(), DataAsText()); }

void TRsaPage::btSaveRSADataClick() { FForm.SaveDataMemo(ActiveDataMemo(), DataAsText()); }

void TRsaPage::tbEncryptRsaFileClick() {
    // The encrypted copy gets ".rsa" and the decrypted one ".tmp", both through the window's
    // CipherFile with the component's method.
    FForm.CipherFile(FRSA, AllFilesDialog(), "Encrypting", "Encrypted", ".rsa", &kx::TKX_Cryptography::EncryptFile);
}

void TRsaPage::tbDecryptRsaFileClick() {
    FForm.CipherFile(FRSA, kEncryptedFileSettings, "Decrypting", "Decrypted", ".tmp",
                     &kx::TKX_Cryptography::DecryptFile);
}

void TRsaPage::tbSignFileClick() {
    FForm.Catching([this] {
        const String file = FForm.Dialogs().OpenFile(AllFilesDialog());
        if (file.empty()) return;
        // The component and the file are captured by copy, so the work does not read the page's
        // members; Done writes the signature beside the input, "report.txt" giving "report.sig".
        kx::TKX_RSACryptography* rsa = FRSA;
        FForm.FileWork(*rsa, file, [rsa, file] { rsa->SignFile(file); }, [this, file] {
            const String signature = vcl::ChangeFileExt(file, ".sig");
            FRSA->SaveSignatureToFile(signature);
            FForm.Dialogs().MessageBox("Look for the signature in the file: " + signature, vcl::mtInformation,
                                       vcl::mbOK);
            // The MD items of the scheme digest list change the signing digest too: say which one signed.
            const QString digest = ui->cbRsaDigest->itemText(DigestItem(FRSA->GetSigningDigest()));
            // An unknown signing digest gives item -1, whose text is empty, so the status then
            // ends in "Signed with ".
            FForm.ShowStatus(0, "Signed with " + FromQ(digest));
        });
    });
}

void TRsaPage::tbVerifyFileClick() {
    FForm.Catching([this] {
        const String file = FForm.Dialogs().OpenFile(AllFilesDialog());
        if (file.empty()) return;
        // The signature is read from the input's name with ".sig", on the window's thread, before
        // the work starts.
        FRSA->LoadSignatureFromFile(vcl::ChangeFileExt(file, ".sig"));
        vcl::TMemoryStream* stream = FRSA->GetSignatureValue();
        // The work's own copy: nothing on the window's thread may touch the component meanwhile.
        const std::string signature(reinterpret_cast<const char*>(stream->GetMemory()),
                                    static_cast<size_t>(stream->GetSize()));
        kx::TKX_RSACryptography* rsa = FRSA;
        // Written by the work, read by Done once the work has ended.
        auto digestOID = std::make_shared<String>();
        FForm.FileWork(
            *rsa, file,
            [rsa, file, signature, digestOID] {
                // The hex digest is not used; only the identifier reaches Done.
                String digestHex;
                rsa->VerifyFileSignature(file, signature.data(), static_cast<uint32_t>(signature.size()), *digestOID,
                                         digestHex);
            },
            [this, digestOID] {
                // Any digest the signature names verifies: the box says which one, so that a weak or
                // unexpected one is seen.
                FForm.Dialogs().MessageBox(SignatureOKText(*digestOID), vcl::mtInformation, vcl::mbOK);
                FForm.ShowStatus(0, "");
            });
    });
}

// The tab index picks the memo, so PageControlRSA's three tabs must stay in the order source,
// cipher, result.
QPlainTextEdit* TRsaPage::ActiveDataMemo() const {
    QPlainTextEdit* memos[] = {ui->MemoRsa1, ui->MemoRsa2, ui->MemoRsa3};
    return memos[ui->PageControlRSA->currentIndex()];
}

bool TRsaPage::DataAsText() const { return ui->rbRsaDataStr->isChecked(); }

}  // namespace demo
