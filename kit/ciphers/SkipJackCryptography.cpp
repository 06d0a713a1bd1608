/*
 * Registers the Skipjack component as a creatable class below the symmetric cryptography base,
 * adding no properties.
 */
#include "SkipJackCryptography.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_SkipJackCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_SkipJackCryptography>("TKX_SkipJackCryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

}  // namespace kx
