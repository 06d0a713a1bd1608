// Certificates built from typed field texts: the input's parts, split at NUL octets, are the lines of
// Subject, Issuer and Extensions, set through the certificate's properties around fixed valid
// fields. Whatever certificate the kit then writes (it may refuse lines, never write them badly),
// OpenSSL reads, with the issuer and subject the kit wrote: the same DER, one entry per line with
// the line's identifier and value octets, in the relative distinguished names the lines asked for.
#include <algorithm>
#include <array>

#include <openssl/objects.h>

#include "FuzzOpenSSL.h"
#include "FuzzSupport.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace kx;
using kxfuzz::Require;

namespace {

constexpr int32_t IssuerIndex = 3;  // in a tbsCertificate with a version element
constexpr int32_t SubjectIndex = 5;

std::array<String, 3> Parts(const String& Input) {
    std::array<String, 3> parts;
    size_t start = 0;
    for (String& part : parts) {
        const size_t end = std::min(Input.find('\0', start), Input.size());
        if (start <= Input.size()) part = Input.substr(start, end - start);
        start = end + 1;
    }
    return parts;
}

String ObjectText(const ASN1_OBJECT* Object) {
    char text[512];
    const int length = OBJ_obj2txt(text, sizeof text, Object, 1);
    return length < 0 || length >= static_cast<int>(sizeof text) ? String() : String(text, static_cast<size_t>(length));
}

// OpenSSL's entries of Name against the lines the certificate wrote it from, and its DER against the
// kit's own Name element.
void CheckName(const TKX_X509Certificate& Cert, TStrings* Lines, const X509_NAME* Name, const String& KitDER) {
    Require(kxfuzz::NameDER(Name) == KitDER, "OpenSSL reads the name's DER the kit wrote");
    Require(X509_NAME_entry_count(Name) == Lines->GetCount(), "OpenSSL reads one entry per name line");
    int set = -1;
    for (int32_t i = 0; i < Lines->GetCount(); ++i) {
        // A joined set is written in the order of its encodings: the lines of one set are found in it
        // in some order, so each line is looked for among the entries of its set.
        const bool joins = Cert.NameLineJoinsPrevious(Lines, i);
        if (!joins) ++set;
        bool found = false;
        for (int k = 0; k < X509_NAME_entry_count(Name) && !found; ++k) {
            const X509_NAME_ENTRY* entry = X509_NAME_get_entry(Name, k);
            const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
            const String octets(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                                static_cast<size_t>(ASN1_STRING_length(value)));
            found = X509_NAME_ENTRY_set(entry) == set &&
                    ObjectText(X509_NAME_ENTRY_get_object(entry)) == NameLineOID(Lines->GetName(i)) &&
                    octets == Lines->GetValueFromIndex(i);
        }
        Require(found, "OpenSSL reads each name line as an entry of its set");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > 1 << 14) return 0;
    const std::array<String, 3> parts = Parts(kxfuzz::AsString(Data, Size));
    TKX_X509Certificate cert(nullptr);
    cert.SetSerialNumber("01");
    cert.SetNotValidBefore("260101000000Z");
    cert.SetNotValidAfter("270101000000Z");
    cert.SetPublicKeyBitValue("3006020103020103");
    cert.SetSignatureValue("ABCD");
    cert.GetSubject()->SetText(parts[0]);
    cert.GetIssuer()->SetText(parts[1]);
    cert.GetExtensions()->SetText(parts[2]);
    String code;
    try {
        code = cert.GetDERCode();
    } catch (const vcl::Exception&) {
        return 0;  // a line refused: an identifier the kit does not write, an extension value not hex
    }
    const kxfuzz::X509Ptr x = kxfuzz::ReadX509(HexStrToStr(code));
    Require(x != nullptr, "OpenSSL reads every certificate the kit writes");
    TDerNode root;
    root.SetDERCode(code);
    const TDerNode* tbs = root.GetChild(0);
    CheckName(cert, cert.GetIssuer(), X509_get_issuer_name(x.get()),
              HexStrToStr(tbs->GetChild(IssuerIndex)->GetDERCode()));
    CheckName(cert, cert.GetSubject(), X509_get_subject_name(x.get()),
              HexStrToStr(tbs->GetChild(SubjectIndex)->GetDERCode()));
    return 0;
}
