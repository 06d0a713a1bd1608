// Coding components: encode and decode buffers, strings and files, with result streams.
#pragma once

#include <cstdint>
#include <memory>

#include "KXComponent.h"

namespace kx {

using vcl::TMemoryStream;

class TKX_Coding : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_Coding)
    explicit TKX_Coding(TComponent* AOwner);

    void Encode(void* Data, uint32_t Size);
    void Decode(void* Data, uint32_t Size);
    // Strings code into the returned string; the result streams are left alone.
    String EncodeString(const String& S);
    String DecodeString(const String& S);
    // The result is left in EncodedData / DecodedData; no file is written.
    void EncodeFile(const String& FileName);
    void DecodeFile(const String& FileName);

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

    bool FCodeInPlace = false;

private:
    using TCoder = bool (TKX_Coding::*)(const void*, uint32_t, void*, uint32_t, uint32_t&);
    using TSizer = uint32_t (TKX_Coding::*)(const void*, uint32_t);
    // One direction of Encode/Decode, and of their string and file forms.
    void Code(void* Data, uint32_t Size, bool Encoding);
    String CodeString(const String& S, bool Encoding);
    void CodeFile(const String& FileName, bool Encoding);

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
};

}  // namespace kx
