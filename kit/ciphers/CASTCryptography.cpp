/*
 * Registers the CAST component's class info as creatable, with the symmetric cryptography class as
 * parent.
 */
#include "CASTCryptography.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_CASTCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_CASTCryptography>("TKX_CASTCryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

}  // namespace kx
