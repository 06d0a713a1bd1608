// Module functions of the DER unit over whole DER files and content octets.
#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

String BytesToDerStr(const void* Buffer, int32_t Length, int32_t TagClass, int32_t Tag) {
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
    node.LoadFromFile(FileName);
    return node.GetDERCode();
}

void SaveDERToFile(const String& FileName, const String& DERHexStr) {
    TDerNode node;
    node.SetDERCode(DERHexStr);
    node.SaveToFile(FileName);
}

}  // namespace kx
