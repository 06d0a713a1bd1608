#include "KXCryptoComp.h"

namespace kx {

void RegisterComponentClasses() {
    vcl::RegisterClasses({
        &TKX_DESCryptography::StaticClassInfo(),
    });
}

}  // namespace kx
