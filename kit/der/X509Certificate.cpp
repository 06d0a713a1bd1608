/*
 * Maps an X.509 certificate tree to editable properties and back, signs it through a linked helper
 * and verifies it with a temporary RSA component. Reading walks the certificate and its
 * to-be-signed part in order, putting each field's text in a property and remembering, in FRead,
 * the element it came from and the text it gave. Writing rebuilds the same order, handing each
 * field to AddField with its remembered element and current text. Each build of the to-be-signed
 * part first runs CheckLineIdentifiers, and both UpdateSignature and VerifySignature work on such
 * a rebuilt part.
 */
#include <memory>

#include "KXUtils.h"
#include "KXX509.h"
#include "ObjectIDs.h"
#include "RSACryptography.h"
#include "X509Fields.h"

namespace kx {

namespace {

// The temporary verifier gets this name, and the digest error raised in AcceptSignatureDigest
// carries it.
constexpr char VerifierName[] = "VerifyingHelper";

// IsContextSpecific checks class as well as number, so universal element 3, a BIT STRING, is never
// taken for the [3] wrapper.
constexpr int32_t TagVersion = 0;     // [0] around the version
constexpr int32_t TagExtensions = 3;  // [3] around the extensions

bool IsContextSpecific(const TDerNode* Node, int32_t Tag) {
    return Node->GetTagClass() == DerClassContextSpecific && Node->GetTag() == Tag;
}

// One line per extension, in order; each line and the whole list remember their elements.
void ReadExtensions(const TDerNode* Wrapper, TStrings* Lines, TReadList& Read) {
    // Cleared first so entries of an earlier load never outlive it.
    Read = TReadList();
    // The wrapper holds one SEQUENCE whose children are the extensions, each an OID, an optional
    // BOOLEAN and an OCTET STRING value.
    const TDerNode* extensions = Wrapper->GetChild(0);
    for (int32_t i = 0; i < extensions->GetChildCount(); ++i) {
        const TDerNode* extension = extensions->GetChild(i);
        const TDerNode* second = extension->GetChild(1);
        uint8_t critical = 0;
        const TDerNode* value = second;
        // A BOOLEAN second child is the criticality flag and the value moves to the third child;
        // otherwise the second child is the value and the critical octet stays 0.
        if (second->GetTagClass() == DerClassUniversal && second->GetTag() == DerTagBoolean) {
            critical = second->GetBoolVal();
            value = extension->GetChild(2);
        }
        // A non-critical extension whose value octets are 0500 gives "<oid>=050000"; a critical
        // one with flag octet FF gives "<oid>=0500FF".
        const String line = extension->GetChild(0)->GetOIDVal() + "=" + value->GetOctVal() + vcl::IntToHex(critical, 2);
        Lines->Add(line);
        Read.Items.push_back(RememberField(extension, line));
    }
    // The list as a whole is remembered with the joined text of every line, so a list left
    // unchanged can be written from the wrapper read.
    Read.Whole = RememberField(Wrapper, Lines->GetText());
}

// A non-critical extension (critical octet 0) carries no BOOLEAN. A value shorter than two
// characters is all critical octet; one without hex digits there raises the conversion error.
void MakeExtension(TDerNode* Extension, const String& OID, const String& Value) {
    // For "0500FF" the split is at 4: criticalText is "$FF", which gives 255, and the value hex is
    // "0500".
    const size_t split = Value.size() < 2 ? 0 : Value.size() - 2;
    String criticalText = "$";
    criticalText.append(Value, split, String::npos);
    // The "$" prefix makes StrToInt read the two characters as hex.
    const auto critical = static_cast<uint8_t>(vcl::StrToInt(criticalText));
    Extension->AddChild()->SetOIDVal(OID);
    // A zero critical octet adds no BOOLEAN, so a line ending in 00 is written without the flag.
    if (critical != 0) Extension->AddChild()->SetBoolVal(critical);
    Extension->AddChild()->SetOctVal(Value.substr(0, split));
}

// The first extension line encoded anew whose identifier the certificate does not write; -1 when none.
int32_t FirstInvalidExtensionLine(TStrings* Lines, const TReadList& Read) {
    // An unchanged list is written from its read wrapper, so none of its lines needs checking.
    if (Read.Whole.Holds(Lines->GetText())) return -1;
    for (int32_t i = 0; i < Lines->GetCount(); ++i)
        if (!Read.Item(i).Holds(Lines->Get(i)) && !IsWritableLineType(Lines->GetName(i), false)) return i;
    return -1;
}

}  // namespace

VCL_DEFINE_CLASS(TKX_X509Certificate) {
    using T = TKX_X509Certificate;
    // Each certificate field is registered with StoredIf(false); SigningHelper, the last, is
    // registered without it.
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_X509Certificate", &TKX_DERComponent::StaticClassInfo())
            .Creatable()
            .Integer("Version", &T::GetVersion, &T::SetVersion)
            .StoredIf(false)
            .Str("SerialNumber", &T::GetSerialNumber, &T::SetSerialNumber)
            .StoredIf(false)
            .Str("PublicKeyAlgorithm", &T::GetPublicKeyAlgorithm, &T::SetPublicKeyAlgorithm)
            .StoredIf(false)
            .Str("PublicKeyBitValue", &T::GetPublicKeyBitValue, &T::SetPublicKeyBitValue)
            .StoredIf(false)
            .Str("Signature", &T::GetSignature, &T::SetSignature)
            .StoredIf(false)
            .Strings("Issuer", &T::GetIssuer)
            .StoredIf(false)
            .Strings("Subject", &T::GetSubject)
            .StoredIf(false)
            .Strings("Extensions", &T::GetExtensions)
            .StoredIf(false)
            .Str("NotValidBefore", &T::GetNotValidBefore, &T::SetNotValidBefore)
            .StoredIf(false)
            .Str("NotValidAfter", &T::GetNotValidAfter, &T::SetNotValidAfter)
            .StoredIf(false)
            .Str("SignatureAlgorithm", &T::GetSignatureAlgorithm, &T::SetSignatureAlgorithm)
            .StoredIf(false)
            .Str("SignatureValue", &T::GetSignatureValue, &T::SetSignatureValue)
            .StoredIf(false)
            .Component<TKX_AsymCryptography>("SigningHelper", &T::GetSigningHelper, &T::SetSigningHelper);
    return info;
}

// Both algorithm fields start as MD5-with-RSA, so MakeDERTree's disparity check passes on a new
// certificate. The key algorithm starts as RSA encryption.
TKX_X509Certificate::TKX_X509Certificate(TComponent* AOwner)
    : TKX_DERComponent(AOwner),
      FSignature(OIDMD5WithRSA),
      FPublicKeyAlgorithm(OIDRSAEncryption),
      FSignatureAlgorithm(OIDMD5WithRSA),
      FIssuer(std::make_unique<TStringList>()),
      FSubject(std::make_unique<TStringList>()),
      FExtensions(std::make_unique<TStringList>()),
      FRead(std::make_unique<TX509ReadFields>()) {
    FPEMTitle = "CERTIFICATE";
    GetAbout()->SetProductName("X.509 Certificate");
}

TKX_X509Certificate::~TKX_X509Certificate() = default;

void TKX_X509Certificate::Assign(TPersistent* Source) {
    // Only a certificate source carries the link; any other source leaves SigningHelper as it was.
    if (auto* source = dynamic_cast<TKX_X509Certificate*>(Source)) SetSigningHelper(source->GetSigningHelper());
    TKX_DERComponent::Assign(Source);
}

// ---- Derived properties and the helper link ----------------------------------------------------

String TKX_X509Certificate::GetPublicKeyAlgorithm() const {
    // While a helper is linked its identifier is returned, whatever FPublicKeyAlgorithm holds.
    return FSigningHelper != nullptr ? FSigningHelper->GetObjectID() : FPublicKeyAlgorithm;
}

String TKX_X509Certificate::GetPublicKeyBitValue() const {
    // A stored key wins; the helper only fills in an empty one.
    if (!FPublicKeyBitValue.empty()) return FPublicKeyBitValue;
    return FSigningHelper != nullptr ? FSigningHelper->GetPublicKeyBitValue() : String();
}

String TKX_X509Certificate::GetSignature() const {
    if (!FSignature.empty()) return FSignature;
    return FSigningHelper != nullptr ? FSigningHelper->GetSignatureAlgorithm() : String();
}

void TKX_X509Certificate::SetSigningHelper(TKX_AsymCryptography* Value) {
    // The old helper's free notification is removed and the new one's registered, so Notification
    // clears only the current link.
    if (Value == FSigningHelper) return;
    if (FSigningHelper != nullptr) FSigningHelper->RemoveFreeNotification(this);
    FSigningHelper = Value;
    if (Value != nullptr) Value->FreeNotification(this);
}

void TKX_X509Certificate::Notification(TComponent* AComponent, vcl::TOperation Operation) {
    TKX_DERComponent::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && AComponent == FSigningHelper) FSigningHelper = nullptr;
}

// ---- Reading ------------------------------------------------------------------------------------

void TKX_X509Certificate::LoadDERTree(TDerNode* Node) {
    // The certificate's three children are the to-be-signed part, the outer algorithm and the
    // signature value, read in that order.
    LoadTBSCertificate(Node->GetChild(0));
    FSignatureAlgorithm = LoadAlgorithmIdentifier(Node->GetChild(1));
    FRead->SignatureAlgorithm = RememberField(Node->GetChild(1), FSignatureAlgorithm);
    FSignatureValue = Node->GetChild(2)->GetBitVal();
    FRead->SignatureValue = RememberField(Node->GetChild(2), FSignatureValue);
    // The check comes after every field is assigned, so a refused certificate still leaves its
    // fields loaded.
    if (FSignatureAlgorithm != FSignature) Error(sX509AlgorithmDisparity, {FSignatureAlgorithm, FSignature});
}

void TKX_X509Certificate::LoadTBSCertificate(TDerNode* Node) {
    *FRead = TX509ReadFields();
    const TDerNode* first = Node->GetChild(0);
    int32_t k = 0;
    // The [0] wrapper is optional. When present, its INTEGER n gives version n+1 (2 gives 3) and k
    // moves every later field one child on. When absent, version 0 makes the writer leave the
    // wrapper out.
    if (IsContextSpecific(first, TagVersion) && first->GetChildCount() > 0) {
        // Wraps rather than overflows for a hostile version number.
        FVersion = static_cast<int32_t>(static_cast<uint32_t>(first->GetChild(0)->GetSmallVal()) + 1u);
        k = 1;
    } else {
        FVersion = 0;
    }
    FSerialNumber = Node->GetChild(k)->GetIntVal();
    FSignature = LoadAlgorithmIdentifier(Node->GetChild(k + 1));
    FRead->Signature = RememberField(Node->GetChild(k + 1), FSignature);
    ReadName(Node->GetChild(k + 2), FIssuer.get(), FRead->Issuer);
    const TDerNode* validity = Node->GetChild(k + 3);
    FNotValidBefore = validity->GetChild(0)->GetTimeVal();
    FRead->NotBefore = RememberField(validity->GetChild(0), FNotValidBefore);
    FNotValidAfter = validity->GetChild(1)->GetTimeVal();
    FRead->NotAfter = RememberField(validity->GetChild(1), FNotValidAfter);
    ReadName(Node->GetChild(k + 4), FSubject.get(), FRead->Subject);
    const TDerNode* publicKeyInfo = Node->GetChild(k + 5);
    FPublicKeyAlgorithm = LoadAlgorithmIdentifier(publicKeyInfo->GetChild(0));
    FRead->PublicKeyAlgorithm = RememberField(publicKeyInfo->GetChild(0), FPublicKeyAlgorithm);
    FPublicKeyBitValue = publicKeyInfo->GetChild(1)->GetBitVal();
    FRead->PublicKey = RememberField(publicKeyInfo->GetChild(1), FPublicKeyBitValue);
    // The unique identifiers and anything else after the key are kept as read, around the first
    // extensions element, which is read into the list (an empty entry marks its place).
    FExtensions->Clear();
    // Only the first [3] element becomes the list; any later one is kept as DER like the other
    // trailing elements.
    bool extensionsRead = false;
    for (int32_t i = k + 6; i < Node->GetChildCount(); ++i) {
        const TDerNode* element = Node->GetChild(i);
        if (!extensionsRead && IsContextSpecific(element, TagExtensions)) {
            ReadExtensions(element, FExtensions.get(), FRead->Extensions);
            // The empty entry marks the position where MakeTbsCertificate writes the extensions
            // again.
            FRead->Trailing.emplace_back();
            extensionsRead = true;
        } else {
            // Stored as hex DER and written back unchanged through SetDERCode.
            FRead->Trailing.push_back(element->GetDERCode());
        }
    }
}

// Parameters, absent or present, are not interpreted: they are written back from the octets read.
String TKX_X509Certificate::LoadAlgorithmIdentifier(TDerNode* Node) const { return Node->GetChild(0)->GetOIDVal(); }

// ---- Writing ------------------------------------------------------------------------------------

// The reader refuses a certificate whose two algorithms differ, so the writer does too: a file or
// form written from such a state could never be opened again.
void TKX_X509Certificate::MakeDERTree(TDerNode* Node) const {
    // GetSignature falls back to the helper's algorithm when FSignature is empty, so the check
    // compares against what will actually be written.
    const String inner = GetSignature();
    if (FSignatureAlgorithm != inner) Error(sX509AlgorithmDisparity, {FSignatureAlgorithm, inner});
    MakeTbsCertificate(Node->AddChild());
    AddAlgorithmIdentifier(Node, FRead->SignatureAlgorithm, FSignatureAlgorithm);
    AddField(Node, FRead->SignatureValue, FSignatureValue, [&](TDerNode* value) { value->SetBitVal(FSignatureValue); });
}

void TKX_X509Certificate::CheckLineIdentifiers() const {
    // All three lists are scanned before any error. The first list in Issuer, Subject, Extensions
    // order that holds an invalid line decides the message.
    const struct {
        const char* Label;
        TStrings* Lines;
        int32_t Invalid;
    } lists[] = {
        {"Issuer", FIssuer.get(), FirstInvalidNameLine(FIssuer.get(), FRead->Issuer)},
        {"Subject", FSubject.get(), FirstInvalidNameLine(FSubject.get(), FRead->Subject)},
        {"Extensions", FExtensions.get(), FirstInvalidExtensionLine(FExtensions.get(), FRead->Extensions)},
    };
    for (const auto& list : lists)
        if (list.Invalid >= 0) Error(sX509InvalidLineOID, {list.Label, list.Lines->Get(list.Invalid)});
}

bool TKX_X509Certificate::NameLineJoinsPrevious(TStrings* Names, int32_t Index) const {
    const TReadName none;
    // Any other list is matched against an empty record, so only the join mark can join its lines.
    const TReadName& read = Names == FIssuer.get() ? FRead->Issuer : Names == FSubject.get() ? FRead->Subject : none;
    return JoinsPreviousRDN(Names, read, Index);
}

// Every caller builds the to-be-signed part through here, so the identifier check guards them all.
void TKX_X509Certificate::MakeTbsCertificate(TDerNode* Node) const {
    CheckLineIdentifiers();
    // Version 0 writes no wrapper; version n writes n-1, so 3 is written as 2. Subtracting in
    // unsigned wraps rather than overflowing.
    if (FVersion != 0) {
        TDerNode* version = Node->AddChild();
        version->SetTagClass(DerClassContextSpecific);
        version->SetTag(TagVersion);
        version->AddChild()->SetSmallVal(static_cast<int32_t>(static_cast<uint32_t>(FVersion) - 1u));
    }
    Node->AddChild()->SetIntVal(FSerialNumber);
    AddAlgorithmIdentifier(Node, FRead->Signature, GetSignature());
    MakeName(Node->AddChild(), FIssuer.get(), FRead->Issuer);
    TDerNode* validity = Node->AddChild();
    AddField(validity, FRead->NotBefore, FNotValidBefore, [&](TDerNode* time) { MakeTime(time, FNotValidBefore); });
    AddField(validity, FRead->NotAfter, FNotValidAfter, [&](TDerNode* time) { MakeTime(time, FNotValidAfter); });
    MakeName(Node->AddChild(), FSubject.get(), FRead->Subject);
    TDerNode* publicKeyInfo = Node->AddChild();
    AddAlgorithmIdentifier(publicKeyInfo, FRead->PublicKeyAlgorithm, FPublicKeyAlgorithm);
    const String key = GetPublicKeyBitValue();
    AddField(publicKeyInfo, FRead->PublicKey, key, [&](TDerNode* bits) { bits->SetBitVal(key); });
    bool extensionsWritten = false;
    // Trailing elements come back in the order read, with the extensions at the marked position.
    for (const String& element : FRead->Trailing) {
        if (!element.empty()) {
            Node->AddChild()->SetDERCode(element);
        } else {
            MakeExtensions(Node);
            extensionsWritten = true;
        }
    }
    // With no extensions read (a new certificate, or none in the file), the list goes after every
    // trailing element.
    if (!extensionsWritten) MakeExtensions(Node);
}

// Lines read keep their elements while unchanged; an emptied list drops the element unless it was
// read empty.
void TKX_X509Certificate::MakeExtensions(TDerNode* Node) const {
    const TReadList& read = FRead->Extensions;
    // A list read as an empty wrapper still holds the empty text, so that wrapper is written back
    // even though no lines remain.
    if (FExtensions->GetCount() == 0 && !read.Whole.Holds(FExtensions->GetText())) return;
    AddField(Node, read.Whole, FExtensions->GetText(), [&](TDerNode* wrapper) {
        wrapper->SetTagClass(DerClassContextSpecific);
        wrapper->SetTag(TagExtensions);
        TDerNode* extensions = wrapper->AddChild();
        extensions->SetTag(DerTagSequence);
        for (int32_t i = 0; i < FExtensions->GetCount(); ++i)
            AddField(extensions, read.Item(i), FExtensions->Get(i), [&](TDerNode* extension) {
                // GetName is the text before "=", and GetValueFromIndex the value hex with its
                // critical octet after it.
                MakeExtension(extension, FExtensions->GetName(i), FExtensions->GetValueFromIndex(i));
            });
    });
}

void TKX_X509Certificate::AddAlgorithmIdentifier(TDerNode* Parent, const TReadField& Read, const String& OID) const {
    AddField(Parent, Read, OID, [&](TDerNode* identifier) { MakeAlgorithmIdentifier(identifier, OID); });
}

void TKX_X509Certificate::MakeAlgorithmIdentifier(TDerNode* Node, const String& OID) const {
    Node->AddChild()->SetOIDVal(OID);
    // An identifier encoded anew always gets NULL parameters; one read keeps its own parameters
    // through its remembered element.
    Node->AddChild()->SetTag(DerTagNull);
}

// ---- Signing and verification -------------------------------------------------------------------

void TKX_X509Certificate::UpdateSignature() {
    // Every precondition raises before any property changes.
    if (FSigningHelper == nullptr) Error(sX509NoSigningHelper);
    if (FSigningHelper->GetObjectID().empty()) Error(sX509HelperObjectIDNull);
    const String algorithm = FSigningHelper->GetSignatureAlgorithm();
    if (algorithm.empty()) Error(sX509HelperSignAlgorithmNull);
    CheckLineIdentifiers();  // before the helper's values replace the certificate's
    FPublicKeyAlgorithm = FSigningHelper->GetObjectID();
    FPublicKeyBitValue = FSigningHelper->GetPublicKeyBitValue();
    // Both algorithms take the helper's value, so the disparity check in MakeDERTree passes after
    // signing.
    FSignature = algorithm;
    FSignatureAlgorithm = algorithm;
    TDerNode tbs;
    MakeTbsCertificate(&tbs);
    // The helper signs the hex of the rebuilt to-be-signed part, which already carries the
    // helper's key and algorithm.
    FSigningHelper->SignHexStr(tbs.GetDERCode());
    FSignatureValue = FSigningHelper->GetSignatureValueHexStr();
}

void TKX_X509Certificate::VerifySignature() {
    String digestOID;
    VerifySignature(digestOID);
}

void TKX_X509Certificate::VerifySignature(String& DigestOID) {
    TDerNode tbs;
    // Built from the current properties, so any edited field changes what is verified. Line
    // identifier errors raise before the key check below.
    MakeTbsCertificate(&tbs);
    if (FPublicKeyAlgorithm != OIDRSAEncryption && FPublicKeyAlgorithm != OIDX500RSA)
        Error(sX509UnknownPubKeyAlgorithm, {FPublicKeyAlgorithm});
    // The verifier has no owner; the unique_ptr frees it on every path, including when
    // verification raises.
    auto verifier = std::make_unique<TKX_RSACryptography>(nullptr);
    verifier->SetName(VerifierName);
    verifier->SetPublicKeyBitValue(GetPublicKeyBitValue());
    TMemoryStream encoding;
    tbs.SaveToStream(&encoding);
    String digestOID, digestHex;
    verifier->VerifySignature(encoding.GetMemory(), static_cast<uint32_t>(encoding.GetSize()), FSignatureValue,
                              digestOID, digestHex);
    AcceptSignatureDigest(verifier.get(), digestOID);
    // The caller's DigestOID is set only after both verification and AcceptSignatureDigest have
    // passed.
    DigestOID = digestOID;
}

void TKX_X509Certificate::AcceptSignatureDigest(TKX_AsymCryptography* Verifier, const String& DigestOID) {
    // Both sides as the signature algorithm the verifier's map makes of them, which also makes the
    // two identifiers of SHA-1 one digest.
    const String found = Verifier->GetSignatureByDigestOID(DigestOID);
    const String named =
        FSignatureAlgorithm == OIDSHA1WithRSAAlternative ? String(OIDSHA1WithRSA) : FSignatureAlgorithm;
    // A digest found for the named algorithm means the kit knows it, and the digest must then
    // agree exactly.
    if (!Verifier->GetDigestOIDBySignature(named).empty()) {
        // A signature over another digest than the one the certificate names is no signature of it.
        if (found != named) Error(sRSAVerifyError, {Verifier->GetName()});
        return;
    }
    // A digest the signing map does not name (RIPEMD-160) leaves the algorithm as it was.
    if (!found.empty()) FSignatureAlgorithm = found;
}

}  // namespace kx
