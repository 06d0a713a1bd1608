// Coding components: encode and decode buffers, strings and files, with result streams.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "KXComponent.h"
#include "PieceCoder.h"

namespace kx {

using vcl::TMemoryStream;
using vcl::TStream;

class TKX_Coding : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_Coding)
    explicit TKX_Coding(TComponent* AOwner);

    void Encode(void* Data, uint32_t Size);
    void Decode(void* Data, uint32_t Size);
    // Strings code into the returned string; the result streams are left alone.
    String EncodeString(const String& S);
    String DecodeString(const String& S);
    // The result is left in EncodedData / DecodedData; no file is written. Read in pieces, so only
    // the result needs memory.
    void EncodeFile(const String& FileName);
    void DecodeFile(const String& FileName);
    // Streams and files of any size, read and coded in pieces of GetStreamChunkSize bytes: the
    // memory used is a few pieces' buffers whatever the input's size, plus the result stream's copy
    // for results of at most GetResultStreamMaxSize bytes. The output is, octet for octet, what
    // Encode / Decode give for the same bytes. The result stream receives the result when it is at
    // most GetResultStreamMaxSize bytes and is left empty above that; it keeps its former content
    // when the operation fails or is cancelled. OnProgress fires after every piece.
    static constexpr int64_t DefaultResultStreamMaxSize = int64_t{16} << 20;
    int64_t GetResultStreamMaxSize() const { return FResultStreamMaxSize; }
    // Lowered by tests to reach the paths of large results with small ones; at most the memory
    // stream's own limit.
    void SetResultStreamMaxSize(int64_t Value) { FResultStreamMaxSize = std::clamp<int64_t>(Value, 0, INT32_MAX); }
    // The whole of In from position 0, the output written to Out from its position.
    void EncodeStream(TStream* In, TStream* Out);
    void DecodeStream(TStream* In, TStream* Out);
    // The output file is written whole or not at all (a temporary file beside it, renamed over it
    // at the end); on any failure an existing output file is left unchanged. Input and output may
    // be one file.
    void EncodeFile(const String& InFileName, const String& OutFileName);
    void DecodeFile(const String& InFileName, const String& OutFileName);

    TMemoryStream* GetEncodedData() const { return FEncodedData.get(); }
    TMemoryStream* GetDecodedData() const { return FDecodedData.get(); }
    bool GetCodeInPlace() const { return FCodeInPlace; }
    virtual void SetCodeInPlace(bool Value) = 0;

    virtual uint32_t CalcEncodedSize(const void* Data, uint32_t Size) = 0;
    virtual uint32_t CalcDecodedSize(const void* Data, uint32_t Size) = 0;

    const TNotifyEvent& GetOnBeforeEncode() const { return FOnBeforeEncode; }
    void SetOnBeforeEncode(const TNotifyEvent& Value) { FOnBeforeEncode = Value; }
    const TNotifyEvent& GetOnAfterEncode() const { return FOnAfterEncode; }
    void SetOnAfterEncode(const TNotifyEvent& Value) { FOnAfterEncode = Value; }
    const TNotifyEvent& GetOnBeforeDecode() const { return FOnBeforeDecode; }
    void SetOnBeforeDecode(const TNotifyEvent& Value) { FOnBeforeDecode = Value; }
    const TNotifyEvent& GetOnAfterDecode() const { return FOnAfterDecode; }
    void SetOnAfterDecode(const TNotifyEvent& Value) { FOnAfterDecode = Value; }

protected:
    virtual bool DoEncode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity, uint32_t& OutputSize) = 0;
    virtual bool DoDecode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity, uint32_t& OutputSize) = 0;
    // The piecewise form of DoEncode / DoDecode that the stream and file entry points run, holding
    // back at most about Batch bytes between pieces.
    virtual std::unique_ptr<TPieceCoder> NewPieceCoder(bool Encoding, size_t Batch) = 0;

    bool FCodeInPlace = false;

private:
    using TCoder = bool (TKX_Coding::*)(const void*, uint32_t, void*, uint32_t, uint32_t&);
    using TSizer = uint32_t (TKX_Coding::*)(const void*, uint32_t);
    // One direction of Encode/Decode, and of their string and file forms.
    void Code(void* Data, uint32_t Size, bool Encoding);
    String CodeString(const String& S, bool Encoding);
    void CodeFile(const String& FileName, bool Encoding);
    // The before/after events around coding the rest of In piece by piece, each output piece handed
    // to Sink; Keep, when given, collects the output while it stays within GetResultStreamMaxSize
    // and is emptied when it grows beyond.
    void CodePieces(TStream* In, bool Encoding, const TPieceSink& Sink, TMemoryStream* Keep);
    // Replaces the result stream of the direction with Result.
    void PublishResult(TMemoryStream* Result, bool Encoding);
    void CodeStream(TStream* In, TStream* Out, bool Encoding);
    void CodeFile(const String& InFileName, const String& OutFileName, bool Encoding);

    int64_t FResultStreamMaxSize = DefaultResultStreamMaxSize;

    std::unique_ptr<TMemoryStream> FDecodedData;
    std::unique_ptr<TMemoryStream> FEncodedData;
    TNotifyEvent FOnBeforeEncode, FOnAfterEncode, FOnBeforeDecode, FOnAfterDecode;
};

class TKX_Base64Coding : public TKX_Coding {
public:
    VCL_DECLARE_CLASS(TKX_Base64Coding)
    explicit TKX_Base64Coding(TComponent* AOwner);

    void SetCodeInPlace(bool) override { FCodeInPlace = false; }  // Base64 never codes in place
    uint32_t CalcEncodedSize(const void* Data, uint32_t Size) override;
    uint32_t CalcDecodedSize(const void* Data, uint32_t Size) override;

protected:
    bool DoEncode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity, uint32_t& OutputSize) override;
    bool DoDecode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity, uint32_t& OutputSize) override;
    std::unique_ptr<TPieceCoder> NewPieceCoder(bool Encoding, size_t Batch) override;
};

}  // namespace kx
