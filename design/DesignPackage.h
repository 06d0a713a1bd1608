// Design-time packages: shared libraries that register components and editors with a host's
// registry through one C entry point.
//
// A package exports
//     extern "C" void KXDesignPackageRegister(dsgn::TDesignRegistry* Host);
// which performs its registrations on Host. The package and the host must be built against the
// same version of this layer and the kit, with the same compiler: the registry crosses the boundary
// as a C++ object.
//
// Where a host finds a package is up to the host: the kit's CMake package names the installed
// design-time package as the imported target KXKit::CipherPack, so a host built with it can take
// $<TARGET_FILE:KXKit::CipherPack> as its default, and a host usually also looks beside its own
// program.
#pragma once

#include "DesignRegistry.h"

namespace dsgn {

inline constexpr char kPackageEntryPoint[] = "KXDesignPackageRegister";
using TPackageEntryPoint = void (*)(TDesignRegistry* Host);

// Loads the shared library at Path and calls its entry point on Registry. The library stays loaded
// for the rest of the process: the registrations run its code. Registry must outlive every use of
// the package's editors, whose message boxes it shows. Raises vcl::EInOutError naming the
// library when it cannot be loaded or has no entry point.
void LoadPackage(const String& Path, TDesignRegistry& Registry);

}  // namespace dsgn
