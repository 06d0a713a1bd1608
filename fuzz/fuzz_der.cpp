// The DER parser: any octets either parse into one element or raise a clear error; what parses is
// written back and parsed again to the same tree, and writing that tree gives the same octets.
#include <cstring>

#include "FuzzSupport.h"
#include "KXDER.h"
#include "KXUtils.h"

using namespace kx;
using kxfuzz::Require;

namespace {

bool SameTree(const TDerNode* A, const TDerNode* B) {
    if (A->GetTagClass() != B->GetTagClass() || A->GetTag() != B->GetTag() ||
        A->GetUnlimited() != B->GetUnlimited() || A->GetConstructedForm() != B->GetConstructedForm() ||
        A->GetTagLength() != B->GetTagLength() || A->GetChildCount() != B->GetChildCount() ||
        A->GetDataByteLen() != B->GetDataByteLen())
        return false;
    if (A->GetDataByteLen() > 0 && std::memcmp(A->GetData(), B->GetData(), A->GetDataByteLen()) != 0) return false;
    for (int32_t i = 0; i < A->GetChildCount(); ++i)
        if (!SameTree(A->GetChild(i), B->GetChild(i))) return false;
    return true;
}

// The typed readers over every node: none may read past the content octets.
void ReadValues(const TDerNode* Node) {
    Node->GetIntVal();
    Node->GetOctVal();
    Node->GetBitVal();
    Node->GetStrVal();
    Node->GetOIDVal();
    Node->GetTimeVal();
    Node->GetBoolVal();
    Node->GetSmallVal();
    BytesToDerStr(Node->GetData(), Node->GetDataByteLen(), Node->GetTagClass(), Node->GetTag());
    for (int32_t i = 0; i < Node->GetChildCount(); ++i) ReadValues(Node->GetChild(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0 || Size > 1 << 20) return 0;
    TDerNode first;
    try {
        Require(first.LoadFromBuffer(Data, static_cast<int32_t>(Size)) == static_cast<int32_t>(Size),
                "a bounded parse consumes all of its input");
    } catch (const vcl::Exception&) {
        return 0;
    }
    try {
        ReadValues(&first);
    } catch (const vcl::Exception&) {
        // A typed reader may refuse content of another type.
    }
    const String code = first.GetDERCode();
    TDerNode second;
    try {
        second.SetDERCode(code);
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "written tree does not parse: %s\n", e.what());
        Require(false, "what parses is written so that it parses again");
    }
    Require(SameTree(&first, &second), "the written tree parses to the same tree");
    Require(second.GetDERCode() == code, "writing the same tree gives the same octets");
    return 0;
}
