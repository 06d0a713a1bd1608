// Module functions of the DER unit over whole DER files and content octets.
#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

String BytesToDerStr(const void* Buffer, int32_t Length, int32_t TagClass, int32_t Tag) {
    if (TagClass == 0) {
        switch (Tag) {
            case 6:  // OBJECT IDENTIFIER
                return BytesToOIDStr(Buffer, Length);
            case 19:  // PrintableString
            case 22:  // IA5String
            case 23:  // UTCTime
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
