#pragma once
// D * 10^N rounded once to the extended format (to nearest, ties to even),
// in integer arithmetic, for D < 2^64 and |N| <= 27: the value that the
// extended operations of reading give for such a text, as every factor is
// exact, without touching the floating-point unit.
//
//   RoundedDecimal(625, -1)                     -> 62.5
//   RoundedDecimal(1, -1)                       -> 0.1 rounded to 64 bits
//   RoundedDecimal(18446744073709551615u, 27)   -> 1.8446744073709551615e46 rounded

#include <array>
#include <bit>
#include <cstdint>

#include "conversion/conversion.h"
#include "conversion/soft_extended.h"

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

// 5^k shifted to its top bit, with its reciprocal.
inline constexpr auto kFivesDivisors = [] {
    std::array<Divisor, kLargestExactPower + 1> divisors{};
    for (int k = 1; k <= kLargestExactPower; ++k) {
        const std::uint64_t power = kPowersOfFive[k];
        const int shift = std::countl_zero(power);
        divisors[static_cast<std::size_t>(k)] = MakeDivisor(power << shift, 63 - shift);
    }
    return divisors;
}();

[[gnu::always_inline]] inline Extended RoundedDecimal(std::uint64_t digits, int power) {
    if (digits == 0) return 0;
    if (power >= 0) {
        return ToExtended(RoundToExtended(Uint128{digits} * kPowersOfFive[power], power));
    }
    // digits * 2^(63 or 64) / (5^k shifted to its top bit): a quotient of
    // exactly 64 bits; the remainder decides the rounding (never a tie, as
    // 5^k is odd).
    const int k = -power;
    const Divisor& divisor = kFivesDivisors[static_cast<std::size_t>(k)];
    const int zeros = std::countl_zero(digits);
    const std::uint64_t normalized = digits << zeros;
    const bool high = normalized >= divisor.value;
    std::uint64_t remainder;
    // (normalized / 2) * 2^64 or normalized * 2^64, chosen without a branch.
    const std::uint64_t quotient = DivideWords(high ? normalized >> 1 : normalized,
                                               high ? normalized << 63 : 0, divisor, remainder);
    // quotient = digits * 2^(zeros + (63 or 64) - 63 + divisor.exponent) / 5^k
    const int exponent = 63 - (zeros + (high ? 0 : 1) + divisor.exponent) - k;
    const std::uint64_t rounded = quotient + (remainder > divisor.value - remainder);
    if (rounded == 0) return ToExtended({std::uint64_t{1} << 63, exponent + 1});
    return ToExtended({rounded, exponent});
}

}  // namespace conversion
