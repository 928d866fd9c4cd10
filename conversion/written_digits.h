#pragma once
// The fifteen significant digits that a number is written with.
//
// The magnitude is rounded to 18 significant digits (to nearest, ties to
// even) and then to 15 (up when the 16th digit is 5 or more):
//   1/3                     -> {333333333333333, -1}
//   999999999999999.5       -> {1000000000000000, 14}: the carry leaves 1E15
//   0.00009999999999999999  -> {1000000000000000, -5}: 0,0001
//   123456789012345.4995 (19 digits) -> the 18-digit tie goes to ...500,
//                              so the 15th digit is raised: ...346
// With S the magnitude scaled into [10^17, 10^18) the digits are
// floor((S + 500.5) / 1000): only where S mod 1000 is near 499.5 does the
// rounding need exact arithmetic.

#include <cstdint>

#include "conversion/extended.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

struct WrittenDigits {
    // 10^14 <= digits <= 10^15; 10^15 is the carry out of the first digit.
    std::uint64_t digits;
    // The magnitude lies in [10^power, 10^(power + 1)).
    int power;
};

// floor(binaryPower * log10(2)), or one less, for |binaryPower| < 16500.
inline int DecimalPowerEstimate(int binaryPower) { return (binaryPower * 78913) >> 18; }

// For a finite magnitude > 0, exact.
WrittenDigits DigitsToWrite(const Extended& magnitude);

// The same with big integers throughout: slow, for what the fast ways
// leave.
WrittenDigits ExactDigitsToWrite(Extended magnitude);

// Whether S = magnitude * 10^(17 - power) reaches 1000 * thousands + 499.5,
// where the digits are raised: exact, with big integers.
bool ReachesTie(Extended magnitude, int power, std::uint64_t thousands);

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
