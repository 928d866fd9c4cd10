#include "conversion/rounded_decimal.h"

#include <array>
#include <bit>
#include <cstring>

namespace conversion {
namespace {

__extension__ typedef unsigned __int128 Uint128;

int BitLength(Uint128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

Extended FromParts(std::uint64_t significand, int leading) {
    const auto exponent = static_cast<std::uint16_t>(leading + 16383);
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + 8, &exponent, sizeof exponent);
    Extended result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

// The extended value nearest to value * 2^scale, value < 2^127.
Extended Compose(Uint128 value, int scale) {
    const int length = BitLength(value);
    const int leading = length - 1 + scale;  // power of two of the leading bit
    if (length <= 64) {
        return FromParts(static_cast<std::uint64_t>(value) << (64 - length), leading);
    }
    const int shift = length - 64;
    std::uint64_t significand = static_cast<std::uint64_t>(value >> shift);
    const Uint128 rest = value & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    if (rest > half || (rest == half && (significand & 1) != 0)) {
        if (++significand == 0) return FromParts(std::uint64_t{1} << 63, leading + 1);
    }
    return FromParts(significand, leading);
}

// 5^k shifted to its top bit, with the reciprocal floor((2^128 - 1) / d) - 2^64
// for the division by an invariant integer (Möller and Granlund, 2011).
struct Divisor {
    std::uint64_t normalized;
    std::uint64_t reciprocal;
    int shift;
};

constexpr Divisor MakeDivisor(std::uint64_t divisor) {
    const int shift = std::countl_zero(divisor);
    const std::uint64_t normalized = divisor << shift;
    return {normalized, static_cast<std::uint64_t>(~Uint128{0} / normalized), shift};
}

constexpr auto kDivisors = [] {
    std::array<Divisor, kLargestExactPower + 1> divisors{};
    for (int k = 1; k <= kLargestExactPower; ++k) divisors[k] = MakeDivisor(kPowersOfFive[k]);
    return divisors;
}();

// (high:low) / d for high < d: the quotient, and the remainder in `remainder`.
std::uint64_t Divide(std::uint64_t high, std::uint64_t low, const Divisor& d,
                     std::uint64_t& remainder) {
    const Uint128 product = Uint128{d.reciprocal} * high + ((Uint128{high} << 64) | low);
    auto quotient = static_cast<std::uint64_t>(product >> 64) + 1;
    std::uint64_t rest = low - quotient * d.normalized;
    if (rest > static_cast<std::uint64_t>(product)) {
        --quotient;
        rest += d.normalized;
    }
    if (rest >= d.normalized) {
        ++quotient;
        rest -= d.normalized;
    }
    remainder = rest;
    return quotient;
}

}  // namespace

Extended RoundedDecimal(std::uint64_t digits, int power) {
    if (digits == 0) return 0;
    if (power >= 0) return Compose(Uint128{digits} * kPowersOfFive[power], power);
    // digits * 2^(63 or 64) / (5^k shifted to its top bit): a quotient of
    // exactly 64 bits; the remainder decides the rounding (never a tie, as
    // 5^k is odd).
    const int k = -power;
    const Divisor& divisor = kDivisors[k];
    const int zeros = std::countl_zero(digits);
    const std::uint64_t normalized = digits << zeros;
    const bool high = normalized >= divisor.normalized;
    std::uint64_t remainder;
    std::uint64_t significand = high ? Divide(normalized >> 1, normalized << 63, divisor, remainder)
                                     : Divide(normalized, 0, divisor, remainder);
    int leading = 63 - ((high ? 63 : 64) - divisor.shift) - zeros - k;
    if (remainder > divisor.normalized - remainder) {
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++leading;
        }
    }
    return FromParts(significand, leading);
}

}  // namespace conversion
