#include "conversion/soft_extended.h"

#include <array>
#include <bit>
#include <cstring>

#include "conversion/powers_of_ten_table.h"

namespace conversion {
namespace {


template <std::size_t N>
constexpr std::array<Divisor, N> Divisors(const ExtendedParts (&parts)[N]) {
    std::array<Divisor, N> divisors{};
    for (std::size_t i = 0; i < N; ++i) {
        divisors[i] = MakeDivisor(parts[i].significand, parts[i].exponent + 63);
    }
    return divisors;
}

constexpr auto kSmallDivisors = Divisors(kPowersOfTenParts);
constexpr auto kMediumDivisors = Divisors(kPowersOfTen32Parts);
constexpr auto kLargeDivisors = Divisors(kPowersOfTen512Parts);

SoftExtended Divide(SoftExtended value, const Divisor& d) {
    if (value.significand == 0) return value;
    // quotient: 64 bits of value / d, the leading one at `exponent`
    const bool atLeast = value.significand >= d.value;
    std::uint64_t remainder;
    const std::uint64_t quotient =
        DivideWords(atLeast ? value.significand >> 1 : value.significand,
                    atLeast ? value.significand << 63 : 0, d, remainder);
    const int exponent = value.exponent - d.exponent - (atLeast ? 0 : 1);
    if (exponent >= kSmallestNormalExponent) {
        // The remainder against half the divisor: never quite a tie unless
        // exactly half.
        // Without a branch: the remainder is as good as random.
        const std::uint64_t rounded =
            quotient + ((remainder > d.value - remainder) |
                        ((remainder == d.value - remainder) & quotient));
        if (rounded == 0) return {std::uint64_t{1} << 63, exponent + 1};
        return {rounded, exponent};
    }
    // Below the normal range fewer bits are kept: a denormal, rounded once.
    const int dropped = kSmallestNormalExponent - exponent;
    if (dropped > 64) return {0, 0};
    const std::uint64_t kept = dropped == 64 ? 0 : quotient >> dropped;
    // The part dropped, against half a unit of the last bit kept.
    const std::uint64_t rest = dropped == 64 ? quotient : quotient & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const bool above = rest > half || (rest == half && remainder != 0);
    const bool tie = rest == half && remainder == 0;
    const Uint128 rounded = Uint128{kept} + ((above || (tie && (kept & 1) != 0)) ? 1 : 0);
    if (rounded == 0) return {0, 0};
    return RoundToExtended(rounded, exponent - 63 + dropped);
}

}  // namespace

SoftExtended DividePower(SoftExtended value, int row, int index) {
    const Divisor& d = row == 0 ? kSmallDivisors[static_cast<std::size_t>(index)]
                       : row == 1 ? kMediumDivisors[static_cast<std::size_t>(index)]
                                  : kLargeDivisors[static_cast<std::size_t>(index)];
    return Divide(value, d);
}

}  // namespace conversion
