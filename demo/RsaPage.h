// The RSA page: RSA1's scheme, keys and seed edited; text, hex data and files encrypted and
// decrypted; files signed and verified; key pairs imported, exported and tested.
//
// Key generation runs on a worker thread (the giant arithmetic keeps its state per thread) so that
// the window keeps answering; while it runs the page's actions are disabled, "Cancel" is shown, and
// the window reports KeyGenerationRunning to the other pages. Cancelling raises from the random
// generator's handler on the worker thread and puts RSA1's previous keys back.
#pragma once

#include <exception>
#include <memory>

#include <QWidget>

#include "DemoDialogs.h"
#include "RSACryptography.h"
#include "WorkerThread.h"

class QPlainTextEdit;

namespace Ui {
class TabRSA;
}

namespace demo {

class TForm1;
struct TRsaKeys;

class TRsaPage : public QWidget {
    Q_OBJECT

public:
    // Performs the page's part of the window's creation: the PKCS1 scheme and the stored keys.
    explicit TRsaPage(TForm1& Form);
    // Stops a running generation and waits for its thread.
    ~TRsaPage() override;

    void rbPkcsClick();
    void rbOaepClick();
    void rbPlainClick();
    void cbRsaDigestClick();
    void btClearRSAKeyClick();
    void btUpdRsaKeyClick();
    void btGenRsaKeyClick();
    void btCancelRsaGenClick();
    void btLoadRsaKeyClick();
    void btSaveRsaKeyClick();
    void btnImportRSAKeyPairClick();
    void btnExportRSAKeyPairClick();
    void tbTestRsaKeyClick();
    void rbRsaDataHexClick();
    void rbRsaDataStrClick();
    void btEncryptRsaClick();
    void btDecryptRsaClick();
    void btClearRsaDataClick();
    void btLoadRSADataClick();
    void btSaveRSADataClick();
    void tbEncryptRsaFileClick();
    void tbDecryptRsaFileClick();
    void tbSignFileClick();
    void tbVerifyFileClick();
    // RSA1's public and private modulus and exponent in the four key memos, as hex lines.
    void ShowRsaKeys();

private:
    void BindHandlers();
    // The limit and size texts and the scheme of a scheme button; the digest panel shows for OAEP.
    void SelectScheme(kx::TRSAEncryptionScheme Scheme, const char* KeyLimit, const char* KeyLength);
    // The item of cbRsaDigest that names Digest: MD2, MD4 or MD5 by MDXforRSA's version, SHA-1, or
    // RIPEMD-160 for any other.
    int DigestItem(const kx::TKX_Digest* Digest) const;
    // The key update behind "Update"; false (with the message in the status bar) when it failed.
    bool UpdateRsaKey();
    // RSA1.SmallPublicExp from its field read as hex; a text that is not hex becomes "0".
    void TakeSmallPublicExp();
    // After the worker ended, on the window's thread: the keys shown, the status, the actions back.
    void GenerationEnded(std::exception_ptr Error, const TRsaKeys& Previous);
    void SetGenerationRunning(bool Running);
    QPlainTextEdit* ActiveDataMemo() const;
    bool DataAsText() const;
    using TKeyPairFile = void (kx::TKX_RSACryptography::*)(const String&);
    // A key-pair file of the dialog's choice through Der or Pem by its extension; false for any other.
    bool KeyPairFile(bool Saving, TKeyPairFile Der, TKeyPairFile Pem);

    std::unique_ptr<Ui::TabRSA> ui;
    TForm1& FForm;
    kx::TKX_RSACryptography* FRSA;
    kx::TKX_DigestMDX* FMDX;
    TWorkerThread FGeneration;
};

}  // namespace demo
