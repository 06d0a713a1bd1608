// Loads the installed design-time package into a registry of its own and lists the palette; exits
// non-zero unless the kit's 22 components and the About editor arrived.
#include <DesignPackage.h>

#include <cstdio>
#include <memory>

int main() {
    dsgn::TDesignRegistry registry;
    dsgn::LoadPackage(KX_CIPHERPACK_PATH, registry);
    const auto classes = registry.GetPageComponents("KXCrypto");
    for (const vcl::TClassInfo* cls : classes) std::printf("%s\n", cls->Name.c_str());
    std::unique_ptr<vcl::TComponent> component(classes.front()->Create(nullptr));
    const auto editor = registry.GetComponentEditor(component.get());
    return classes.size() == 22 && editor && editor->GetEditorName() == "TKX_AboutEditor" ? 0 : 1;
}
