// The common base of the cipher components: the Encrypt/Decrypt family over buffers, strings, hex
// strings, string lists, streams and files, the result streams, and the key operation wrappers.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "KXComponent.h"

namespace kx {

using vcl::TMemoryStream;
using vcl::TStream;
using vcl::TStrings;

// Offset is 64-bit: a block of a file beyond 4 GiB reports its true distance from the start.
using TCipherBlockEvent = std::function<void(TObject* Sender, void* Block, uint64_t Offset, uint32_t Size)>;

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
    // Streams and files of any size, read and processed in pieces of GetStreamChunkSize bytes: the
    // memory used is two pieces' buffers whatever the input's size (files two more for the input
    // read ahead and two more for the output, each on a thread of its own while the caller works
    // on the piece between them), plus the result
    // stream's copy for inputs of at most GetResultStreamMaxSize bytes. Events and OnProgress fire
    // on the caller's thread, in order. The result is, octet for octet, what the
    // buffer entry points give for the same bytes. Not in place, the result stream receives the
    // result when the input is at most GetResultStreamMaxSize bytes and is left empty above that; it
    // keeps its former content when the operation fails or is cancelled. OnProgress fires after
    // every piece.
    static constexpr int64_t DefaultResultStreamMaxSize = int64_t{16} << 20;
    int64_t GetResultStreamMaxSize() const { return FResultStreamMaxSize; }
    // Lowered by tests to reach the paths of large inputs with small ones; at most the memory
    // stream's own limit.
    void SetResultStreamMaxSize(int64_t Value) { FResultStreamMaxSize = std::clamp<int64_t>(Value, 0, INT32_MAX); }
    // The whole stream from position 0; in place it is overwritten with the result.
    void EncryptStream(TStream* Stream);
    void DecryptStream(TStream* Stream);
    // The output file is written whole or not at all (a temporary file beside it, renamed over it
    // at the end); on any failure an existing output file is left unchanged. Input and output may
    // be one file.
    void EncryptFile(const String& InFileName, const String& OutFileName);
    void DecryptFile(const String& InFileName, const String& OutFileName);

    void GenerateKeys(uint32_t KeyByteLen);
    void LoadKeysFromFile(const String& FileName);
    // The key file is written whole and only its owner may read it (vcl::WriteSecretFile): on any
    // failure an existing file is left as it was.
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

    // One "Name=Value" line of a key file.
    struct TKeyLine {
        const char* Name;
        String Value;
    };
    // Writes Lines in order, CR LF after each, as a key file that is whole and only its owner may
    // read (vcl::WriteSecretFile). Each value is wiped once copied into the text, the text on every
    // path; the caller reserves Lines before filling it, so that no value is left in a moved buffer.
    static void SaveKeyLines(const String& FileName, std::vector<TKeyLine>& Lines);

    // The piecewise form of DoEncrypt / DoDecrypt that the stream and file entry points run:
    // StartPieces once, then DoPiece over consecutive pieces of the input, each a whole number of
    // PieceGranule bytes but the last, Offset being the piece's distance from the input's start.
    // DoPiece may transform Data in place or write into Scratch (emptied first); it returns where
    // the piece's result is. The results, joined, equal DoEncrypt's / DoDecrypt's for the whole.
    struct TPiece {
        const uint8_t* Data;
        uint32_t Size;
    };
    virtual uint32_t PieceGranule(bool Encrypting) = 0;
    virtual void StartPieces(bool Encrypting) = 0;
    virtual TPiece DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset, bool Encrypting, TMemoryStream* Scratch) = 0;

    // Fires a block event with this component as sender, when it is assigned: the block lies at
    // Data + Pos, and Base + Pos is its distance from the start of the whole input.
    void FireBlock(const TCipherBlockEvent& Event, uint8_t* Data, uint32_t Pos, uint32_t Size, uint64_t Base = 0) {
        if (Event) Event(this, Data + Pos, Base + Pos, Size);
    }

    bool FCipherInPlace = false;
    int64_t FResultStreamMaxSize = DefaultResultStreamMaxSize;
    std::unique_ptr<TMemoryStream> FDecryptedData;
    std::unique_ptr<TMemoryStream> FEncryptedData;

private:
    // The bytes that an operation over a private copy of its input leaves as its result.
    String ResultHex(const String& Buffer, TMemoryStream* ResultStream) const;
    using TPieceSink = std::function<void(const uint8_t* Data, uint32_t Size)>;
    // The readiness check and the before/after events around Work.
    void RunChecked(bool Encrypting, const std::function<void()>& Work);
    // Size bytes of In from its position, piece by piece, each result handed to Sink; read ahead
    // as ReadPieces does, unless MayReadAhead is false (Sink writes into In).
    void RunPieces(TStream* In, int64_t Size, bool Encrypting, const TPieceSink& Sink, bool MayReadAhead = true);
    // Replaces the result stream of the direction with Result.
    void PublishResult(TMemoryStream* Result, bool Encrypting);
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
