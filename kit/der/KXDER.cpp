// Module functions of the DER unit over whole DER files and content octets.
#include "AtomicFile.h"
#include "KXDER.h"
#include "KXUtils.h"
#include "SecureRandom.h"

namespace kx {

String BytesToDerStr(const void* Buffer, int32_t Length, int32_t TagClass, int32_t Tag) {
    // Only the universal class selects a text form; the same tag numbers in other classes fall
    // through to hex.
    if (TagClass == DerClassUniversal) {
        switch (Tag) {
            case DerTagObjectIdentifier:
                return BytesToOIDStr(Buffer, Length);
            case DerTagPrintableString:
            case DerTagIA5String:
            case DerTagUTCTime:
                return BytesToStr(Buffer, Length);
            default:
                break;
        }
    }
    return BytesToHexStr(Buffer, Length);
}

String LoadDERFromFile(const String& FileName) {
    TDerNode node;
    // The hex is the parsed tree encoded again by the writer, not the file's bytes copied.
    node.LoadFromFile(FileName);
    return node.GetDERCode();
}

void SaveDERToFile(const String& FileName, const String& DERHexStr) {
    TDerNode node;
    node.SetDERCode(DERHexStr);
    node.SaveToFile(FileName);
}

namespace {

// Hands the octets Bytes holds to a key file and wipes them, on every path.
void WriteSecretStream(const String& FileName, vcl::TMemoryStream& Bytes) {
    // The wipe runs when the scope ends, so the bytes are cleared even when WriteSecretFile
    // raises.
    const vcl::TWipeOnExit wipe(Bytes);
    vcl::WriteSecretFile(FileName, Bytes.GetMemory(), static_cast<size_t>(Bytes.GetSize()));
}

}  // namespace

void SaveDERToSecretFile(const String& FileName, const String& DERHexStr) {
    TDerNode node;
    node.SetDERCode(DERHexStr);
    vcl::TMemoryStream octets;
    node.SaveToStream(&octets);
    // The DER octets go to disk only through WriteSecretStream, never through an ordinary file
    // stream.
    WriteSecretStream(FileName, octets);
}

void SaveDERToSecretPEMFile(const String& FileName, const String& Title, const String& DERHexStr) {
    TDerNode node;
    node.SetDERCode(DERHexStr);
    node.SetPEMTitle(Title);
    vcl::TMemoryStream text;
    node.SaveToPEMStream(&text);
    // The PEM text takes the same path, so the Base64 form of the key is wiped too.
    WriteSecretStream(FileName, text);
}

}  // namespace kx
