#pragma once
// An extended value taken apart: the one form in which the conversion
// computes with extended values in integers.
//
// |value| = significand * 2^exponent, always (the sign is kept apart). Packed into the
// 80-bit format, the biased exponent is exponent + 16446 when the
// significand's top bit is set, and 0 (a denormal or zero) when it is not:
//   1                        -> {0x8000000000000000, -63}
//   10                       -> {0xA000000000000000, -60}
//   the smallest normal      -> {0x8000000000000000, -16445}
//   the smallest denormal    -> {1, -16445}
//   the largest finite value -> {0xFFFFFFFFFFFFFFFF, 16320}
//   an infinity              -> {0x8000000000000000, 16321}
//   a not-a-number           -> {0xC000000000000000 or more, 16321}
// Results of the arithmetic are rounded to that format: a normal value
// (top bit set, exponent from -16445 to 16320), a denormal (top bit clear,
// exponent -16445), zero, or past the largest exponent, an overflow.

#include <cstdint>

namespace conversion {
inline namespace CONVERSION_VARIANT {

// Both are plain aggregates, without default member initializers: with
// them GCC no longer keeps a value returned by the arithmetic in registers
// but passes it through memory at every step. Declare one with {} to have
// it zero.
struct ExtendedParts {
    std::uint64_t significand;
    int exponent;
};

// The two fields of the 80-bit format, as they stand.
struct ExtendedFields {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

// The exponent of every denormal, and of the smallest normal values.
inline constexpr int kSmallestExponent = 1 - 16383 - 63;
// The exponent of the largest finite values.
inline constexpr int kLargestExponent = 16383 - 63;
// The exponent of the infinities and not-a-numbers.
inline constexpr int kSpecialExponent = kLargestExponent + 1;
// The biased exponent of the 80-bit format is exponent - this.
inline constexpr int kExponentBias = kSmallestExponent - 1;

inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The parts of the magnitude from the 80-bit format's significand and its
// sign and exponent field.
constexpr ExtendedParts PartsOf(std::uint64_t significand, std::uint16_t signAndExponent) {
    const int biased = signAndExponent & 0x7FFF;
    return {significand, (biased == 0 ? 1 : biased) + kExponentBias};
}

constexpr bool IsNegative(std::uint16_t signAndExponent) { return (signAndExponent & 0x8000) != 0; }

// The sign and exponent field of a magnitude in the rounded form above; an
// exponent past the largest gives an infinity's (the significand must then
// be the top bit alone).
constexpr std::uint16_t SignAndExponentOf(const ExtendedParts& parts, bool negative) {
    int biased = (parts.significand & kTopBit) == 0 ? 0 : parts.exponent - kExponentBias;
    if (biased > 0x7FFF) biased = 0x7FFF;
    return static_cast<std::uint16_t>(biased | (negative ? 0x8000 : 0));
}

constexpr bool IsSpecial(const ExtendedParts& parts) { return parts.exponent >= kSpecialExponent; }

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
