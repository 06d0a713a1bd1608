// Components whose whole state is one DER structure, and the X.509 certificate built on them: the
// certificate's fields as editable properties, DER and PEM files, signing through a linked
// public-key component and verification through a temporary RSA component.
#pragma once

#include <cstdint>
#include <memory>

#include "KXAsymCryptography.h"
#include "KXComponent.h"
#include "KXDER.h"

namespace kx {

struct TReadField;
struct TX509ReadFields;

using vcl::TPersistent;
using vcl::TStringList;
using vcl::TStrings;

inline constexpr char sX509AlgorithmDisparity[] =
    "Disparity in external and internal signing algorithms ('%s' <> '%s')";
inline constexpr char sX509NoSigningHelper[] = "Signing helper is a must to sign certificates";
inline constexpr char sX509HelperObjectIDNull[] = "Signing helper must have the valid object ID";
inline constexpr char sX509HelperSignAlgorithmNull[] = "Signing helper must have the valid signing algorithm";
inline constexpr char sX509UnknownPubKeyAlgorithm[] = "Unknown or unsupported public key algorithm: '%s'";
// The list ("Issuer", "Subject", "Extensions") and the line.
inline constexpr char sX509InvalidLineOID[] = "Invalid Object ID in the %s line '%s'";

// A name line whose identifier starts with this mark joins the relative distinguished name of the
// line before it, so that a new name can hold a multi-valued one (CN=a+UID=7). Reading never gives
// the mark: the lines of a multi-valued name read keep their grouping while their types stay.
inline constexpr char NameLineJoinMark = '+';
// The identifier of a name line's type: the type without its join mark.
String NameLineOID(const String& Type);
// Whether Type, the text before "=" of a name line (NameLine) or an extension line, holds an
// identifier the certificate writes: IsCanonicalOIDStr of it, after a name line's join mark. The
// one check of every place that takes such lines from typed text; those places refuse other text
// with sInvalidObjectID.
bool IsWritableLineType(const String& Type, bool NameLine);

// The base of components whose state is one DER structure. The structure is never kept: every
// operation builds or parses a temporary tree and scatters it into, or gathers it from, the
// properties of the descendant.
class TKX_DERComponent : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_DERComponent)
    explicit TKX_DERComponent(TComponent* AOwner);

    // From another DER component: its PEM title, then its encoding, parsed and loaded here.
    void Assign(TPersistent* Source) override;

    const String& GetPEMTitle() const { return FPEMTitle; }
    void SetPEMTitle(const String& Value) { FPEMTitle = Value; }

    // The structure built from the properties, as upper-case hex.
    String GetDERCode() const;
    // Parses exactly one element and loads it; text that is not one well-formed element raises
    // before any property changes.
    void SetDERCode(const String& Value);

    void LoadFromDERFile(const String& FileName);
    void SaveToDERFile(const String& FileName) const;
    // The file's PEM title replaces PEMTitle; a file without a PEM body loads an empty root.
    void LoadFromPEMFile(const String& FileName);
    // Writes an empty file when PEMTitle is empty.
    void SaveToPEMFile(const String& FileName) const;

    // Take the state from a parsed tree / build the tree under an empty root.
    virtual void LoadDERTree(TDerNode* Node);
    virtual void MakeDERTree(TDerNode* Node) const;

protected:
    String FPEMTitle;
};

// An X.509 certificate. Names are lists of "attribute OID=value" lines, one per attribute in order;
// extensions are lists of "extension OID=hex of extnValue" lines followed by two hex digits holding
// the critical octet. A loaded certificate remembers, per field, the octets read and the text they
// gave: a field whose property still holds that text is written from its octets, so an unedited
// certificate writes back octet for octet (X509Fields.h); only edited fields are encoded anew.
// A name or extension line encoded anew must hold an identifier that IsCanonicalOIDStr accepts
// (after a name line's join mark): every operation that builds the to-be-signed part refuses any
// other with sX509InvalidLineOID before it changes or writes anything, since no other program could
// read the identifier written for it.
class TKX_X509Certificate : public TKX_DERComponent {
public:
    VCL_DECLARE_CLASS(TKX_X509Certificate)
    explicit TKX_X509Certificate(TComponent* AOwner);
    ~TKX_X509Certificate() override;

    // From another certificate the signing helper link comes too.
    void Assign(TPersistent* Source) override;

    void LoadDERTree(TDerNode* Node) override;
    // Raises the reader's disparity error when SignatureAlgorithm is not the inner algorithm.
    void MakeDERTree(TDerNode* Node) const override;

    // Copies the helper's algorithms and public key into the certificate, then has the helper sign
    // the to-be-signed part.
    void UpdateSignature();
    // Checks SignatureValue over the rebuilt to-be-signed part with the certificate's public key and
    // raises when it does not match; then as AcceptSignatureDigest. The second form also gives the
    // digest identifier the signature carries, for a caller that refuses weak digests.
    void VerifySignature();
    void VerifySignature(String& DigestOID);
    // After Verifier accepted SignatureValue and reported DigestOID: when SignatureAlgorithm names an
    // algorithm the kit knows (the older SHA-1-with-RSA identifier among them), a digest other than
    // its own raises the RSA verify error in Verifier's name and an agreeing one leaves the name as it
    // is; an unknown or absent name becomes the algorithm Verifier's map gives for the digest (and
    // stays when the map has none).
    void AcceptSignatureDigest(TKX_AsymCryptography* Verifier, const String& DigestOID);

    void LoadTBSCertificate(TDerNode* Node);
    // The identifier alone: the parameters may be absent and, when present, are not interpreted.
    String LoadAlgorithmIdentifier(TDerNode* Node) const;
    void MakeTbsCertificate(TDerNode* Node) const;
    void MakeAlgorithmIdentifier(TDerNode* Node, const String& OID) const;

    // Whether line Index of Names, this certificate's Issuer or Subject, is written in the relative
    // distinguished name of the line before it: by its join mark, or as read while both lines keep
    // their types. For any other list only the mark counts.
    bool NameLineJoinsPrevious(TStrings* Names, int32_t Index) const;

    // ---- Properties -------------------------------------------------------------------------------
    // 0: no version element; n from 1 on is written as n-1.
    int32_t GetVersion() const { return FVersion; }
    void SetVersion(int32_t Value) { FVersion = Value; }
    const String& GetSerialNumber() const { return FSerialNumber; }
    void SetSerialNumber(const String& Value) { FSerialNumber = Value; }
    // The helper's identifier while a helper is linked.
    String GetPublicKeyAlgorithm() const;
    void SetPublicKeyAlgorithm(const String& Value) { FPublicKeyAlgorithm = Value; }
    // The certificate's own key; without one, the helper's.
    String GetPublicKeyBitValue() const;
    void SetPublicKeyBitValue(const String& Value) { FPublicKeyBitValue = Value; }
    // The certificate's own inner algorithm; without one, the helper's.
    String GetSignature() const;
    void SetSignature(const String& Value) { FSignature = Value; }
    TStrings* GetIssuer() const { return FIssuer.get(); }
    void SetIssuer(TStrings* Value) { FIssuer->Assign(Value); }
    TStrings* GetSubject() const { return FSubject.get(); }
    void SetSubject(TStrings* Value) { FSubject->Assign(Value); }
    TStrings* GetExtensions() const { return FExtensions.get(); }
    void SetExtensions(TStrings* Value) { FExtensions->Assign(Value); }
    const String& GetNotValidBefore() const { return FNotValidBefore; }
    void SetNotValidBefore(const String& Value) { FNotValidBefore = Value; }
    const String& GetNotValidAfter() const { return FNotValidAfter; }
    void SetNotValidAfter(const String& Value) { FNotValidAfter = Value; }
    const String& GetSignatureAlgorithm() const { return FSignatureAlgorithm; }
    void SetSignatureAlgorithm(const String& Value) { FSignatureAlgorithm = Value; }
    const String& GetSignatureValue() const { return FSignatureValue; }
    void SetSignatureValue(const String& Value) { FSignatureValue = Value; }
    // Not owned; cleared when the linked component is destroyed.
    TKX_AsymCryptography* GetSigningHelper() const { return FSigningHelper; }
    void SetSigningHelper(TKX_AsymCryptography* Value);

protected:
    void Notification(TComponent* AComponent, vcl::TOperation Operation) override;

private:
    int32_t FVersion = 3;
    String FSerialNumber;
    String FSignature;
    String FPublicKeyAlgorithm;
    String FPublicKeyBitValue;
    String FSignatureAlgorithm;
    String FSignatureValue;
    std::unique_ptr<TStringList> FIssuer;
    String FNotValidBefore;
    String FNotValidAfter;
    std::unique_ptr<TStringList> FSubject;
    std::unique_ptr<TStringList> FExtensions;
    TKX_AsymCryptography* FSigningHelper = nullptr;
    std::unique_ptr<TX509ReadFields> FRead;

    void MakeExtensions(TDerNode* Node) const;
    // Raises sX509InvalidLineOID for the first line that would be encoded with an identifier the
    // kit does not write as itself.
    void CheckLineIdentifiers() const;
    void AddAlgorithmIdentifier(TDerNode* Parent, const TReadField& Read, const String& OID) const;
};

}  // namespace kx
