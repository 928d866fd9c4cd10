#pragma once
// The extended format's arithmetic in integers, rounding to nearest with
// ties to even exactly as the x87 unit does at 64-bit precision, without
// touching the floating-point unit (so no flag is ever raised).
//
//   MultiplyByTen({0x8000000000000000, 0})           -> 10
//   Multiply(1, 10^4608) and so on                    -> as the x87 unit
//   Divide(1e-4608 as soft, 10^512)                   -> a denormal, rounded once
//   exponent above 16383 after an operation           -> overflow

#include <bit>
#include <cstdint>
#include <cstring>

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
inline constexpr int kSmallestNormalExponent = -16382;

__extension__ typedef unsigned __int128 Uint128;

// The nearest value to value * 2^scale, value > 0, in the normal range.
inline SoftExtended RoundToExtended(Uint128 value, int scale) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const int length = high != 0 ? 128 - std::countl_zero(high)
                                 : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
    const int exponent = length - 1 + scale;
    if (length <= 64) return {static_cast<std::uint64_t>(value) << (64 - length), exponent};
    const int shift = length - 64;
    auto significand = static_cast<std::uint64_t>(value >> shift);
    const Uint128 rest = value & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    if (rest > half || (rest == half && (significand & 1) != 0)) {
        if (++significand == 0) return {std::uint64_t{1} << 63, exponent + 1};
    }
    return {significand, exponent};
}

// value > 0, exact.
inline SoftExtended FromInteger(std::uint64_t value) { return RoundToExtended(value, 0); }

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

inline SoftExtended MultiplyByTen(SoftExtended value) {
    // 10 s = 8 (s + s / 4): the sum s + floor(s / 4) in 64 bits and a carry.
    // Each step waits for the last, so both results, with and without the
    // carry, are formed at once and rounded by the low bits of s alone.
    const std::uint64_t s = value.significand;
    std::uint64_t sum;
    const bool carry = __builtin_add_overflow(s, s >> 2, &sum);
    const auto low = static_cast<unsigned>(s & 15);
    const std::uint64_t plain = sum + ((kTenRoundsUp >> low) & 1);
    const std::uint64_t carried = ((sum >> 1) | (std::uint64_t{1} << 63)) + ((kTenRoundsUpWithCarry >> low) & 1);
    const std::uint64_t significand = carry ? carried : plain;
    const int exponent = value.exponent + (carry ? 4 : 3);
    // Rounded up to the next power of two.
    if (__builtin_expect(significand == 0, 0)) return {std::uint64_t{1} << 63, exponent + 1};
    return {significand, exponent};
}

// Whether adding a digit can change the value: not once its ulp is 32 or
// more, as half of that is above any digit.
inline bool DigitsCount(SoftExtended value) { return value.exponent - 63 < 5; }

inline SoftExtended AddDigit(SoftExtended value, unsigned digit) {
    const int scale = value.exponent - 63;
    if (scale >= 0) return RoundToExtended((Uint128{value.significand} << scale) + digit, 0);
    return RoundToExtended(Uint128{value.significand} + (Uint128{digit} << -scale), scale);
}

// A divisor with its top bit set and its reciprocal
// floor((2^128 - 1) / value) - 2^64, for the division by an invariant
// integer (Möller and Granlund, 2011).
struct Divisor {
    std::uint64_t value;
    std::uint64_t reciprocal;
    int exponent;  // of the divisor's leading bit, when it stands for a power
};

constexpr Divisor MakeDivisor(std::uint64_t value, int exponent) {
    return {value, static_cast<std::uint64_t>(~Uint128{0} / value), exponent};
}

// (high:low) / d for high < d: the quotient, the remainder in `remainder`.
inline std::uint64_t DivideWords(std::uint64_t high, std::uint64_t low, const Divisor& d,
                                 std::uint64_t& remainder) {
    const Uint128 product = Uint128{d.reciprocal} * high + ((Uint128{high} << 64) | low);
    auto quotient = static_cast<std::uint64_t>(product >> 64) + 1;
    std::uint64_t rest = low - quotient * d.value;
    // The first correction is as likely as not: made without a branch.
    const std::uint64_t over = rest > static_cast<std::uint64_t>(product) ? ~std::uint64_t{0} : 0;
    quotient += over;
    rest += over & d.value;
    if (rest >= d.value) {
        ++quotient;
        rest -= d.value;
    }
    remainder = rest;
    return quotient;
}

inline SoftExtended Multiply(SoftExtended value, ExtendedParts factor) {
    if (value.significand == 0) return value;
    // Two significands with their top bits set: a product of 127 or 128
    // bits, of which the top 64 are kept.
    const Uint128 product = Uint128{value.significand} * factor.significand;
    auto high = static_cast<std::uint64_t>(product >> 64);
    auto low = static_cast<std::uint64_t>(product);
    // Normalised and rounded without a branch: both go either way.
    const auto shift = static_cast<unsigned>(1 - (high >> 63));
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    const int exponent = value.exponent + factor.exponent + 64 - static_cast<int>(shift);
    // The dropped 64 bits against half of the last bit kept.
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    high += (low > kHalf) | ((low == kHalf) & high);
    if (high == 0) return {kHalf, exponent + 1};
    return {high, exponent};
}
// Divides by the table's power of ten at `index` of the given row
// (0: 10^index, 1: 10^(32 index), 2: 10^(512 index)).
SoftExtended DividePower(SoftExtended value, int row, int index);
// A value in the normal range, or zero, with the given sign.
inline Extended NormalToExtended(SoftExtended value, bool negative) {
    const int biased = value.significand != 0 ? value.exponent + 16383 : 0;
    const auto exponent = static_cast<std::uint16_t>(biased | (negative << 15));
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &value.significand, sizeof value.significand);
    std::memcpy(bytes + 8, &exponent, sizeof exponent);
    Extended result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

inline Extended ToExtended(SoftExtended value, bool negative = false) {
    if (value.significand != 0 && value.exponent < kSmallestNormalExponent) {
        return NormalToExtended({value.significand >> (kSmallestNormalExponent - value.exponent),
                                 -16383}, negative);
    }
    return NormalToExtended(value, negative);
}

}  // namespace conversion
