// The PEM reader: any text is PEM (a body decoded into the node), not PEM (false, node untouched), or
// a clear error from the Base64 or DER layers; a PEM text read is written and read back the same.
#include "FuzzSupport.h"
#include "KXDER.h"

using namespace kx;
using kxfuzz::Require;

namespace {

void LoadFromStream(const uint8_t* Data, size_t Size) {
    vcl::TMemoryStream input;
    if (Size) input.WriteBuffer(Data, static_cast<int32_t>(Size));
    input.SetPosition(0);
    TDerNode node;
    bool isPEM = false;
    try {
        isPEM = node.LoadFromPEMStream(&input);
    } catch (const vcl::Exception&) {
        return;
    }
    if (!isPEM) {
        // The title changes already for matching marker lines around an empty body.
        Require(node.GetChildCount() == 0 && node.GetDataByteLen() == 0, "text that is not PEM loads nothing");
        return;
    }
    if (node.GetPEMTitle().empty()) return;  // written as nothing

    vcl::TMemoryStream written;
    node.SaveToPEMStream(&written);
    written.SetPosition(0);
    TDerNode again;
    Require(again.LoadFromPEMStream(&written), "written PEM is PEM");
    Require(again.GetPEMTitle() == node.GetPEMTitle(), "written PEM keeps its title");
    Require(again.GetDERCode() == node.GetDERCode(), "written PEM keeps its body");
}

// The module function over a file: a body's DER as hex with its title, or both empty.
void LoadFromFile(const uint8_t* Data, size_t Size) {
    static kxfuzz::ScratchFile file("pem");
    file.Write(Data, Size);
    String title = "before";
    try {
        const String hex = LoadDERFromPEMFile(file.Path(), title);
        Require(!hex.empty() || title.empty(), "text that is not PEM gives an empty title");
    } catch (const vcl::Exception&) {
        // Base64 or DER errors of the body.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    LoadFromStream(Data, Size);
    LoadFromFile(Data, Size);
    return 0;
}
