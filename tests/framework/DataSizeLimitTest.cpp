// The in-memory entry points take 32-bit sizes. Every one that is handed a larger buffer (a string
// of several GiB) passes its size through one check, tested here on the size alone: a real buffer
// above 4 GiB would need that much memory, which the sanitizer build cannot spare.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "KXComponent.h"
#include "TestErrors.h"

using namespace kx;

namespace {

// The check as a descendant sees it.
class TSizeCheck : public TKX_Component {
public:
    using TKX_Component::CheckedSize;
    using TKX_Component::TKX_Component;
};

}  // namespace

TEST(DataSizeLimit, SizesUpToTheLimitPassUnchangedAndLargerOnesRaiseNamingBoth) {
    TSizeCheck check(nullptr);
    for (size_t size : {size_t{0}, size_t{1}, size_t{UINT32_MAX} - 1, size_t{UINT32_MAX}})
        EXPECT_EQ(check.CheckedSize(size), size);
    const struct {
        size_t size;
        const char* message;
    } tooLarge[] = {
        {size_t{UINT32_MAX} + 1, "Data too large: 4294967296 bytes, the limit is 4294967295 bytes"},
        // Sizes that would wrap to small ones, cut to 32 bits, are refused too.
        {(size_t{1} << 32) + 16, "Data too large: 4294967312 bytes, the limit is 4294967295 bytes"},
        {SIZE_MAX, "Data too large: 18446744073709551615 bytes, the limit is 4294967295 bytes"},
    };
    for (const auto& c : tooLarge)
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { check.CheckedSize(c.size); }), c.message) << c.size;
}
