// The kit's components: the frames and every component built on them.
#pragma once

#include "AESCryptography.h"
#include "BFCryptography.h"
#include "CASTCryptography.h"
#include "CodingComponents.h"
#include "DESCryptography.h"
#include "DigestComponents.h"
#include "IDEACryptography.h"
#include "KXAsymCryptography.h"
#include "KXComponent.h"
#include "KXCryptography.h"
#include "KXSymmCryptography.h"
#include "PrimeGenerator.h"
#include "RC2Cryptography.h"
#include "RC4Cryptography.h"
#include "RC5Cryptography.h"
#include "RSACryptography.h"
#include "RandomGenerator.h"
#include "SaferCryptography.h"
#include "SkipJackCryptography.h"

namespace kx {

// Enters every creatable component class of the kit in the class registry, so that form files can
// hold them. Safe to call more than once.
void RegisterComponentClasses();

}  // namespace kx
