/*
 * Registers the Blowfish component's class information: its name, its base TKX_SymmCryptography,
 * and that it can be created.
 */
#include "BFCryptography.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_BFCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_BFCryptography>("TKX_BFCryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

}  // namespace kx
