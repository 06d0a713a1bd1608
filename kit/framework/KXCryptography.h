// The common base of the cipher components: the Encrypt/Decrypt family over buffers, strings, hex
// strings, string lists, streams and files, the result streams, and the key operation wrappers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "KXComponent.h"

namespace kx {

using vcl::TMemoryStream;
using vcl::TStream;
using vcl::TStrings;

using TCipherBlockEvent = std::function<void(TObject* Sender, void* Block, uint32_t Offset, uint32_t Size)>;

inline constexpr char sNotReadyToEncrypt[] = "%s is not ready to encrypt, must have valid key";
inline constexpr char sNotReadyToDecrypt[] = "%s is not ready to decrypt, must have valid key";

class TKX_Cryptography : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_Cryptography)
    explicit TKX_Cryptography(TComponent* AOwner);

    // Entry points. Not in place, the result goes to EncryptedData / DecryptedData and the input is
    // left as it was; in place, the input itself is overwritten.
    void Encrypt(void* Data, uint32_t Size);
    void Decrypt(void* Data, uint32_t Size);
    String EncryptString(const String& S);
    String EncryptHexString(const String& HexStr);
    String DecryptHexString(const String& HexStr);
    String EncryptLines(TStrings* Lines);
    // Fills Lines with the decrypted bytes as text lines, so that it undoes EncryptLines.
    void DecryptLines(const String& HexStr, TStrings* Lines);
    void EncryptStream(TStream* Stream);
    void DecryptStream(TStream* Stream);
    void EncryptFile(const String& InFileName, const String& OutFileName);
    void DecryptFile(const String& InFileName, const String& OutFileName);

    void GenerateKeys(uint32_t KeyByteLen);
    void LoadKeysFromFile(const String& FileName);
    void SaveKeysToFile(const String& FileName);

    String GetEncryptedDataHex() const;
    String GetDecryptedDataHex() const;
    TMemoryStream* GetEncryptedData() const { return FEncryptedData.get(); }
    TMemoryStream* GetDecryptedData() const { return FDecryptedData.get(); }

    bool GetCipherInPlace() const { return FCipherInPlace; }
    virtual void SetCipherInPlace(bool Value) { FCipherInPlace = Value; }

    virtual uint32_t GetKeyMinByteLen() = 0;
    virtual uint32_t GetKeyMaxByteLen() = 0;
    virtual bool IsReadyToEncrypt() = 0;
    virtual bool IsReadyToDecrypt() = 0;

#define KX_EVENT_PROPERTY(Type, Name)                                                              \
    const Type& Get##Name() const { return F##Name; }                                              \
    void Set##Name(const Type& Value) { F##Name = Value; }
    KX_EVENT_PROPERTY(TNotifyEvent, OnBeforeEncrypt)
    KX_EVENT_PROPERTY(TNotifyEvent, OnAfterEncrypt)
    KX_EVENT_PROPERTY(TNotifyEvent, OnBeforeDecrypt)
    KX_EVENT_PROPERTY(TNotifyEvent, OnAfterDecrypt)
    KX_EVENT_PROPERTY(TCipherBlockEvent, OnBeforeEncryptBlock)
    KX_EVENT_PROPERTY(TCipherBlockEvent, OnAfterEncryptBlock)
    KX_EVENT_PROPERTY(TCipherBlockEvent, OnBeforeDecryptBlock)
    KX_EVENT_PROPERTY(TCipherBlockEvent, OnAfterDecryptBlock)
    KX_EVENT_PROPERTY(TNotifyEvent, OnBeforeGenKeys)
    KX_EVENT_PROPERTY(TNotifyEvent, OnAfterGenKeys)
    KX_EVENT_PROPERTY(TNotifyEvent, OnBeforeLoadKeys)
    KX_EVENT_PROPERTY(TNotifyEvent, OnAfterLoadKeys)
    KX_EVENT_PROPERTY(TNotifyEvent, OnBeforeSaveKeys)
    KX_EVENT_PROPERTY(TNotifyEvent, OnAfterSaveKeys)

protected:
    virtual void DoEncrypt(void* Data, uint32_t Size) = 0;
    virtual void DoDecrypt(void* Data, uint32_t Size) = 0;
    virtual void DoGenKeys(uint32_t KeyByteLen) = 0;
    virtual void DoLoadKeys(const String& FileName) = 0;
    virtual void DoSaveKeys(const String& FileName) = 0;

    // Fires a block event with this component as sender, when it is assigned.
    void FireBlock(const TCipherBlockEvent& Event, uint8_t* Data, uint32_t Offset, uint32_t Size) {
        if (Event) Event(this, Data + Offset, Offset, Size);
    }

    bool FCipherInPlace = false;
    std::unique_ptr<TMemoryStream> FDecryptedData;
    std::unique_ptr<TMemoryStream> FEncryptedData;

private:
    // The bytes that an operation over a private copy of its input leaves as its result.
    String ResultHex(const String& Buffer, TMemoryStream* ResultStream) const;
    void CipherStream(TStream* Stream, bool Encrypting);
    void CipherFile(const String& InFileName, const String& OutFileName, bool Encrypting);

    TNotifyEvent FOnBeforeEncrypt, FOnAfterEncrypt, FOnBeforeDecrypt, FOnAfterDecrypt;
    TCipherBlockEvent FOnBeforeEncryptBlock, FOnAfterEncryptBlock, FOnBeforeDecryptBlock, FOnAfterDecryptBlock;
    TNotifyEvent FOnBeforeGenKeys, FOnAfterGenKeys, FOnBeforeLoadKeys, FOnAfterLoadKeys;
    TNotifyEvent FOnBeforeSaveKeys, FOnAfterSaveKeys;
};

// The whole content of a memory stream as upper-case hex.
String StreamToHexStr(TMemoryStream* Stream);

}  // namespace kx
