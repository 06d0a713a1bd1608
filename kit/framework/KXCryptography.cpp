#include "KXCryptography.h"

#include "KXUtils.h"

namespace kx {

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

TKX_Cryptography::TKX_Cryptography(TComponent* AOwner)
    : TKX_Component(AOwner),
      FDecryptedData(std::make_unique<TMemoryStream>()),
      FEncryptedData(std::make_unique<TMemoryStream>()) {}

String StreamToHexStr(TMemoryStream* Stream) {
    return BytesToHexStr(Stream->GetMemory(), static_cast<int32_t>(Stream->GetSize()));
}

String TKX_Cryptography::GetEncryptedDataHex() const { return StreamToHexStr(FEncryptedData.get()); }

String TKX_Cryptography::GetDecryptedDataHex() const { return StreamToHexStr(FDecryptedData.get()); }

void TKX_Cryptography::Encrypt(void* Data, uint32_t Size) {
    if (!IsReadyToEncrypt()) Error(sNotReadyToEncrypt, {GetName()});
    Fire(FOnBeforeEncrypt);
    DoEncrypt(Data, Size);
    Fire(FOnAfterEncrypt);
}

void TKX_Cryptography::Decrypt(void* Data, uint32_t Size) {
    if (!IsReadyToDecrypt()) Error(sNotReadyToDecrypt, {GetName()});
    Fire(FOnBeforeDecrypt);
    DoDecrypt(Data, Size);
    Fire(FOnAfterDecrypt);
}

String TKX_Cryptography::ResultHex(const String& Buffer, TMemoryStream* ResultStream) const {
    return FCipherInPlace ? StrToHexStr(Buffer) : StreamToHexStr(ResultStream);
}

String TKX_Cryptography::EncryptString(const String& S) {
    String buffer = S;
    Encrypt(buffer.data(), static_cast<uint32_t>(buffer.size()));
    return ResultHex(buffer, FEncryptedData.get());
}

String TKX_Cryptography::EncryptHexString(const String& HexStr) {
    String buffer = HexStrToStr(HexStr);  // raises the conversion error before any event
    Encrypt(buffer.data(), static_cast<uint32_t>(buffer.size()));
    return ResultHex(buffer, FEncryptedData.get());
}

String TKX_Cryptography::DecryptHexString(const String& HexStr) {
    String buffer = HexStrToStr(HexStr);
    Decrypt(buffer.data(), static_cast<uint32_t>(buffer.size()));
    return ResultHex(buffer, FDecryptedData.get());
}

String TKX_Cryptography::EncryptLines(TStrings* Lines) { return EncryptString(Lines->GetText()); }

void TKX_Cryptography::DecryptLines(const String& HexStr, TStrings* Lines) {
    Lines->SetText(HexStrToStr(DecryptHexString(HexStr)));
}

void TKX_Cryptography::CipherStream(TStream* Stream, bool Encrypting) {
    TMemoryStream copy;
    copy.LoadFromStream(Stream);
    auto size = static_cast<uint32_t>(copy.GetSize());
    if (Encrypting)
        Encrypt(copy.GetMemory(), size);
    else
        Decrypt(copy.GetMemory(), size);
    if (FCipherInPlace) {
        Stream->SetPosition(0);
        copy.SaveToStream(Stream);
    }
}

void TKX_Cryptography::EncryptStream(TStream* Stream) { CipherStream(Stream, true); }

void TKX_Cryptography::DecryptStream(TStream* Stream) { CipherStream(Stream, false); }

void TKX_Cryptography::CipherFile(const String& InFileName, const String& OutFileName, bool Encrypting) {
    TMemoryStream data;
    data.LoadFromFile(InFileName);  // whole file in memory first: input and output may be one file
    auto size = static_cast<uint32_t>(data.GetSize());
    if (Encrypting)
        Encrypt(data.GetMemory(), size);
    else
        Decrypt(data.GetMemory(), size);
    TMemoryStream* result = FCipherInPlace ? &data : (Encrypting ? FEncryptedData : FDecryptedData).get();
    result->SaveToFile(OutFileName);
}

void TKX_Cryptography::EncryptFile(const String& InFileName, const String& OutFileName) {
    CipherFile(InFileName, OutFileName, true);
}

void TKX_Cryptography::DecryptFile(const String& InFileName, const String& OutFileName) {
    CipherFile(InFileName, OutFileName, false);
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

}  // namespace kx
