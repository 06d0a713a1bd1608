#include "DesignPackage.h"

#include <dlfcn.h>

namespace dsgn {

void LoadPackage(const String& Path, TDesignRegistry& Registry) {
    // Local binding keeps the package's own copy of the kit apart from the host's.
    void* library = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw vcl::EInOutError(vcl::Format("Cannot load package %s: %s", {Path, dlerror()}));
    auto entry = reinterpret_cast<TPackageEntryPoint>(dlsym(library, kPackageEntryPoint));
    if (!entry) throw vcl::EInOutError(vcl::Format("Package %s has no entry point %s", {Path, kPackageEntryPoint}));
    entry(&Registry);
}

}  // namespace dsgn
