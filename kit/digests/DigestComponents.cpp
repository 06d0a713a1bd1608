/*
 * Implements the digest components. A one-buffer call fires the before event, lets the subclass's
 * DoCalcDigest fill its digest array, then fires the after event, and GetDigestHex turns the first
 * FDigestByteLen bytes of that array into hex. Streams and files go instead through
 * CalcDigestOfPieces, which feeds a fresh running context from NewContext piece by piece and
 * writes its final value through DigestStore. Each concrete class sets its digest length and
 * product name in its constructor, and most store an object identifier; the MDX class reads its
 * version from that identifier. CreateDigest maps an identifier to a new component of the matching
 * class.
 */
#include "DigestComponents.h"

#include "KXUtils.h"
#include "ObjectIDs.h"
#include "RIPEMD160.h"
#include "SHA1.h"
#include "SHA2.h"

namespace kx {

// Registers the abstract base with its two events; it is not marked Creatable, unlike the concrete
// classes below.
VCL_DEFINE_CLASS(TKX_Digest) {
    using T = TKX_Digest;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_Digest", &TKX_Component::StaticClassInfo())
            .Event<TNotifyEvent>("OnBeforeCalcDigest", &T::GetOnBeforeCalcDigest, &T::SetOnBeforeCalcDigest)
            .Event<TNotifyEvent>("OnAfterCalcDigest", &T::GetOnAfterCalcDigest, &T::SetOnAfterCalcDigest);
    return info;
}

TKX_Digest::TKX_Digest(TComponent* AOwner) : TKX_Component(AOwner) {}

// The before event fires ahead of any hashing, and the after event only once DoCalcDigest has
// returned; if DoCalcDigest throws, no after event fires.
void TKX_Digest::CalcDigest(const void* Data, uint32_t Size) {
    Fire(FOnBeforeCalcDigest);
    DoCalcDigest(Data, Size);
    Fire(FOnAfterCalcDigest);
}

String TKX_Digest::CalcDigestOfString(const String& S) {
    // The string's size passes through CheckedSize on its way to the 32-bit Size parameter; the
    // hex returned is of the value just computed.
    CalcDigest(S.data(), CheckedSize(S.size()));
    return GetDigestHex();
}

String TKX_Digest::CalcDigestOfHexStr(const String& HexStr) {
    return CalcDigestOfString(HexStrToStr(HexStr));  // a conversion error comes before any event
}

// The lines are digested as the one string that GetText returns.
String TKX_Digest::CalcDigestOfLines(TStrings* Lines) { return CalcDigestOfString(Lines->GetText()); }

// A new context is made for each call, and Final writes to DigestStore only after every piece has
// been read, so an exception out of ReadPieces leaves the stored digest unchanged.
void TKX_Digest::CalcDigestOfPieces(TStream* Stream, int64_t Size) {
    Fire(FOnBeforeCalcDigest);
    std::unique_ptr<TDigestContext> context = NewContext();
    // The callback's third, 64-bit argument is unused here; each piece of n bytes goes straight to
    // Update.
    ReadPieces(Stream, Size, GetStreamChunkSize(),
               [&context](uint8_t* Data, uint32_t n, int64_t) { context->Update(Data, n); });
    context->Final(DigestStore());
    Fire(FOnAfterCalcDigest);
}

void TKX_Digest::CalcDigestOfStream(TStream* Stream) {
    // Rewinds first, so the whole stream is digested wherever the caller left its position.
    Stream->SetPosition(0);
    CalcDigestOfPieces(Stream, Stream->GetSize());
}

void TKX_Digest::CalcDigestOfFile(const String& FileName) {
    // The file stream lives only for this call, and its size is taken once before reading starts.
    vcl::TFileStream file(FileName, vcl::fmOpenRead);
    CalcDigestOfPieces(&file, file.GetSize());
}

String TKX_Digest::GetDigestHex() { return BytesToHexStr(GetDigest(), FDigestByteLen); }

// ---- MDX ----------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TKX_DigestMDX) {
    using T = TKX_DigestMDX;
    // Version is not stored, since its value is computed from ObjectID.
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
    // MD5 stays the default until SetVersion or SetObjectID picks another.
    StoreObjectID(OIDMD5);
}

// Any identifier other than those of MD2 and MD4 reads as MD5.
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
    // The version is read again from ObjectID on every call, so a changed identifier takes effect
    // with the next digest.
    FDigest = ExtractDigestMDX(Data, Size, GetVersion());
}

std::unique_ptr<TDigestContext> TKX_DigestMDX::NewContext() { return NewDigestContextMDX(GetVersion()); }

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

std::unique_ptr<TDigestContext> TKX_DigestSHA1::NewContext() { return NewDigestContextSHA1(); }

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

std::unique_ptr<TDigestContext> TKX_DigestRIPEMD160::NewContext() { return NewDigestContextRIPEMD160(); }

// ---- SHA-2 --------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TKX_DigestSHA2) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_DigestSHA2>("TKX_DigestSHA2", &TKX_Digest::StaticClassInfo());
    return info;
}

// FVariant is held by reference; the variants passed in are the namespace-scope constants below,
// which outlive every component.
TKX_DigestSHA2::TKX_DigestSHA2(TComponent* AOwner, const TVariant& Variant) : TKX_Digest(AOwner), FVariant(Variant) {
    // The digest array holds 64 bytes for all four sizes; FDigestByteLen tells how many of them
    // are the digest, e.g. 28 for SHA-224.
    FDigestByteLen = Variant.DigestByteLen;
    GetAbout()->SetProductName(Variant.ProductName);
    StoreObjectID(Variant.ObjectID);
}

void TKX_DigestSHA2::DoCalcDigest(const void* Data, uint32_t Size) {
    // Even the one-buffer path runs a context, the same kind the piecewise path uses, so both give
    // the same bytes.
    std::unique_ptr<TDigestContext> context = FVariant.NewContext();
    context->Update(Data, Size);
    context->Final(FDigest.data());
}

namespace {

// Product name, identifier, digest length in bytes and context factory for each SHA-2 size.
constexpr TKX_DigestSHA2::TVariant kSHA224 = {"Digest SHA-224", OIDSHA224, 28, NewDigestContextSHA224};
constexpr TKX_DigestSHA2::TVariant kSHA256 = {"Digest SHA-256", OIDSHA256, 32, NewDigestContextSHA256};
constexpr TKX_DigestSHA2::TVariant kSHA384 = {"Digest SHA-384", OIDSHA384, 48, NewDigestContextSHA384};
constexpr TKX_DigestSHA2::TVariant kSHA512 = {"Digest SHA-512", OIDSHA512, 64, NewDigestContextSHA512};

}  // namespace

// Defines the class info and constructor for one size: KX_SHA2_CLASS(256) registers
// TKX_DigestSHA256 under TKX_DigestSHA2 and passes kSHA256 to the base constructor.
#define KX_SHA2_CLASS(Bits)                                                                              \
    VCL_DEFINE_CLASS(TKX_DigestSHA##Bits) {                                                              \
        static const vcl::TClassInfo info =                                                              \
            vcl::TClassBuilder<TKX_DigestSHA##Bits>("TKX_DigestSHA" #Bits, &TKX_DigestSHA2::StaticClassInfo()) \
                .Creatable();                                                                            \
        return info;                                                                                     \
    }                                                                                                    \
    TKX_DigestSHA##Bits::TKX_DigestSHA##Bits(TComponent* AOwner) : TKX_DigestSHA2(AOwner, kSHA##Bits) {}

KX_SHA2_CLASS(224)
KX_SHA2_CLASS(256)
KX_SHA2_CLASS(384)
KX_SHA2_CLASS(512)

#undef KX_SHA2_CLASS

// ---- CreateDigest -------------------------------------------------------------------------------

namespace {

// One identifier and the factory for its class.
struct TCreatable {
    const char* oid;
    TKX_Digest* (*create)();
};

// Builds T with no owner, so the caller must free it.
template <class T>
TKX_Digest* New() {
    return new T(nullptr);
}

// The three MD identifiers share one class, and the SetObjectID call in CreateDigest then picks
// the version. RIPEMD-160 has no entry.
constexpr TCreatable Creatable[] = {
    {OIDMD2, New<TKX_DigestMDX>},       {OIDMD4, New<TKX_DigestMDX>},       {OIDMD5, New<TKX_DigestMDX>},
    {OIDSHA1, New<TKX_DigestSHA1>},     {OIDSHA224, New<TKX_DigestSHA224>}, {OIDSHA256, New<TKX_DigestSHA256>},
    {OIDSHA384, New<TKX_DigestSHA384>}, {OIDSHA512, New<TKX_DigestSHA512>},
};

}  // namespace

TKX_Digest* CreateDigest(const String& ObjectID) {
    TKX_Digest* digest = nullptr;
    // Scans the whole table without stopping early; since each identifier is listed once, at most
    // one entry matches.
    for (const TCreatable& entry : Creatable)
        if (ObjectID == entry.oid) digest = entry.create();
    // The identifier is set after construction. For TKX_DigestMDX it is what selects MD2, MD4 or
    // MD5: OIDMD4 yields a component whose GetVersion returns dgMD4.
    if (digest != nullptr) digest->SetObjectID(ObjectID);
    return digest;
}

}  // namespace kx
