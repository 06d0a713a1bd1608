/*
 * Holds the cipher-neutral half of the component. Each public operation fires its before event,
 * calls one pure virtual Do* method supplied by a concrete cipher, then fires its after event.
 * Encrypt and Decrypt first pass through RunChecked, which refuses to start while the key is not
 * ready. The string entry points run over a local copy of their input and read the result back
 * from that copy or from the direction's result stream.
 */
#include "KXCryptography.h"

#include <cstring>

#include "AtomicFile.h"
#include "KXUtils.h"
#include "SecureRandom.h"

namespace kx {

// Registers the published properties and events on top of TKX_Component's class info, with
// CipherInPlace defaulting to false as the field does; the static local is built once, on first
// use.
VCL_DEFINE_CLASS(TKX_Cryptography) {
    using T = TKX_Cryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_Cryptography", &TKX_Component::StaticClassInfo())
            .Boolean("CipherInPlace", &T::GetCipherInPlace, &T::SetCipherInPlace, false)
            .Event<TNotifyEvent>("OnBeforeEncrypt", &T::GetOnBeforeEncrypt, &T::SetOnBeforeEncrypt)
            .Event<TNotifyEvent>("OnAfterEncrypt", &T::GetOnAfterEncrypt, &T::SetOnAfterEncrypt)
            .Event<TNotifyEvent>("OnBeforeDecrypt", &T::GetOnBeforeDecrypt, &T::SetOnBeforeDecrypt)
            .Event<TNotifyEvent>("OnAfterDecrypt", &T::GetOnAfterDecrypt, &T::SetOnAfterDecrypt)
            .Event<TCipherBlockEvent>("OnBeforeEncryptBlock", &T::GetOnBeforeEncryptBlock,
                                      &T::SetOnBeforeEncryptBlock)
            .Event<TCipherBlockEvent>("OnAfterEncryptBlock", &T::GetOnAfterEncryptBlock,
                                      &T::SetOnAfterEncryptBlock)
            .Event<TCipherBlockEvent>("OnBeforeDecryptBlock", &T::GetOnBeforeDecryptBlock,
                                      &T::SetOnBeforeDecryptBlock)
            .Event<TCipherBlockEvent>("OnAfterDecryptBlock", &T::GetOnAfterDecryptBlock,
                                      &T::SetOnAfterDecryptBlock)
            .Event<TNotifyEvent>("OnBeforeGenKeys", &T::GetOnBeforeGenKeys, &T::SetOnBeforeGenKeys)
            .Event<TNotifyEvent>("OnAfterGenKeys", &T::GetOnAfterGenKeys, &T::SetOnAfterGenKeys)
            .Event<TNotifyEvent>("OnBeforeLoadKeys", &T::GetOnBeforeLoadKeys, &T::SetOnBeforeLoadKeys)
            .Event<TNotifyEvent>("OnAfterLoadKeys", &T::GetOnAfterLoadKeys, &T::SetOnAfterLoadKeys)
            .Event<TNotifyEvent>("OnBeforeSaveKeys", &T::GetOnBeforeSaveKeys, &T::SetOnBeforeSaveKeys)
            .Event<TNotifyEvent>("OnAfterSaveKeys", &T::GetOnAfterSaveKeys, &T::SetOnAfterSaveKeys);
    return info;
}

// Both result streams are created here, so the hex getters and ResultHex have a stream to read
// before any operation has run.
TKX_Cryptography::TKX_Cryptography(TComponent* AOwner)
    : TKX_Component(AOwner),
      FDecryptedData(std::make_unique<TMemoryStream>()),
      FEncryptedData(std::make_unique<TMemoryStream>()) {}

String StreamToHexStr(TMemoryStream* Stream) {
    return BytesToHexStr(Stream->GetMemory(), static_cast<int32_t>(Stream->GetSize()));
}

String TKX_Cryptography::GetEncryptedDataHex() const { return StreamToHexStr(FEncryptedData.get()); }

String TKX_Cryptography::GetDecryptedDataHex() const { return StreamToHexStr(FDecryptedData.get()); }

// The readiness test comes first, so a component without a usable key reaches Error before any
// event fires; the after event fires only once Work has returned.
void TKX_Cryptography::RunChecked(bool Encrypting, const std::function<void()>& Work) {
    if (Encrypting ? !IsReadyToEncrypt() : !IsReadyToDecrypt())
        Error(Encrypting ? sNotReadyToEncrypt : sNotReadyToDecrypt, {GetName()});
    Fire(Encrypting ? FOnBeforeEncrypt : FOnBeforeDecrypt);
    Work();
    Fire(Encrypting ? FOnAfterEncrypt : FOnAfterDecrypt);
}

void TKX_Cryptography::Encrypt(void* Data, uint32_t Size) {
    RunChecked(true, [&] { DoEncrypt(Data, Size); });
}

void TKX_Cryptography::Decrypt(void* Data, uint32_t Size) {
    RunChecked(false, [&] { DoDecrypt(Data, Size); });
}

// In place, Buffer (the private copy of the caller's input) now holds the result; otherwise Buffer
// still holds the input and the result lies in ResultStream.
String TKX_Cryptography::ResultHex(const String& Buffer, TMemoryStream* ResultStream) const {
    return FCipherInPlace ? StrToHexStr(Buffer) : StreamToHexStr(ResultStream);
}

String TKX_Cryptography::EncryptString(const String& S) {
    // S is copied so that, in place, only the copy is overwritten and the caller's string keeps
    // its value.
    String buffer = S;
    Encrypt(buffer.data(), CheckedSize(buffer.size()));
    return ResultHex(buffer, FEncryptedData.get());
}

String TKX_Cryptography::EncryptHexString(const String& HexStr) {
    String buffer = HexStrToStr(HexStr);  // raises the conversion error before any event
    Encrypt(buffer.data(), CheckedSize(buffer.size()));
    return ResultHex(buffer, FEncryptedData.get());
}

String TKX_Cryptography::DecryptHexString(const String& HexStr) {
    String buffer = HexStrToStr(HexStr);
    Decrypt(buffer.data(), CheckedSize(buffer.size()));
    return ResultHex(buffer, FDecryptedData.get());
}

String TKX_Cryptography::EncryptLines(TStrings* Lines) { return EncryptString(Lines->GetText()); }

void TKX_Cryptography::DecryptLines(const String& HexStr, TStrings* Lines) {
    // DecryptHexString returns hex, so its result is decoded once more to raw bytes before it
    // becomes the text of Lines.
    Lines->SetText(HexStrToStr(DecryptHexString(HexStr)));
}

void TKX_Cryptography::GenerateKeys(uint32_t KeyByteLen) {
    Fire(FOnBeforeGenKeys);
    DoGenKeys(KeyByteLen);
    Fire(FOnAfterGenKeys);
}

void TKX_Cryptography::LoadKeysFromFile(const String& FileName) {
    Fire(FOnBeforeLoadKeys);
    DoLoadKeys(FileName);
    Fire(FOnAfterLoadKeys);
}

void TKX_Cryptography::SaveKeysToFile(const String& FileName) {
    Fire(FOnBeforeSaveKeys);
    DoSaveKeys(FileName);
    Fire(FOnAfterSaveKeys);
}

void TKX_Cryptography::SaveKeyLines(const String& FileName, std::vector<TKeyLine>& Lines) {
    String text;
    const vcl::TWipeOnExit wipeText(text);
    size_t size = 0;
    // Each line is Name, '=', Value and CR LF, so a line named key with a 32-character value
    // counts 3 + 1 + 32 + 2 = 38 bytes.
    for (const TKeyLine& line : Lines) size += std::strlen(line.Name) + 1 + line.Value.size() + 2;
    text.reserve(size);  // one buffer: growing would leave copies of the key behind
    for (TKeyLine& line : Lines) {
        text.append(line.Name).append(1, '=').append(line.Value).append("\r\n");
        // Each value is wiped once it is in text, leaving a single copy of each secret, in the
        // buffer that wipeText clears on exit.
        vcl::SecureWipe(line.Value);
    }
    vcl::WriteSecretFile(FileName, text.data(), text.size());
}

}  // namespace kx
