// AES: the key schedule (FIPS 197 5.2 and 5.3.5), and every block call routed through the path
// selected in AESPaths.h.
#include "AES.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "AESPaths.h"
#include "LoadStore.h"

namespace kx {
namespace {

// The wide VAES path comes first, then the one-block instruction path; each returns null where the
// processor lacks it, so the portable path is the fallback and a path is always found.
const detail::TAESPath& FastestPath() {
    if (const detail::TAESPath* vector = detail::AESVectorPath()) return *vector;
    if (const detail::TAESPath* instructions = detail::AESInstructionPath()) return *instructions;
    return detail::AESPortablePath();
}

// Made on first use, so AES works from any static initialiser too.
std::atomic<const detail::TAESPath*>& Selected() {
    // A function-local static is initialised once, on the first call, and C++ makes that first
    // initialisation thread-safe.
    static std::atomic<const detail::TAESPath*> path{&FastestPath()};
    return path;
}

// Every block call reads the currently selected path afresh, so a later SelectAESPath takes effect
// on the next call.
const detail::TAESPath& Path() { return *Selected().load(std::memory_order_relaxed); }

const AESExtendedKey& Key(const void* ExtKey) { return *static_cast<const AESExtendedKey*>(ExtKey); }
uint8_t* Bytes(void* Data) { return static_cast<uint8_t*>(Data); }
const uint8_t* Bytes(const void* Data) { return static_cast<const uint8_t*>(Data); }

}  // namespace

// Returns the path that was selected before, so a caller can put it back afterwards.
const detail::TAESPath& detail::SelectAESPath(const TAESPath& Path) { return *Selected().exchange(&Path); }

// Words w[i] hold the state's columns, least significant byte first, so RotWord is a rotation right
// by 8 bits and the round constant enters in the low byte.
bool AESKeySetup(const void* Key, int32_t KeyByteLen, void* ExtKey) {
    if (!AESKeyLengthValid(KeyByteLen)) return false;
    AESExtendedKey& key = *static_cast<AESExtendedKey*>(ExtKey);
    // With 4, 6 or 8 key words, Rounds is 10, 12 or 14, and the schedule has 44, 52 or 60 words.
    const uint32_t nk = static_cast<uint32_t>(KeyByteLen) / 4;
    key.Rounds = nk + 6;
    const uint32_t words = 4 * (key.Rounds + 1);
    // Sized for the longest schedule, 60 words; shorter keys use only its first words.
    uint32_t w[4 * (AESMaxRounds + 1)];
    for (uint32_t i = 0; i < nk; ++i) w[i] = LoadWord<TByteOrder::LittleEndian>(static_cast<const uint8_t*>(Key) + 4 * i);
    uint32_t roundConstant = 1;
    for (uint32_t i = nk; i < words; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            temp = detail::AESSubWord(std::rotr(temp, 8)) ^ roundConstant;
            // Doubling in GF(2^8): 0x80 becomes 0x100 ^ 0x11B = 0x1B, giving the constants 1, 2, 4
            // to 0x80, then 0x1B, 0x36.
            roundConstant = (roundConstant << 1) ^ ((roundConstant >> 7) * 0x11B);
        } else if (nk > 6 && i % nk == 4) {
            temp = detail::AESSubWord(temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
    // Word i becomes column i % 4 of round key i / 4.
    for (uint32_t i = 0; i < words; ++i) StoreWord<TByteOrder::LittleEndian>(key.Encrypt[i / 4] + 4 * (i % 4), w[i]);
    // Decrypt round r is Encrypt round Rounds - r; the first and last are used as they are, and
    // only the inner ones pass through InvMixColumns.
    for (uint32_t round = 0; round <= key.Rounds; ++round) {
        std::memcpy(key.Decrypt[round], key.Encrypt[key.Rounds - round], 16);
        if (round != 0 && round != key.Rounds) detail::AESInvMixColumns(key.Decrypt[round]);
    }
    return true;
}

// A single block is ECB with a count of one, In and Out the same buffer.
void AESBlockEncrypt(const void* ExtKey, void* Block) { AESECBEncrypt(ExtKey, Block, Block, 1); }
void AESBlockDecrypt(const void* ExtKey, void* Block) { AESECBDecrypt(ExtKey, Block, Block, 1); }

void AESECBEncrypt(const void* ExtKey, void* Data, uint32_t BlockCount) { AESECBEncrypt(ExtKey, Data, Data, BlockCount); }
void AESECBDecrypt(const void* ExtKey, void* Data, uint32_t BlockCount) { AESECBDecrypt(ExtKey, Data, Data, BlockCount); }

void AESECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount) {
    Path().Encrypt(Key(ExtKey), Bytes(In), Bytes(Out), BlockCount);
}

void AESECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount) {
    Path().Decrypt(Key(ExtKey), Bytes(In), Bytes(Out), BlockCount);
}

void AESCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    Path().CBCEncrypt(Key(ExtKey), Bytes(In), Bytes(Out), BlockCount, Bytes(Vector));
}

void AESCBCDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    Path().CBCDecrypt(Key(ExtKey), Bytes(In), Bytes(Out), BlockCount, Bytes(Vector));
}

}  // namespace kx
