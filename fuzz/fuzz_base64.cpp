// Base64 decoding: any text either decodes or raises ErrorBase64; the decoded size is exact, a buffer
// one byte short is refused untouched, and what decodes encodes to text that decodes the same.
#include <cstring>
#include <memory>

#include "Base64.h"
#include "FuzzSupport.h"
#include "KXUtils.h"

using namespace kx;
using kxfuzz::Require;

namespace {

void CheckDecode(const uint8_t* Data, size_t Size) {
    const auto length = static_cast<uint32_t>(Size);
    uint32_t pad = 0;
    const uint32_t size = Base64DecodedSize(Data, length, pad);
    // Exactly the decoded size on the heap: a write past it is caught.
    auto output = std::make_unique<uint8_t[]>(size ? size : 1);
    uint32_t written = 0;
    bool decoded = false;
    try {
        decoded = Base64Decode(Data, length, output.get(), size, written);
    } catch (const ErrorBase64&) {
        return;
    }
    Require(decoded && written == size, "a buffer of the decoded size is enough");

    if (size > 0) {
        auto tooSmall = std::make_unique<uint8_t[]>(size - 1 ? size - 1 : 1);
        std::memset(tooSmall.get(), 0xA5, size - 1 ? size - 1 : 1);
        uint32_t ignored = 0;
        Require(!Base64Decode(Data, length, tooSmall.get(), size - 1, ignored), "a short buffer is refused");
        Require(size == 1 || tooSmall[0] == 0xA5, "a refused buffer is left as it was");
    }

    const uint32_t textSize = Base64EncodedSize(size);
    auto text = std::make_unique<uint8_t[]>(textSize ? textSize : 1);
    uint32_t textWritten = 0;
    Require(Base64Encode(output.get(), size, text.get(), textSize, textWritten) && textWritten == textSize,
            "decoded bytes encode");
    uint32_t again = 0, padAgain = 0;
    Require(Base64DecodedSize(text.get(), textSize, padAgain) == size, "re-encoded text has the same size");
    auto second = std::make_unique<uint8_t[]>(size ? size : 1);
    Require(Base64Decode(text.get(), textSize, second.get(), size, again) && again == size &&
                std::memcmp(second.get(), output.get(), size) == 0,
            "re-encoded text decodes to the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    CheckDecode(Data, Size);
    try {
        const String hex = Base64DecodeString(kxfuzz::AsString(Data, Size));
        Require(IsHexStr(hex), "Base64DecodeString gives hex");
        Base64EncodeHexString(hex);
    } catch (const vcl::Exception&) {
        // ErrorBase64 for a character outside the alphabet.
    }
    return 0;
}
