// Digest components: one set of entry points over every digest, the last value kept inside.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "KXComponent.h"
#include "DigestContext.h"
#include "MDX.h"

namespace kx {

using vcl::TStream;
using vcl::TStrings;

class TKX_Digest : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_Digest)
    explicit TKX_Digest(TComponent* AOwner);

    void CalcDigest(const void* Data, uint32_t Size);
    String CalcDigestOfString(const String& S);
    String CalcDigestOfHexStr(const String& HexStr);
    String CalcDigestOfLines(TStrings* Lines);
    // The whole stream from position 0, and the whole file, read in pieces of GetStreamChunkSize
    // bytes into one running digest: memory stays at one piece whatever the size (two for a file
    // stream, read ahead on a thread of its own while the digest works). OnProgress fires
    // after every piece; a cancel keeps the former digest value.
    void CalcDigestOfStream(TStream* Stream);  // leaves the stream at its end
    void CalcDigestOfFile(const String& FileName);
    String GetDigestHex();
    // The last digest value, all zeros before the first calculation; valid until the next one.
    virtual const uint8_t* GetDigest() = 0;
    int32_t GetDigestByteLen() const { return FDigestByteLen; }

    const TNotifyEvent& GetOnBeforeCalcDigest() const { return FOnBeforeCalcDigest; }
    void SetOnBeforeCalcDigest(const TNotifyEvent& Value) { FOnBeforeCalcDigest = Value; }
    const TNotifyEvent& GetOnAfterCalcDigest() const { return FOnAfterCalcDigest; }
    void SetOnAfterCalcDigest(const TNotifyEvent& Value) { FOnAfterCalcDigest = Value; }

protected:
    virtual void DoCalcDigest(const void* Data, uint32_t Size) = 0;
    // A running digest of this component's algorithm, and where its final value is kept.
    virtual std::unique_ptr<TDigestContext> NewContext() = 0;
    virtual uint8_t* DigestStore() = 0;
    int32_t FDigestByteLen = 0;

private:
    // Size bytes of Stream from its position.
    void CalcDigestOfPieces(TStream* Stream, int64_t Size);

    TNotifyEvent FOnBeforeCalcDigest, FOnAfterCalcDigest;
};

// MD2, MD4 or MD5, as the object identifier names (MD5 for any other identifier).
class TKX_DigestMDX : public TKX_Digest {
public:
    VCL_DECLARE_CLASS(TKX_DigestMDX)
    explicit TKX_DigestMDX(TComponent* AOwner);
    const uint8_t* GetDigest() override { return FDigest.data(); }
    TMDXVersion GetVersion() const;
    void SetVersion(TMDXVersion Value);  // sets ObjectID to the version's identifier

protected:
    void DoCalcDigest(const void* Data, uint32_t Size) override;
    std::unique_ptr<TDigestContext> NewContext() override;
    uint8_t* DigestStore() override { return FDigest.data(); }

private:
    std::array<uint8_t, 16> FDigest{};
};

class TKX_DigestSHA1 : public TKX_Digest {
public:
    VCL_DECLARE_CLASS(TKX_DigestSHA1)
    explicit TKX_DigestSHA1(TComponent* AOwner);
    const uint8_t* GetDigest() override { return FDigest.data(); }

protected:
    void DoCalcDigest(const void* Data, uint32_t Size) override;
    std::unique_ptr<TDigestContext> NewContext() override;
    uint8_t* DigestStore() override { return FDigest.data(); }

private:
    std::array<uint8_t, 20> FDigest{};
};

class TKX_DigestRIPEMD160 : public TKX_Digest {
public:
    VCL_DECLARE_CLASS(TKX_DigestRIPEMD160)
    explicit TKX_DigestRIPEMD160(TComponent* AOwner);
    const uint8_t* GetDigest() override { return FDigest.data(); }

protected:
    void DoCalcDigest(const void* Data, uint32_t Size) override;
    std::unique_ptr<TDigestContext> NewContext() override;
    uint8_t* DigestStore() override { return FDigest.data(); }

private:
    std::array<uint8_t, 20> FDigest{};
};

// SHA-224, SHA-256, SHA-384 and SHA-512: one implementation, each class naming its digest. The
// identifier is the standard one of its digest and tells nothing about which one it runs.
class TKX_DigestSHA2 : public TKX_Digest {
public:
    VCL_DECLARE_CLASS(TKX_DigestSHA2)
    const uint8_t* GetDigest() override { return FDigest.data(); }

    // What distinguishes the four.
    struct TVariant {
        const char* ProductName;
        const char* ObjectID;
        int32_t DigestByteLen;
        std::unique_ptr<TDigestContext> (*NewContext)();
    };

protected:
    TKX_DigestSHA2(TComponent* AOwner, const TVariant& Variant);
    void DoCalcDigest(const void* Data, uint32_t Size) override;
    std::unique_ptr<TDigestContext> NewContext() override { return FVariant.NewContext(); }
    uint8_t* DigestStore() override { return FDigest.data(); }

private:
    const TVariant& FVariant;
    std::array<uint8_t, 64> FDigest{};
};

class TKX_DigestSHA224 : public TKX_DigestSHA2 {
public:
    VCL_DECLARE_CLASS(TKX_DigestSHA224)
    explicit TKX_DigestSHA224(TComponent* AOwner);
};

class TKX_DigestSHA256 : public TKX_DigestSHA2 {
public:
    VCL_DECLARE_CLASS(TKX_DigestSHA256)
    explicit TKX_DigestSHA256(TComponent* AOwner);
};

class TKX_DigestSHA384 : public TKX_DigestSHA2 {
public:
    VCL_DECLARE_CLASS(TKX_DigestSHA384)
    explicit TKX_DigestSHA384(TComponent* AOwner);
};

class TKX_DigestSHA512 : public TKX_DigestSHA2 {
public:
    VCL_DECLARE_CLASS(TKX_DigestSHA512)
    explicit TKX_DigestSHA512(TComponent* AOwner);
};

// A new digest component, without owner, for an MD2, MD4, MD5, SHA-1 (the kit's identifier),
// SHA-224, SHA-256, SHA-384 or SHA-512 identifier; null for any other. The caller owns it.
TKX_Digest* CreateDigest(const String& ObjectID);

}  // namespace kx
