#include "DigestComponents.h"

#include "KXUtils.h"
#include "ObjectIDs.h"
#include "RIPEMD160.h"
#include "SHA1.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_Digest) {
    using T = TKX_Digest;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_Digest", &TKX_Component::StaticClassInfo())
            .Event<TNotifyEvent>("OnBeforeCalcDigest", &T::GetOnBeforeCalcDigest, &T::SetOnBeforeCalcDigest)
            .Event<TNotifyEvent>("OnAfterCalcDigest", &T::GetOnAfterCalcDigest, &T::SetOnAfterCalcDigest);
    return info;
}

TKX_Digest::TKX_Digest(TComponent* AOwner) : TKX_Component(AOwner) {}

void TKX_Digest::CalcDigest(const void* Data, uint32_t Size) {
    Fire(FOnBeforeCalcDigest);
    DoCalcDigest(Data, Size);
    Fire(FOnAfterCalcDigest);
}

String TKX_Digest::CalcDigestOfString(const String& S) {
    CalcDigest(S.data(), static_cast<uint32_t>(S.size()));
    return GetDigestHex();
}

String TKX_Digest::CalcDigestOfHexStr(const String& HexStr) {
    return CalcDigestOfString(HexStrToStr(HexStr));  // a conversion error comes before any event
}

String TKX_Digest::CalcDigestOfLines(TStrings* Lines) { return CalcDigestOfString(Lines->GetText()); }

void TKX_Digest::CalcDigestOfStream(TStream* Stream) {
    vcl::TMemoryStream copy;
    copy.LoadFromStream(Stream);
    CalcDigest(copy.GetMemory(), static_cast<uint32_t>(copy.GetSize()));
}

void TKX_Digest::CalcDigestOfFile(const String& FileName) {
    vcl::TMemoryStream data;
    data.LoadFromFile(FileName);
    CalcDigest(data.GetMemory(), static_cast<uint32_t>(data.GetSize()));
}

String TKX_Digest::GetDigestHex() { return BytesToHexStr(GetDigest(), FDigestByteLen); }

// ---- MDX ----------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TKX_DigestMDX) {
    using T = TKX_DigestMDX;
    static const vcl::TClassInfo info = vcl::TClassBuilder<T>("TKX_DigestMDX", &TKX_Digest::StaticClassInfo())
                                            .Creatable()
                                            .Enumeration("Version", &T::GetVersion, &T::SetVersion,
                                                         {"dgMD2", "dgMD4", "dgMD5"})
                                            .StoredIf(false);  // follows ObjectID, which is stored
    return info;
}

TKX_DigestMDX::TKX_DigestMDX(TComponent* AOwner) : TKX_Digest(AOwner) {
    FDigestByteLen = 16;
    GetAbout()->SetProductName("Digest MDx");
    StoreObjectID(OIDMD5);
}

TMDXVersion TKX_DigestMDX::GetVersion() const {
    const String& oid = GetObjectID();
    if (oid == OIDMD2) return dgMD2;
    if (oid == OIDMD4) return dgMD4;
    return dgMD5;
}

void TKX_DigestMDX::SetVersion(TMDXVersion Value) {
    SetObjectID(Value == dgMD2 ? OIDMD2 : Value == dgMD4 ? OIDMD4 : OIDMD5);
}

void TKX_DigestMDX::DoCalcDigest(const void* Data, uint32_t Size) {
    FDigest = ExtractDigestMDX(Data, Size, GetVersion());
}

// ---- SHA-1 and RIPEMD-160 -----------------------------------------------------------------------

VCL_DEFINE_CLASS(TKX_DigestSHA1) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_DigestSHA1>("TKX_DigestSHA1", &TKX_Digest::StaticClassInfo()).Creatable();
    return info;
}

TKX_DigestSHA1::TKX_DigestSHA1(TComponent* AOwner) : TKX_Digest(AOwner) {
    FDigestByteLen = 20;
    GetAbout()->SetProductName("Digest SHA-1");
    StoreObjectID(OIDSHA1);
}

void TKX_DigestSHA1::DoCalcDigest(const void* Data, uint32_t Size) { FDigest = ExtractDigestSHA1(Data, Size); }

VCL_DEFINE_CLASS(TKX_DigestRIPEMD160) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_DigestRIPEMD160>("TKX_DigestRIPEMD160", &TKX_Digest::StaticClassInfo()).Creatable();
    return info;
}

TKX_DigestRIPEMD160::TKX_DigestRIPEMD160(TComponent* AOwner) : TKX_Digest(AOwner) {
    FDigestByteLen = 20;
    GetAbout()->SetProductName("Digest RIPEMD-160");
}

void TKX_DigestRIPEMD160::DoCalcDigest(const void* Data, uint32_t Size) {
    FDigest = ExtractDigestRIPEMD160(Data, Size);
}

// ---- CreateDigest -------------------------------------------------------------------------------

TKX_Digest* CreateDigest(const String& ObjectID) {
    TKX_Digest* digest = nullptr;
    if (ObjectID == OIDMD2 || ObjectID == OIDMD4 || ObjectID == OIDMD5)
        digest = new TKX_DigestMDX(nullptr);
    else if (ObjectID == OIDSHA1)
        digest = new TKX_DigestSHA1(nullptr);
    if (digest != nullptr) digest->SetObjectID(ObjectID);
    return digest;
}

}  // namespace kx
