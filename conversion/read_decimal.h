#pragma once
// Reading D * 10^N rounded once to the extended format (to nearest, ties to even),
// always a normal value or zero,
// in integer arithmetic, for D < 2^64 and |N| <= 27: the value that the
// extended operations of reading give for such a text, as every factor is
// exact, without touching the floating-point unit.
//
//   ExtendedFromDecimal(625, -1)                     -> 62.5
//   ExtendedFromDecimal(1, -1)                       -> 0.1 rounded to 64 bits
//   ExtendedFromDecimal(18446744073709551615u, 27)   -> 1.8446744073709551615e46 rounded

#include <array>
#include <bit>
#include <cstdint>

#include "conversion/extended_arithmetic.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

inline constexpr int kLargestExactPower = 27;

// 5^0 .. 5^27
inline constexpr std::uint64_t kPowersOfFive[kLargestExactPower + 1] = {
    1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull, 390625ull, 1953125ull,
    9765625ull, 48828125ull, 244140625ull, 1220703125ull, 6103515625ull, 30517578125ull,
    152587890625ull, 762939453125ull, 3814697265625ull, 19073486328125ull,
    95367431640625ull, 476837158203125ull, 2384185791015625ull, 11920928955078125ull,
    59604644775390625ull, 298023223876953125ull, 1490116119384765625ull,
    7450580596923828125ull};

// 2^(127 + b) / 5^k rounded up, b the bit length of 5^k: a 128-bit
// reciprocal with its top bit set, for k = 1 .. 27.
struct FiveReciprocal {
    std::uint64_t high, low;
    int exponent;          // 1 - b - k: with the quotient's shift and the digits' zeros, its exponent
    std::uint64_t excess;  // reciprocal * 5^k - 2^(127 + b), below 5^k
};

inline constexpr auto kFiveReciprocals = [] {
    std::array<FiveReciprocal, kLargestExactPower + 1> reciprocals{};
    for (int k = 1; k <= kLargestExactPower; ++k) {
        const std::uint64_t power = kPowersOfFive[k];
        const int bits = 64 - std::countl_zero(power);
        // 2^(127 + bits) as three words, divided a word at a time.
        const int top = 127 + bits;
        std::uint64_t words[3] = {};
        words[top / 64] = std::uint64_t{1} << (top % 64);
        std::uint64_t quotient[3] = {};
        Uint128 remainder = 0;
        for (int i = 2; i >= 0; --i) {
            const Uint128 current = (remainder << 64) | words[i];
            quotient[i] = static_cast<std::uint64_t>(current / power);
            remainder = current % power;
        }
        // 5^k never divides a power of two: there is always a remainder.
        const Uint128 reciprocal = ((Uint128{quotient[1]} << 64) | quotient[0]) + 1;
        reciprocals[static_cast<std::size_t>(k)] = {
            High(reciprocal), Low(reciprocal),
            1 - bits - k, power - static_cast<std::uint64_t>(remainder)};
    }
    return reciprocals;
}();

// The quotient below rounds exactly only while every excess stays under 2^62.
static_assert([] {
    for (int k = 1; k <= kLargestExactPower; ++k) {
        if (kFiveReciprocals[static_cast<std::size_t>(k)].excess > (std::uint64_t{1} << 62)) return false;
    }
    return true;
}());

[[gnu::always_inline]] inline ExtendedParts ExtendedFromDecimal(std::uint64_t digits, int power) {
    if (digits == 0) return {0, 0};
    if (power >= 0) {
        if (power == 0) return FromInteger(digits);
        return Round(Product(digits, kPowersOfFive[power]), power);
    }
    // digits / 5^k by the reciprocal R: n R, n the digits normalised, is a
    // product P of 191 or 192 bits whose top 64 bits are the quotient, its
    // next bit r (127 or 126) the rounding bit. P exceeds the exact product
    // E = n 2^(127 + b) / 5^k by n e / 5^k < 2^126 / 5^k, e the excess of R.
    // Under bit r, E is j / 5^k of 2^r for a whole j < 5^k, so at least
    // 2^r / 5^k below the next multiple of 2^r: the excess never reaches
    // bit r, and P rounds as E does. Never from a tie: the quotient is exact
    // when 5^k divides the digits, and else not a dyadic fraction.
    const int k = -power;
    const FiveReciprocal& reciprocal = kFiveReciprocals[static_cast<std::size_t>(k)];
    const int zeros = std::countl_zero(digits);
    const std::uint64_t normalized = digits << zeros;
    const Uint128 upper = Product(normalized, reciprocal.high);
    const Uint128 lower = Product(normalized, reciprocal.low);
    const Uint128 middle = Uint128{Low(upper)} + High(lower);
    const std::uint64_t word1 = Low(middle);
    const std::uint64_t word2 = High(upper) + High(middle);
    // P's top bit at 191, or at 190 and moved up by one.
    const unsigned shift = static_cast<unsigned>(1 - (word2 >> 63));
    const std::uint64_t quotient = (word2 << shift) | ((word1 >> 63) & shift);
    const std::uint64_t roundingBit = (word1 << shift) >> 63;
    const int exponent = reciprocal.exponent - static_cast<int>(shift) - zeros;
    const std::uint64_t rounded = quotient + roundingBit;
    if (rounded == 0) return {kTopBit, exponent + 1};
    return {rounded, exponent};
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
