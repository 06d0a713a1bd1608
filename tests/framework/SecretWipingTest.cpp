// Secrets are overwritten before their memory goes back to the heap: this program's operator delete
// looks, while armed, for a run of the marker octet in every block it releases.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "KXCryptoComp.h"
#include "RSACryptography.h"

namespace {

constexpr uint8_t Marker = 0xA5;
constexpr size_t Run = 8;  // the marker this many times in a row betrays a secret
bool Armed = false;
int Betrayed = 0;

void Inspect(void* Block, size_t Size) {
    if (!Armed || Block == nullptr) return;
    const uint8_t run[Run] = {Marker, Marker, Marker, Marker, Marker, Marker, Marker, Marker};
    if (memmem(Block, Size, run, Run) != nullptr) ++Betrayed;
}

// Counts the released blocks that still hold a secret while Action runs.
template <class F>
int BetrayedBy(F&& Action) {
    Betrayed = 0;
    Armed = true;
    Action();
    Armed = false;
    return Betrayed;
}

void Release(void* Block) {
    if (Block != nullptr) Inspect(Block, malloc_usable_size(Block));
    std::free(Block);
}

}  // namespace

void* operator new(size_t Size) {
    if (void* p = std::malloc(Size == 0 ? 1 : Size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* Block) noexcept { Release(Block); }
void operator delete(void* Block, size_t) noexcept { Release(Block); }

TEST(SecretWiping, SymmetricKeysAndVectorsOnReplacementAndDestruction) {
    const std::vector<uint8_t> secret(8, Marker), longer(24, 0x11);
    auto* des = new kx::TKX_BFCryptography(nullptr);
    des->SetUserKey(secret.data(), 8);
    des->SetInitVector(secret.data(), 8);
    // A longer key moves to a new buffer: the old one goes back to the heap.
    EXPECT_EQ(BetrayedBy([&] { des->SetUserKey(longer.data(), 24); }), 0);
    des->SetUserKey(secret.data(), 8);
    EXPECT_EQ(BetrayedBy([&] { delete des; }), 0);
}

TEST(SecretWiping, RSAPrivateNumbersSeedAndKey) {
    auto* rsa = new kx::TKX_RSACryptography(nullptr);
    const kx::String pattern = [] {
        kx::String hex;
        for (size_t i = 0; i < 64; ++i) hex += "A5";
        return hex;
    }();
    rsa->AssignPrivateKey("C" + kx::String(254, '0') + "1", pattern);
    rsa->SetSeedHexStr(pattern.substr(0, 40));
    EXPECT_EQ(BetrayedBy([&] { delete rsa; }), 0);
}

// The inspection itself works: an unwiped buffer is caught.
TEST(SecretWiping, AnUnwipedBufferIsCaught) {
    auto* plain = new std::vector<uint8_t>(16, Marker);
    EXPECT_EQ(BetrayedBy([&] { delete plain; }), 1);  // the vector's buffer
}
