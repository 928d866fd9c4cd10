#pragma once
// The extended format's arithmetic in integers, rounding to nearest with
// ties to even exactly as the x87 unit does at 64-bit precision, without
// touching the floating-point unit (so no flag is ever raised).
//
//   MultiplyByTen({0x8000000000000000, 0})           -> 10
//   Multiply(1, 10^4608) and so on                    -> as the x87 unit
//   Divide(1e-4608 as soft, 10^512)                   -> a denormal, rounded once
//   exponent above 16383 after an operation           -> overflow

#include <cstdint>

#include "conversion/conversion.h"
#include "conversion/nearest_power_of_ten.h"

namespace conversion {

// significand * 2^(exponent - 63), the significand's top bit set; zero is a
// zero significand. A denormal result keeps this form, its low bits zero.
struct SoftExtended {
    std::uint64_t significand;
    int exponent;
};

inline constexpr int kLargestExtendedExponent = 16383;

SoftExtended FromInteger(std::uint64_t value);  // value > 0, exact
SoftExtended MultiplyByTen(SoftExtended value);
SoftExtended AddDigit(SoftExtended value, unsigned digit);
SoftExtended Multiply(SoftExtended value, ExtendedParts factor);
// Divides by the table's power of ten at `index` of the given row
// (0: 10^index, 1: 10^(32 index), 2: 10^(512 index)).
SoftExtended DividePower(SoftExtended value, int row, int index);
Extended ToExtended(SoftExtended value);

}  // namespace conversion
