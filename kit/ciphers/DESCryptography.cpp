/*
 * Wires the DES primitives into the component. It registers the component's properties, checks the
 * key length against CipherQuant, and routes key expansion and each block operation by the key's
 * count of 8-byte pieces: one piece goes to single DES, three to triple DES (EDE), and any other
 * count to multiple DES. DoExpandKey fills FExtKey, which the block, ECB and CBC methods then
 * read. FCipherMask is read at every call.
 */
#include "DESCryptography.h"

#include <cctype>

#include "DES.h"
#include "Dialogs.h"

namespace kx {

// The default mask 5 sets bits 0 and 2, so stages one and three encrypt and stage two decrypts;
// this matches the field defaults.
VCL_DEFINE_CLASS(TKX_DESCryptography) {
    using T = TKX_DESCryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_DESCryptography", &TKX_SymmCryptography::StaticClassInfo())
            .Creatable()
            .Cardinal("CipherMask", &T::GetCipherMask, &T::SetCipherMask, 5)
            .Str("CipherMaskText", &T::GetCipherMaskText, &T::SetCipherMaskText)
            .StoredIf(false)
            .Cardinal("CipherQuant", &T::GetCipherQuant, &T::SetCipherQuant, 3)
            .Event<TNotifyEvent>("OnChangeCipherQuant", &T::GetOnChangeCipherQuant, &T::SetOnChangeCipherQuant);
    return info;
}

TKX_DESCryptography::TKX_DESCryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("DES cryptography");
}

// Only exactly 8 * CipherQuant bytes pass. For example, with CipherQuant 3 a 16-byte key is
// reported with the arguments 3, 8 and 24.
void TKX_DESCryptography::DoValidateKey(const void* Key, uint32_t KeyByteLen) {
    if (GetKeyMinByteLen() * FCipherQuant != KeyByteLen)
        Error(sDESInvalidKeyQuant, {FCipherQuant, 8u, 8 * FCipherQuant});
    TKX_SymmCryptography::DoValidateKey(Key, KeyByteLen);
}

// Each case must match CipherBlock's, since both read the same schedule layout. The default case
// fills one 128-byte schedule per piece, so 40 bytes give five schedules in 640 bytes.
void TKX_DESCryptography::DoExpandKey() {
    switch (FUserKeyByteLen / 8) {
        case 1:
            DESKeySetup(FUserKey.data(), FExtKey.data());
            break;
        case 3:
            DESTripleKeySetup(FUserKey.data(), FExtKey.data());
            break;
        default:
            DESExtKeySetup(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen), FExtKey.data());
    }
}

// In the default case, a 16-byte key with mask 5 has the first schedule encrypt and the second
// decrypt.
void TKX_DESCryptography::CipherBlock(void* Block, bool Encrypt) {
    switch (FUserKeyByteLen / 8) {
        case 1:
            DESBlockCipher(FExtKey.data(), Block, Encrypt);
            break;
        case 3:  // a 24-byte key always runs as EDE, whatever the mask holds
            DESTripleBlockCipher(FExtKey.data(), Block, Encrypt);
            break;
        default:
            DESExtBlockCipher(FExtKey.data(), Block, static_cast<int32_t>(FUserKeyByteLen), FCipherMask, Encrypt);
    }
}

void TKX_DESCryptography::ECBBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting) {
    switch (FUserKeyByteLen / 8) {
        case 1:
            DESECBCipher(FExtKey.data(), In, Out, Count, Encrypting);
            break;
        case 3:  // as in CipherBlock
            DESTripleECBCipher(FExtKey.data(), In, Out, Count, Encrypting);
            break;
        default:
            DESExtECBCipher(FExtKey.data(), In, Out, Count, static_cast<int32_t>(FUserKeyByteLen), FCipherMask,
                            Encrypting);
    }
}

// Register leaves holding the last ciphertext block, so the next call continues the same chain.
void TKX_DESCryptography::CBCEncryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register) {
    switch (FUserKeyByteLen / 8) {
        case 1:
            DESCBCEncrypt(FExtKey.data(), In, Out, Count, Register);
            break;
        case 3:
            DESTripleCBCEncrypt(FExtKey.data(), In, Out, Count, Register);
            break;
        default:
            DESExtCBCEncrypt(FExtKey.data(), In, Out, Count, Register, static_cast<int32_t>(FUserKeyByteLen),
                             FCipherMask);
    }
}

// Mask 5 reads EDE with CipherQuant 3 and EDEDD with CipherQuant 5; mask bits at or above
// CipherQuant are not shown.
String TKX_DESCryptography::GetCipherMaskText() const {
    String text;
    for (uint32_t i = 0; i < FCipherQuant; ++i) text += (i < 32 && (FCipherMask >> i) & 1) ? 'E' : 'D';
    return text;
}

// Letters are case-insensitive. A bad letter returns before FCipherMask is written, so the old
// mask stays, and an empty text sets mask 0.
void TKX_DESCryptography::SetCipherMaskText(const String& Text) {
    uint32_t mask = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(Text[i])));
        if (c == 'E') {
            if (i < 32) mask |= 1u << i;  // letters past the 32nd no longer change the mask
        } else if (c != 'D') {
            vcl::MessageDlg(vcl::Format(sDESInvalidCipherMask, {Text}), vcl::mtError, vcl::mbOK);
            return;
        }
    }
    FCipherMask = mask;
}

// The event fires only when the stored value actually changes.
void TKX_DESCryptography::SetCipherQuant(uint32_t Value) {
    if (Value > 32) Value = 32;
    if (Value == FCipherQuant) return;
    FCipherQuant = Value;
    Fire(FOnChangeCipherQuant);
}

}  // namespace kx
