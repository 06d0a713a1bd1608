// The root of every component of the kit: About information, object identifier, error raising.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"

namespace kx {

using vcl::String;
using vcl::TComponent;
using vcl::TNotifyEvent;
using vcl::TObject;

// Raised by the components' checks, through TKX_Component::Error.
class ErrorCipher : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// Progress of a file or stream operation: Done of Total bytes of input. Setting Cancel stops the
// operation, which then raises vcl::EAbort with sOperationCancelled and leaves no output file.
using TKX_ProgressEvent = std::function<void(TObject* Sender, int64_t Done, int64_t Total, bool& Cancel)>;

inline constexpr char sOperationCancelled[] = "Operation cancelled";
inline constexpr char sDataTooLarge[] = "Data too large: %s bytes, the limit is %s bytes";

inline constexpr char sTitle[] = "About Cryptography Components";
inline constexpr char sVersion[] = "1.3";
inline constexpr char sPeriod[] = "2001-2002";
inline constexpr char sCompanyName[] = "KX Cryptography Kit";
inline constexpr char sURL[] = "https://kxkit.example";
inline constexpr char sEMail[] = "support@kxkit.example";

// Descriptive texts shown by the About dialog; none of them is stored in form files.
class TKX_AboutInfo : public vcl::TPersistent {
public:
    VCL_DECLARE_CLASS(TKX_AboutInfo)
    TKX_AboutInfo();

    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    const String& GetCompanyName() const { return FCompanyName; }
    void SetCompanyName(const String& Value) { FCompanyName = Value; }
    const String& GetProductName() const { return FProductName; }
    void SetProductName(const String& Value) { FProductName = Value; }
    const String& GetVersion() const { return FVersion; }
    void SetVersion(const String& Value) { FVersion = Value; }
    const String& GetPeriod() const { return FPeriod; }
    void SetPeriod(const String& Value) { FPeriod = Value; }
    const String& GetURL() const { return FURL; }
    void SetURL(const String& Value) { FURL = Value; }
    const String& GetEMail() const { return FEMail; }
    void SetEMail(const String& Value) { FEMail = Value; }

private:
    String FTitle, FCompanyName, FProductName, FVersion, FPeriod, FURL, FEMail;
};

class TKX_Component : public TComponent {
public:
    VCL_DECLARE_CLASS(TKX_Component)
    explicit TKX_Component(TComponent* AOwner);

    TKX_AboutInfo* GetAbout() const { return FAbout.get(); }
    const String& GetObjectID() const { return FObjectID; }
    // Stores a different text (case-sensitive comparison) and calls ChangeObjectID; no validation.
    void SetObjectID(const String& Value);
    const TNotifyEvent& GetOnChangeOID() const { return FOnChangeOID; }
    void SetOnChangeOID(const TNotifyEvent& Value) { FOnChangeOID = Value; }

    // Raises ErrorCipher with Msg formatted with Args.
    [[noreturn]] void Error(const String& Msg, std::initializer_list<vcl::TVarRec> Args = {}) const;
    // Announces a new identifier: fires OnChangeOID.
    virtual void ChangeObjectID();

    // File and stream entry points read and process their input in pieces of this many bytes
    // (rounded down to a whole number of the algorithm's blocks), so their memory stays bounded
    // whatever the input's size. Lowered by tests to reach piece boundaries on small inputs.
    static constexpr uint32_t DefaultStreamChunkSize = 1u << 20;
    uint32_t GetStreamChunkSize() const { return FStreamChunkSize; }
    static constexpr uint32_t MaxStreamChunkSize = 1u << 30;
    // 0 restores the default; above MaxStreamChunkSize it is capped.
    void SetStreamChunkSize(uint32_t Value) {
        FStreamChunkSize = Value == 0 ? DefaultStreamChunkSize : std::min(Value, MaxStreamChunkSize);
    }
    // Fired by every file and stream entry point after each piece.
    const TKX_ProgressEvent& GetOnProgress() const { return FOnProgress; }
    void SetOnProgress(const TKX_ProgressEvent& Value) { FOnProgress = Value; }

protected:
    // For constructors: stores an identifier without announcing a change.
    void StoreObjectID(const String& Value) { FObjectID = Value; }
    // Fires a notify event with this component as sender, when it is assigned.
    void Fire(const TNotifyEvent& Event) {
        if (Event) Event(this);
    }
    // Fires OnProgress; raises vcl::EAbort when the handler cancels.
    void ReportProgress(int64_t Done, int64_t Total);
    // The read loop of every file and stream entry point: Size bytes of In from its position, handed
    // to Piece in consecutive pieces of Chunk bytes (the last one shorter) with each piece's distance
    // from the start; Piece may change the bytes. Progress is reported after each piece. A file
    // stream of more than one piece is read ahead, on a thread of its own, while Piece works on the
    // piece before (unless MayReadAhead is false: Piece writes into In); its memory is then two
    // pieces' buffers rather than one. Buffers are wiped on every way out: they may hold plain text.
    using TPieceFn = std::function<void(uint8_t* Data, uint32_t Size, int64_t Offset)>;
    void ReadPieces(vcl::TStream* In, int64_t Size, uint32_t Chunk, const TPieceFn& Piece, bool MayReadAhead = true);
    // The size of an in-memory input as the 32-bit size the entry points take; raises
    // sDataTooLarge, naming the limit, rather than cutting the input short.
    uint32_t CheckedSize(size_t Size) const;

private:
    std::unique_ptr<TKX_AboutInfo> FAbout;
    String FObjectID;
    TNotifyEvent FOnChangeOID;
    TKX_ProgressEvent FOnProgress;
    uint32_t FStreamChunkSize = DefaultStreamChunkSize;
};

}  // namespace kx
