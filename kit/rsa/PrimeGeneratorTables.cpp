#include "PrimeGeneratorTables.h"

namespace kx {

const TPrimeTestRounds PrimeTestRoundsTable[PrimeTestRoundsCount] = {
    {1300, 2}, {850, 3}, {650, 4}, {550, 5}, {450, 6}, {400, 7},
    {350, 8},  {300, 9}, {250, 12}, {200, 15}, {150, 18}, {0, 27},
};

}  // namespace kx
