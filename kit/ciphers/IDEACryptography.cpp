/*
 * Describes TKX_IDEACryptography to the class system: a creatable class whose info refers to
 * TKX_SymmCryptography's.
 */
#include "IDEACryptography.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_IDEACryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_IDEACryptography>("TKX_IDEACryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

}  // namespace kx
