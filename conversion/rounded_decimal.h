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

// 5^0 .. 5^27
inline constexpr std::uint64_t kPowersOfFive[kLargestExactPower + 1] = {
    1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull, 390625ull, 1953125ull,
    9765625ull, 48828125ull, 244140625ull, 1220703125ull, 6103515625ull, 30517578125ull,
    152587890625ull, 762939453125ull, 3814697265625ull, 19073486328125ull,
    95367431640625ull, 476837158203125ull, 2384185791015625ull, 11920928955078125ull,
    59604644775390625ull, 298023223876953125ull, 1490116119384765625ull,
    7450580596923828125ull};

Extended RoundedDecimal(std::uint64_t digits, int power);

}  // namespace conversion
