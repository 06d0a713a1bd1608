// The symmetric frame: user key, expanded key and initialisation vector, key validation, the four
// block modes over the cipher's block transform, key generation and the key file.
//
// Every rule of the modes is stated at the cipher's block size B (FBlockByteLen: 8 for the legacy
// ciphers, 16 for AES), so a 16-byte cipher behaves as the 8-byte ones do, scaled:
// - ECB and CBC transform whole blocks only; the trailing Size mod B bytes stay as they were and
//   fire no block event.
// - CFB feeds back the whole B-byte ciphertext block and OFB the whole B-byte register: for AES
//   these are CFB128 and OFB of SP 800-38A. A trailing piece of n < B bytes uses the first n
//   bytes of the encrypted register and its events carry Size n.
// - The feedback register is one block of B bytes: a shorter stored vector is filled with zeros,
//   a longer one gives its first B bytes; generated vectors are B bytes.
// - Streaming works in pieces of whole blocks (PieceGranule is B).
#pragma once

#include <cstdint>
#include <vector>

#include "CipherMode.h"
#include "KXCryptography.h"

namespace kx {

using TValidateKeyEvent =
    std::function<void(TObject* Sender, const void* Key, int32_t KeyByteLen, bool& KeyValid)>;

inline constexpr char sKeyTooShort[] = "Key too short: %d bytes, must be at least %d bytes";
inline constexpr char sKeyTooLong[] = "Key too long: %d bytes, must not exceed %d bytes";
inline constexpr char sInvalidKey[] = "Invalid key";
inline constexpr char sPostInvalidKey[] = "Key considered invalid by application";

class TKX_SymmCryptography : public TKX_Cryptography {
public:
    VCL_DECLARE_CLASS(TKX_SymmCryptography)
    explicit TKX_SymmCryptography(TComponent* AOwner);
    // Wipes the keys and the vector before they are released.
    ~TKX_SymmCryptography() override;

    // A null key clears the key (no validation, no event); any other is validated, stored,
    // expanded, and announced through OnChangeKey.
    void SetUserKey(const void* Key, uint32_t KeyByteLen);
    void ValidateKey(const void* Key, uint32_t KeyByteLen);
    // The cipher's own key checks, without OnPostValidateKey: length within the key limits, key present.
    virtual void DoValidateKey(const void* Key, uint32_t KeyByteLen);
    void UpdateKey();
    void SetInitVector(const void* Vector, uint32_t VectorByteLen);

    String GetUserKeyHexStr() const;
    void SetUserKeyHexStr(const String& Value);
    String GetUserKeyText() const;
    void SetUserKeyText(const String& Value);
    String GetInitVectorHexStr() const;
    void SetInitVectorHexStr(const String& Value);
    String GetInitVectorText() const;
    void SetInitVectorText(const String& Value);
    String GetExtKeyHexStr() const;

    // Published property names map to the accessors above.
    String GetKeyHexStr() const { return GetUserKeyHexStr(); }
    void SetKeyHexStr(const String& Value) { SetUserKeyHexStr(Value); }
    String GetKeyText() const { return GetUserKeyText(); }
    void SetKeyText(const String& Value) { SetUserKeyText(Value); }

    TCipherMode GetCipherMode() const { return FCipherMode; }
    virtual void SetCipherMode(TCipherMode Value) { FCipherMode = Value; }
    uint32_t GetBlockByteLen() const { return FBlockByteLen; }
    uint32_t GetUserKeyByteLen() const { return FUserKeyByteLen; }
    uint32_t GetExtKeyByteLen() const { return FExtKeyByteLen; }
    uint32_t GetInitVectorByteLen() const { return FInitVectorByteLen; }

    bool IsReadyToEncrypt() override { return FExtKeyByteLen != 0; }
    bool IsReadyToDecrypt() override { return FExtKeyByteLen != 0; }

    virtual uint32_t CalcExtKeyByteLen() = 0;

    const TNotifyEvent& GetOnChangeKey() const { return FOnChangeKey; }
    void SetOnChangeKey(const TNotifyEvent& Value) { FOnChangeKey = Value; }
    const TNotifyEvent& GetOnChangeInitVector() const { return FOnChangeInitVector; }
    void SetOnChangeInitVector(const TNotifyEvent& Value) { FOnChangeInitVector = Value; }
    const TValidateKeyEvent& GetOnPostValidateKey() const { return FOnPostValidateKey; }
    void SetOnPostValidateKey(const TValidateKeyEvent& Value) { FOnPostValidateKey = Value; }

protected:
    void DoEncrypt(void* Data, uint32_t Size) override;
    void DoDecrypt(void* Data, uint32_t Size) override;
    // Pieces are whole blocks but the last; the feedback register runs on from piece to piece.
    uint32_t PieceGranule(bool) override { return FBlockByteLen; }
    void StartPieces(bool Encrypting) override;
    TPiece DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset, bool Encrypting, TMemoryStream* Scratch) override;
    // DoPiece over the whole input from In into Out (Size bytes, In itself or apart from it), for
    // the buffer entry points that leave their input as it was. Where nothing watches the blocks,
    // ECB and CBC read In and write Out in one pass; everything else copies In to Out and runs
    // DoPiece there. A cipher whose own step can write elsewhere overrides it.
    virtual void DoPieceTo(const uint8_t* In, uint8_t* Out, uint32_t Size, bool Encrypting);
    void DoGenKeys(uint32_t KeyByteLen) override;
    void DoLoadKeys(const String& FileName) override;
    void DoSaveKeys(const String& FileName) override;

    // Transform one block in place with the expanded key; only the mode loops call them, with a key set.
    virtual void BlockEncrypt(void* Block) = 0;
    virtual void BlockDecrypt(void* Block) = 0;
    // CBC encryption of Count whole blocks from In to Out (In itself, or a buffer apart from it);
    // Register holds the chaining value and is left holding the last ciphertext block. This runs
    // BlockEncrypt block by block; a cipher whose primitives chain whole runs of blocks faster
    // overrides it.
    virtual void CBCEncryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register);
    // What the mode loops run when no block event is assigned: ECB over Count whole blocks from In
    // to Out (In itself, or a buffer apart from it), and CBC decryption with the register as above.
    // These run block by block; a cipher that keeps several blocks in flight overrides them.
    virtual void ECBBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting);
    virtual void CBCDecryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register);
    virtual void DoExpandKey() = 0;
    // Run by every operation before its first piece. The frame expands the key again, for
    // schedules that read properties stored since (SAFER's schedule choice) and key streams that
    // start afresh; a cipher whose schedule needs the key alone, expanded when it was set, skips it.
    virtual void RestartKey() { DoExpandKey(); }

    // Sets a property the expanded key depends on; a key that is set (an empty one is a key too) is
    // expanded again at once.
    template <class V>
    void SetKeyParameter(V& Field, V Value) {
        if (Value == Field) return;
        Field = Value;
        if (FExtKeyByteLen != 0) UpdateKey();
    }

    // While a form is read, a stored key waits for the component's other properties.
    void Loaded() override;

    // Whether a block event of the direction is assigned: the block loops then go one block at a
    // time in the working buffer, where the handlers see (and may change) each block.
    bool BlocksWatched(bool Encrypting) const;

    TCipherMode FCipherMode = cmECB;
    uint32_t FBlockByteLen = 8;
    std::vector<uint8_t> FUserKey;
    uint32_t FUserKeyByteLen = 0;
    std::vector<uint8_t> FExtKey;
    uint32_t FExtKeyByteLen = 0;
    std::vector<uint8_t> FInitVector;
    uint32_t FInitVectorByteLen = 0;

private:
    // Encrypt / Decrypt: in place, or from Data into the result stream of the direction.
    void RunWhole(void* Data, uint32_t Size, bool Encrypting);
    // One mode pass over Data, the register continuing from the previous piece; Base is the
    // distance of Data from the start of the input, for the block events.
    void RunModeLoop(uint8_t* Data, uint32_t Size, bool Encrypting, uint64_t Base);
    // ECB or CBC (the mode set) over Count whole blocks from In to Out, In itself or apart from it.
    void RunWholeBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting);
    // Overwrites the user key and the expanded key where they lie, before they are released or replaced.
    void WipeKey();

    TNotifyEvent FOnChangeKey, FOnChangeInitVector;
    TValidateKeyEvent FOnPostValidateKey;
    std::vector<uint8_t> FRegister;  // the feedback register of the operation running
    String FPendingKeyHexStr;
    bool FKeyPending = false;
};

}  // namespace kx
