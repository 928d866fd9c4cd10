#pragma once
// D * 10^N rounded once to the extended format (to nearest, ties to even),
// in integer arithmetic, for D < 2^64 and |N| <= 27: the value that the
// extended operations of reading give for such a text, as every factor is
// exact, without touching the floating-point unit.
//
//   RoundedDecimal(625, -1)                     -> 62.5
//   RoundedDecimal(1, -1)                       -> 0.1 rounded to 64 bits
//   RoundedDecimal(18446744073709551615u, 27)   -> 1.8446744073709551615e46 rounded

#include <cstdint>

#include "conversion/conversion.h"

namespace conversion {

inline constexpr int kLargestExactPower = 27;

Extended RoundedDecimal(std::uint64_t digits, int power);

}  // namespace conversion
