#pragma once
// The extended format's arithmetic in integers, on ExtendedParts, rounding
// to nearest with ties to even exactly as the x87 unit does at 64-bit
// precision, without touching the floating-point unit (so no flag is ever
// raised). A result whose exponent is above kLargestExponent has
// overflowed.
//
//   MultiplyByTen({0x8000000000000000, -63})         -> {0xA000000000000000, -60}: 10
//   Multiply(1, 10^4608) and so on                    -> as the x87 unit
//   DividePower(1e-4608, row 2, index 1)              -> a denormal, rounded once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "conversion/extended_parts.h"
#include "conversion/powers_of_ten.h"
#include "conversion/uint128.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

// The extended value nearest to (value + a little, when `inexact`) *
// 2^exponent: normal, denormal, zero, or on overflow an infinity. The
// little is less than a unit of value's last bit.
inline ExtendedParts Round(Uint128 value, int exponent, bool inexact = false) {
    if (value == 0) return {0, 0};
    const std::uint64_t high = High(value);
    const int length = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(Low(value));
    // Bits dropped: all but 64, and more below the normal range.
    int shift = length - 64;
    if (exponent + shift < kSmallestExponent) shift = kSmallestExponent - exponent;
    std::uint64_t significand;
    if (shift <= 0) {
        significand = Low(value) << -shift;
    } else if (shift > 128) {
        return {0, 0};
    } else {
        const Uint128 kept = shift == 128 ? 0 : value >> shift;
        const Uint128 rest = shift == 128 ? value : value & ((Uint128{1} << shift) - 1);
        const Uint128 half = Uint128{1} << (shift - 1);
        const bool up = rest > half || (rest == half && (inexact || (kept & 1) != 0));
        const Uint128 rounded = kept + up;
        if (High(rounded) != 0) {  // carried into a 65th bit
            significand = kTopBit;
            ++shift;
        } else {
            significand = Low(rounded);
        }
    }
    const int resultExponent = exponent + shift;
    if (resultExponent > kLargestExponent) return {kTopBit, kSpecialExponent};
    return {significand, resultExponent};
}

// Exact.
inline ExtendedParts FromInteger(std::uint64_t value) { return Round(value, 0); }

// Whether 10 s, rounded at its 64th bit, rounds up, for the low four bits
// of s: one bit for each, without the carry out of s + s / 4 (the two bits
// of s / 4 dropped, against the last bit of the sum, s ^ s / 4) and with it
// (the last bit of the sum dropped as well, in eighths, against bit 1).
inline constexpr unsigned kTenRoundsUp = [] {
    unsigned bits = 0;
    for (unsigned s = 0; s < 16; ++s) {
        const unsigned dropped = s & 3, last = (s ^ (s >> 2)) & 1;
        if (dropped == 3 || (dropped == 2 && last == 1)) bits |= 1u << s;
    }
    return bits;
}();
inline constexpr unsigned kTenRoundsUpWithCarry = [] {
    unsigned bits = 0;
    for (unsigned s = 0; s < 16; ++s) {
        const unsigned sum = s + (s >> 2);
        const unsigned dropped = ((sum & 1) << 2) | (s & 3), last = (sum >> 1) & 1;
        if (dropped > 4 || (dropped == 4 && last == 1)) bits |= 1u << s;
    }
    return bits;
}();

// value * 10 for a normal value; the exponent may pass kLargestExponent.
inline ExtendedParts MultiplyByTen(ExtendedParts value) {
    // 10 s = 8 (s + s / 4): the sum s + floor(s / 4) in 64 bits and a carry.
    // Each step waits for the last, so both results, with and without the
    // carry, are formed at once and rounded by the low bits of s alone.
    const std::uint64_t s = value.significand;
    std::uint64_t sum;
    const bool carry = __builtin_add_overflow(s, s >> 2, &sum);
    const auto low = static_cast<unsigned>(s & 15);
    const std::uint64_t plain = sum + ((kTenRoundsUp >> low) & 1);
    const std::uint64_t carried = ((sum >> 1) | kTopBit) + ((kTenRoundsUpWithCarry >> low) & 1);
    const std::uint64_t significand = carry ? carried : plain;
    const int exponent = value.exponent + (carry ? 4 : 3);
    // Rounded up to the next power of two.
    if (__builtin_expect(significand == 0, 0)) return {kTopBit, exponent + 1};
    return {significand, exponent};
}

// Whether adding a digit to a normal value can change it: not once its
// last bit is worth 32 or more, as half of that is above any digit.
inline bool DigitStillCounts(ExtendedParts value) { return value.exponent < 5; }

inline ExtendedParts AddDigit(ExtendedParts value, unsigned digit) {
    if (value.exponent >= 0) return Round((Uint128{value.significand} << value.exponent) + digit, 0);
    return Round(Uint128{value.significand} + (Uint128{digit} << -value.exponent), value.exponent);
}

// value * factor, both normal and at least 1; the exponent may pass
// kLargestExponent.
inline ExtendedParts Multiply(ExtendedParts value, ExtendedParts factor) {
    if (value.significand == 0) return value;
    // Two significands with their top bits set: a product of 127 or 128
    // bits, of which the top 64 are kept.
    const Uint128 product = Product(value.significand, factor.significand);
    std::uint64_t high = High(product);
    std::uint64_t low = Low(product);
    // Normalised and rounded without a branch: both go either way.
    const auto shift = static_cast<unsigned>(1 - (high >> 63));
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    const int exponent = value.exponent + factor.exponent + 64 - static_cast<int>(shift);
    // The dropped 64 bits against half of the last bit kept.
    high += (low > kTopBit) | ((low == kTopBit) & high);
    if (high == 0) return {kTopBit, exponent + 1};
    return {high, exponent};
}

// The division by the table's powers of ten. Inline like the rest of the
// arithmetic: an ExtendedParts passed to a function and returned by value
// goes through memory on Windows x64, at each step of a reading.
namespace division {

// A divisor with its top bit set and its reciprocal
// floor((2^128 - 1) / significand) - 2^64, for the division by an
// invariant integer (Möller and Granlund, 2011).
struct Divisor {
    ExtendedParts value{};
    std::uint64_t reciprocal;
};

// (high:low) / d for high < d: the quotient, the remainder in `remainder`.
inline std::uint64_t DivideWords(std::uint64_t high, std::uint64_t low, const Divisor& divisor,
                                 std::uint64_t& remainder) {
    const std::uint64_t d = divisor.value.significand;
    const Uint128 product = Product(divisor.reciprocal, high) + ((Uint128{high} << 64) | low);
    std::uint64_t quotient = High(product) + 1;
    std::uint64_t rest = low - quotient * d;
    // The first correction is as likely as not: made without a branch.
    const std::uint64_t over = rest > Low(product) ? ~std::uint64_t{0} : 0;
    quotient += over;
    rest += over & d;
    if (rest >= d) {
        ++quotient;
        rest -= d;
    }
    remainder = rest;
    return quotient;
}

template <std::size_t N>
constexpr std::array<Divisor, N> Divisors(const ExtendedParts (&powers)[N]) {
    std::array<Divisor, N> divisors{};
    for (std::size_t i = 0; i < N; ++i) {
        divisors[i] = {powers[i], static_cast<std::uint64_t>(~Uint128{0} / powers[i].significand)};
    }
    return divisors;
}

inline constexpr auto kSmallDivisors = Divisors(kPowersOfTen);
inline constexpr auto kMediumDivisors = Divisors(kPowersOfTen32);
inline constexpr auto kLargeDivisors = Divisors(kPowersOfTen512);

inline ExtendedParts Divide(ExtendedParts value, const Divisor& divisor) {
    if (value.significand == 0) return value;
    const std::uint64_t d = divisor.value.significand;
    // quotient: 64 bits of value / d, its top bit set
    const bool atLeast = value.significand >= d;
    std::uint64_t remainder;
    const std::uint64_t quotient =
        DivideWords(atLeast ? value.significand >> 1 : value.significand,
                    atLeast ? value.significand << 63 : 0, divisor, remainder);
    const int exponent = value.exponent - divisor.value.exponent - 63 - (atLeast ? 0 : 1);
    if (exponent < kSmallestExponent) {
        // Below the normal range fewer bits are kept: a denormal, rounded once.
        return Round(quotient, exponent, remainder != 0);
    }
    // The remainder against half the divisor, without a branch (the
    // remainder is as good as random): a tie only when exactly half.
    const std::uint64_t rounded =
        quotient + ((remainder > d - remainder) | ((remainder == d - remainder) & quotient));
    if (rounded == 0) return {kTopBit, exponent + 1};
    return {rounded, exponent};
}

}  // namespace division

// Divides a normal value or zero by the table's power of ten at `index` of
// the given row (0: 10^index, 1: 10^(32 index), 2: 10^(512 index)),
// rounding into the denormals.
inline ExtendedParts DividePower(ExtendedParts value, int row, int index) {
    using namespace division;
    const auto at = static_cast<std::size_t>(index);
    const Divisor& divisor = row == 0 ? kSmallDivisors[at] : row == 1 ? kMediumDivisors[at] : kLargeDivisors[at];
    return Divide(value, divisor);
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
