#pragma once
// Scaling by a power of ten in the extended format, with at most three
// rounded factors taken from the table, in this order:
//   10^(n mod 32), 10^(32 * ((n div 32) mod 16)), 10^(512 * (n div 512))
// A factor of 1 changes nothing. For n <= 27 the one factor is exact.
//
//   MultiplyByPowerOfTen(3, 2)        -> 300
//   MultiplyByPowerOfTen(1, 4932)     -> 1e4932 (three roundings)
//   MultiplyByPowerOfTen(1, 4933)     -> false: the product overflows
//   DivideByPowerOfTen(625, 1)        -> 62.5

#include <cmath>

#include "conversion/conversion.h"
#include "conversion/powers_of_ten_table.h"

namespace conversion {

inline constexpr int kLargestScaledPower = 512 * 10 - 1;

// value *= 10^power, 0 <= power <= kLargestScaledPower; false when a
// product overflows the extended format.
inline bool MultiplyByPowerOfTen(Extended& value, int power) {
    if (power % 32 != 0) {
        value *= kPowersOfTen[power % 32];
        if (std::isinf(value)) return false;
    }
    if ((power / 32) % 16 != 0) {
        value *= kPowersOfTen32[(power / 32) % 16];
        if (std::isinf(value)) return false;
    }
    if (power / 512 != 0) value *= kPowersOfTen512[power / 512];
    return !std::isinf(value);
}

// value /= 10^power, 0 <= power <= kLargestScaledPower; never overflows.
inline void DivideByPowerOfTen(Extended& value, int power) {
    if (power % 32 != 0) value /= kPowersOfTen[power % 32];
    if ((power / 32) % 16 != 0) value /= kPowersOfTen32[(power / 32) % 16];
    if (power / 512 != 0) value /= kPowersOfTen512[power / 512];
}

}  // namespace conversion
