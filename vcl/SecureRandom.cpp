/*
 * Wraps getrandom and explicit_bzero: random bytes are fetched in a loop until the request is
 * filled, and wiping uses explicit_bzero so the zeroing is not dropped as a dead store.
 */
#include "SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "Classes.h"
#include "SysUtils.h"

namespace vcl {

void SecureRandomBytes(void* Buffer, size_t Count) {
    auto* out = static_cast<uint8_t*>(Buffer);
    while (Count > 0) {
        ssize_t got = getrandom(out, Count, 0);
        if (got < 0) {
            // A signal interrupting the call is retried, and a short count loops for the rest.
            if (errno == EINTR) continue;
            throw Exception("Secure random source failed. " + SysErrorMessage(errno));
        }
        out += got;
        Count -= static_cast<size_t>(got);
    }
}

void SecureWipe(void* Buffer, size_t Count) {
    if (Count != 0) explicit_bzero(Buffer, Count);
}

uint32_t SecureRandomWord() {
    uint32_t word;
    SecureRandomBytes(&word, sizeof word);
    return word;
}

void SecureWipe(TMemoryStream& Stream) { SecureWipe(Stream.GetMemory(), static_cast<size_t>(Stream.GetSize())); }

}  // namespace vcl
