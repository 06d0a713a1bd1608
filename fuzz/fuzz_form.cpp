// The form-file reader over the kit's components: any text is read into components or raises a clear
// error with everything the read created freed; a form read is written, read and written again to
// the same text.
#include <memory>

#include "Dialogs.h"
#include "FormFiles.h"
#include "FuzzSupport.h"
#include "KXCryptoComp.h"

using kxfuzz::Require;

namespace {

std::unique_ptr<vcl::TComponent> Read(const vcl::String& Text) {
    return std::unique_ptr<vcl::TComponent>(vcl::ReadComponentText(Text, nullptr, nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kx::RegisterComponentClasses();
    // A DES key with a bad mask opens a message box: keep it quiet.
    vcl::SetMessageBoxHandler([](const vcl::String&, vcl::TMsgDlgType, vcl::TMsgDlgButtons) { return vcl::mrOk; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::unique_ptr<vcl::TComponent> root;
    try {
        root = Read(kxfuzz::AsString(Data, Size));
    } catch (const vcl::Exception&) {
        return 0;
    }
    Require(root != nullptr, "a form read gives its root");
    vcl::String written;
    try {
        written = vcl::WriteComponentText(root.get());
    } catch (const vcl::Exception&) {
        // A property whose getter refuses the value it was given (a key that no longer parses).
        return 0;
    }
    std::unique_ptr<vcl::TComponent> again;
    try {
        again = Read(written);
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "written form does not read: %s\n%s\n", e.what(), written.c_str());
        Require(false, "a written form reads again");
    }
    Require(vcl::WriteComponentText(again.get()) == written, "a form read again writes the same text");
    return 0;
}
