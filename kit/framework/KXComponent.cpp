/*
 * Class descriptions for the About object and the component root, plus the services every
 * component shares: an identifier setter that announces real changes, error raising, progress
 * reporting with cancellation, and the bounded-memory read loop behind all file and stream entry
 * points. ReadPieces calls ReportProgress after each piece, so a handler that cancels makes
 * ReportProgress throw, and that exception leaves the loop between pieces with the buffers wiped.
 */
#include "KXComponent.h"

#include <optional>
#include <string>
#include <vector>

#include "ReadAhead.h"
#include "SecureRandom.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_AboutInfo) {
    using T = TKX_AboutInfo;
    static const vcl::TClassInfo info = vcl::TClassBuilder<T>("TKX_AboutInfo", &vcl::TPersistent::StaticClassInfo())
                                            .Str("Title", &T::GetTitle, &T::SetTitle)
                                            .StoredIf(false)
                                            .Str("CompanyName", &T::GetCompanyName, &T::SetCompanyName)
                                            .StoredIf(false)
                                            .Str("ProductName", &T::GetProductName, &T::SetProductName)
                                            .StoredIf(false)
                                            .Str("Version", &T::GetVersion, &T::SetVersion)
                                            .StoredIf(false)
                                            .Str("Period", &T::GetPeriod, &T::SetPeriod)
                                            .StoredIf(false)
                                            .Str("URL", &T::GetURL, &T::SetURL)
                                            .StoredIf(false)
                                            .Str("EMail", &T::GetEMail, &T::SetEMail)
                                            .StoredIf(false);
    return info;
}

// ProductName has no constant behind it, so it starts as the empty string.
TKX_AboutInfo::TKX_AboutInfo()
    : FTitle(sTitle), FCompanyName(sCompanyName), FVersion(sVersion), FPeriod(sPeriod), FURL(sURL),
      FEMail(sEMail) {}

VCL_DEFINE_CLASS(TKX_Component) {
    using T = TKX_Component;
    static const vcl::TClassInfo info = vcl::TClassBuilder<T>("TKX_Component", &TComponent::StaticClassInfo())
                                            .SubObject("About", &T::GetAbout)
                                            .Str("ObjectID", &T::GetObjectID, &T::SetObjectID)
                                            .Event<TNotifyEvent>("OnChangeOID", &T::GetOnChangeOID,
                                                                 &T::SetOnChangeOID);
    return info;
}

TKX_Component::TKX_Component(TComponent* AOwner) : TComponent(AOwner), FAbout(std::make_unique<TKX_AboutInfo>()) {}

void TKX_Component::SetObjectID(const String& Value) {
    // Returning on an equal text makes OnChangeOID fire only when the identifier really changes.
    if (Value == FObjectID) return;
    FObjectID = Value;
    ChangeObjectID();
}

void TKX_Component::ChangeObjectID() { Fire(FOnChangeOID); }

void TKX_Component::Error(const String& Msg, std::initializer_list<vcl::TVarRec> Args) const {
    throw ErrorCipher(vcl::Format(Msg, Args));
}

void TKX_Component::ReportProgress(int64_t Done, int64_t Total) {
    // With no handler there is nothing to cancel, so the call does nothing.
    if (!FOnProgress) return;
    bool cancel = false;
    FOnProgress(this, Done, Total, cancel);
    // The exception leaves ReadPieces between two pieces; pieces already handed to the caller stay
    // processed.
    if (cancel) throw vcl::EAbort(sOperationCancelled);
}

void TKX_Component::ReadPieces(vcl::TStream* In, int64_t Size, uint32_t Chunk, const TPieceFn& Piece,
                               bool MayReadAhead) {
    // A file has no tie to the caller's thread, and nothing else touches it during the call; a
    // stream of the caller's own making might, so it is read on the caller's thread.
    const bool ahead = MayReadAhead && Size > Chunk && dynamic_cast<vcl::TFileStream*>(In) != nullptr;
    std::optional<vcl::TReadAhead> reader;
    std::vector<uint8_t> buffer;
    // Declared after the buffer, so it is destroyed first and wipes the bytes before the vector
    // frees them.
    const vcl::TWipeOnExit wipeBuffer(buffer);
    if (ahead)
        reader.emplace(In, Size, Chunk);
    else
        buffer.resize(static_cast<size_t>(std::min<int64_t>(Chunk, Size)));
    for (int64_t done = 0; done < Size;) {
        // Size 2.5 MiB with Chunk 1 MiB gives pieces of 1 MiB, 1 MiB and 0.5 MiB, at offsets 0, 1
        // MiB and 2 MiB.
        size_t n = static_cast<size_t>(std::min<int64_t>(Chunk, Size - done));
        uint8_t* data = buffer.data();
        if (ahead)
            data = reader->Next(n);
        else
            In->ReadBuffer(data, static_cast<int32_t>(n));
        // Piece receives the offset from before this piece, so the first piece always has offset
        // 0.
        Piece(data, static_cast<uint32_t>(n), done);
        done += static_cast<int64_t>(n);
        ReportProgress(done, Size);
    }
}

uint32_t TKX_Component::CheckedSize(size_t Size) const {
    // A size of 4294967296 bytes is one past the limit and raises rather than wrapping to 0.
    if (Size > UINT32_MAX) Error(sDataTooLarge, {std::to_string(Size), std::to_string(UINT32_MAX)});
    return static_cast<uint32_t>(Size);
}

}  // namespace kx
