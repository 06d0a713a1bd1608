// SAFER's tables, computed at compile time from their definition so that no digit can be mistyped.
#include "SaferTables.h"

namespace kx {
namespace {

constexpr std::array<uint8_t, 256> MakeExp() {
    std::array<uint8_t, 256> table{};
    uint32_t power = 1;
    for (uint32_t x = 0; x < 256; ++x) {
        table[x] = static_cast<uint8_t>(power);  // 45^128 = 256 mod 257 becomes 0
        power = power * 45 % 257;
    }
    return table;
}

constexpr std::array<uint8_t, 256> MakeLog(const std::array<uint8_t, 256>& exp) {
    std::array<uint8_t, 256> table{};
    for (uint32_t x = 0; x < 256; ++x) table[exp[x]] = static_cast<uint8_t>(x);
    return table;
}

constexpr std::array<uint8_t, 256> Exp = MakeExp();
constexpr std::array<uint8_t, 256> Log = MakeLog(Exp);

static_assert(Exp[0] == 0x01 && Exp[1] == 0x2D && Exp[2] == 0xE2 && Exp[3] == 0x93);
static_assert(Exp[128] == 0 && Log[0] == 128);

}  // namespace

const std::array<uint8_t, 256> SaferExp = Exp;
const std::array<uint8_t, 256> SaferLog = Log;

}  // namespace kx
