// Secrets are overwritten before their memory goes back to the heap: this program's operator delete
// looks, while armed, for a run of the marker octet in every block it releases. While armed, the
// secure random source gives the marker too, so that generated keys are secrets it looks for.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Octets of the marker as the kit's hex text.
kx::String MarkerHex(size_t Octets) {
    kx::String hex;
    for (size_t i = 0; i < Octets; ++i) hex += "A5";
    return hex;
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

// Takes the C library's place for the whole program; unarmed, it asks the kernel as the library does.
ssize_t getrandom(void* Buffer, size_t Count, unsigned int Flags) {
    if (!Armed) return syscall(SYS_getrandom, Buffer, Count, Flags);
    std::memset(Buffer, Marker, Count);
    return static_cast<ssize_t>(Count);
}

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
    const kx::String pattern = MarkerHex(64);
    rsa->AssignPrivateKey("C" + kx::String(254, '0') + "1", pattern);
    rsa->SetSeedHexStr(pattern.substr(0, 40));
    EXPECT_EQ(BetrayedBy([&] { delete rsa; }), 0);
}

TEST(SecretWiping, GeneratedSymmetricKeysAndVectors) {
    for (uint32_t length : {8u, 32u, 56u}) {
        SCOPED_TRACE(length);
        auto* cipher = new kx::TKX_BFCryptography(nullptr);
        EXPECT_EQ(BetrayedBy([&] { cipher->GenerateKeys(length); }), 0);
        // The key generated is the marker: the inspection saw the secret's every copy.
        EXPECT_EQ(cipher->GetKeyHexStr(), MarkerHex(length));
        delete cipher;
    }
}

// The inspection itself works: an unwiped buffer is caught.
TEST(SecretWiping, AnUnwipedBufferIsCaught) {
    auto* plain = new std::vector<uint8_t>(16, Marker);
    EXPECT_EQ(BetrayedBy([&] { delete plain; }), 1);  // the vector's buffer
}
