#pragma once
// The extended value nearest to a power of ten, computed exactly with big
// integers (round to nearest, ties to even). The table of powers of ten is
// generated from it, and checked against it.
//
//   NearestPowerOfTen(0)   -> {0x8000000000000000, -63}        (exactly 1)
//   NearestPowerOfTen(27)  -> exactly 10^27 (5^27 fits 64 bits)
//   NearestPowerOfTen(28)  -> 10^28 rounded to a 64-bit significand

#include "conversion/extended_parts.h"

namespace conversion::inline CONVERSION_VARIANT {

ExtendedParts NearestPowerOfTen(int power);  // power >= 0

}  // namespace conversion::inline CONVERSION_VARIANT
