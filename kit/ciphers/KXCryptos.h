// The kit's primitives: block and stream ciphers, digests and the Base64 codec, as plain functions
// over caller-owned buffers.
#pragma once

#include "AES.h"
#include "Base64.h"
#include "Blowfish.h"
#include "CAST.h"
#include "CipherMode.h"
#include "DES.h"
#include "IDEA.h"
#include "MD2.h"
#include "MD4.h"
#include "MD5.h"
#include "MDX.h"
#include "RC2.h"
#include "RC4.h"
#include "RC5.h"
#include "RIPEMD160.h"
#include "RSAPadding.h"
#include "SHA1.h"
#include "SHA2.h"
#include "Safer.h"
#include "SkipJack.h"
