// The design-time package KXCipherPack: the kit, the design layer and the kit's editors in one
// shared library, registered with the host through the package entry point.
#include "DesignPackage.h"
#include "KXRegister.h"

extern "C" __attribute__((visibility("default"))) void KXDesignPackageRegister(dsgn::TDesignRegistry* Host) {
    dsgn::TDesignRegistry::ForwardServices(*Host);
    kx::Register(*Host);
}
