// formcheck FILE Component.Property...: reads a form file with the kit's form-file reader and
// prints "Component.Property=value" for each one asked, in the inspector's text. Built twice: with
// the kit alone (no Qt; the root is a design root of the file's class), and reading into the
// demonstration program's data module as that program does. Exit 1 with the error on stderr when
// the file does not load or names no such component or property.
#include <cstdio>
#include <memory>

#include "DesignModule.h"
#include "FormFiles.h"
#include "KXCryptoComp.h"
#ifdef KX_FORMCHECK_DEMO
#include "fCryptoData.h"
#endif

namespace {

using vcl::String;

std::unique_ptr<vcl::TComponent> Load(const String& FileName) {
    kx::RegisterComponentClasses();
#ifdef KX_FORMCHECK_DEMO
    auto module = std::make_unique<demo::TData1>(nullptr);
    vcl::ReadComponentFile(FileName, module.get(), nullptr);
    return module;
#else
    return dsgn::ReadDesignModuleFile(FileName);
#endif
}

String Value(vcl::TComponent& Module, const String& Path) {
    const size_t dot = Path.find('.');
    vcl::TComponent* component = Module.FindComponent(Path.substr(0, dot));
    if (!component || dot == String::npos) throw vcl::EComponentError("No component " + Path);
    const vcl::TPropInfo* prop = component->ClassInfo().FindProperty(Path.substr(dot + 1));
    if (!prop) throw vcl::EPropertyError("No property " + Path);
    return dsgn::PropertyText(component, *prop);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE Component.Property...\n", argv[0]);
        return 2;
    }
    try {
        std::unique_ptr<vcl::TComponent> module = Load(argv[1]);
        for (int i = 2; i < argc; ++i) std::printf("%s=%s\n", argv[i], Value(*module, argv[i]).c_str());
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
