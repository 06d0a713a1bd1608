#include "ConstantTime.h"

// valgrind's client requests are a header of macros: a sequence of instructions that does nothing on
// a real processor and that valgrind recognises. Without the header, both functions do nothing.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define KX_MEMCHECK 1
#endif

namespace kx::ct {

void Classify(const void* Data, size_t Size) {
#ifdef KX_MEMCHECK
    (void)VALGRIND_MAKE_MEM_UNDEFINED(Data, Size);
#else
    (void)Data, (void)Size;
#endif
}

void Declassify(const void* Data, size_t Size) {
#ifdef KX_MEMCHECK
    (void)VALGRIND_MAKE_MEM_DEFINED(Data, Size);
#else
    (void)Data, (void)Size;
#endif
}

}  // namespace kx::ct
