// The designer's form files, through the code path the designer takes without its window: a file
// is opened into a designing root of the class its header names (handler names kept, bound to
// nothing), its components and properties are listed as the inspector shows them, and the module
// is saved to a file. A file that opens saves to text that opens again, saves to the same text and
// lists the same; a shown value typed again shows the same; after a component is deleted the module
// still saves to text that opens.
#include <fstream>
#include <iterator>
#include <memory>

#include "DesignModule.h"
#include "Dialogs.h"
#include "FormFiles.h"
#include "FuzzSupport.h"
#include "KXCryptoComp.h"

using kxfuzz::Require;
using vcl::String;

namespace {

// What the inspector shows of a value: its text, or the message of the kit error its getter raises
// (a file may give a certificate a key that is no hex). Any other exception escapes: a fault.
template <class Get>
String Shown(Get Value) {
    try {
        return Value();
    } catch (const vcl::Exception& e) {
        return String("error: ") + e.what();
    }
}

// Every component's properties in the inspector's text, with the components a reference may
// name, as the designer shows them on selecting each one; then the component's own form, which the
// inspector writes to tell whether an edit changed it.
String Listing(vcl::TComponent& Module) {
    String out;
    auto list = [&out](vcl::TComponent* Component) {
        for (const vcl::TPropInfo* prop : Component->ClassInfo().AllProperties()) {
            out += Component->GetName() + "." + prop->Name + "=" +
                   Shown([&] { return dsgn::PropertyText(Component, *prop); });
            for (vcl::TComponent* c : dsgn::ReferenceCandidates(Component, *prop)) out += " " + c->GetName();
            out += "\n";
        }
    };
    list(&Module);
    for (int i = 0; i < Module.GetComponentCount(); ++i) {
        vcl::TComponent* component = Module.GetComponent(i);
        list(component);
        out += Shown([&] { return vcl::WriteComponentText(component); });
    }
    return out;
}

// A value the inspector shows is one it takes back as it is: the user who types the shown text
// again (or picks the shown choice) sees the same text after. A setter may still act on the pick
// (a digest version sets its identifier), so only the property itself is compared.
void RetypeShownValues(vcl::TComponent* Component) {
    for (const vcl::TPropInfo* prop : Component->ClassInfo().AllProperties()) {
        try {
            const String shown = dsgn::PropertyText(Component, *prop);
            dsgn::SetPropertyText(Component, *prop, shown);
            const String after = dsgn::PropertyText(Component, *prop);
            if (after != shown) std::fprintf(stderr, "%s: '%s' typed, '%s' shown\n", prop->Name.c_str(), shown.c_str(),
                                             after.c_str());
            Require(after == shown, "a shown value typed again shows the same");
        } catch (const vcl::Exception&) {
            // A value the getter refuses, a kind not typed as text, a read-only property, or a value
            // the setter refuses.
        }
    }
}

// Before and After must be equal but for letter case (a certificate shows its helper's key as
// typed until it has a code of its own, then in the code's capitals); the first line where they
// part goes to the log.
void RequireSameLines(const String& Before, const String& After, const char* What) {
    if (vcl::SameText(Before, After)) return;
    size_t line = 0;
    while (line < Before.size() && line < After.size() && Before[line] == After[line]) ++line;
    line = Before.rfind('\n', line) == String::npos ? 0 : Before.rfind('\n', line) + 1;
    std::fprintf(stderr, "before: %s\nafter:  %s\n", Before.substr(line, Before.find('\n', line) - line).c_str(),
                 After.substr(line, After.find('\n', line) - line).c_str());
    Require(false, What);
}

// File Save: the module written to the designer's file; gives the file's text.
String Save(dsgn::TDesignRoot& Module) {
    static kxfuzz::ScratchFile saved("designer-saved");
    vcl::WriteComponentFile(saved.Path(), &Module);
    std::ifstream file(saved.Path(), std::ios::binary);
    return String(std::istreambuf_iterator<char>(file), {});
}

// File Open of the file just saved, which must read.
std::unique_ptr<dsgn::TDesignRoot> Reopen(const String& Saved) {
    static kxfuzz::ScratchFile copy("designer-reopened");
    try {
        return dsgn::ReadDesignModuleFile(copy.Write(reinterpret_cast<const uint8_t*>(Saved.data()), Saved.size()));
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "saved module does not read: %s\n%s\n", e.what(), Saved.c_str());
        Require(false, "a saved module reads again");
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The classes the package puts on the palette, registered by name as the designer does.
    kx::RegisterComponentClasses();
    // The designer shows key errors in message boxes: answer them all.
    vcl::SetMessageBoxHandler([](const String&, vcl::TMsgDlgType, vcl::TMsgDlgButtons) { return vcl::mrOk; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static kxfuzz::ScratchFile input("designer-form");
    std::unique_ptr<dsgn::TDesignRoot> module;
    try {
        module = dsgn::ReadDesignModuleFile(input.Write(Data, Size));
    } catch (const vcl::Exception&) {
        return 0;
    }
    const String shown = Listing(*module);
    String saved;
    try {
        saved = Save(*module);
    } catch (const vcl::Exception&) {
        return 0;  // the designer shows the error and keeps the module
    }
    std::unique_ptr<dsgn::TDesignRoot> again = Reopen(saved);
    Require(Save(*again) == saved, "a module read again saves the same text");
    RequireSameLines(shown, Listing(*again), "a module read again shows the same properties");

    for (int i = 0; i < again->GetComponentCount(); ++i) RetypeShownValues(again->GetComponent(i));
    if (again->GetComponentCount() > 0) {
        // One component goes (which one, the input decides); references to it are cleared, and the
        // rest still saves.
        delete again->GetComponent(Size % static_cast<size_t>(again->GetComponentCount()));
        Reopen(Save(*again));
    }
    return 0;
}
