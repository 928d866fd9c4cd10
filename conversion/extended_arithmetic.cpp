#include "conversion/extended_arithmetic.h"

#include <array>
#include <cstddef>

#include "conversion/powers_of_ten.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {
namespace {

// A divisor with its top bit set and its reciprocal
// floor((2^128 - 1) / significand) - 2^64, for the division by an
// invariant integer (Möller and Granlund, 2011).
struct Divisor {
    ExtendedParts value{};
    std::uint64_t reciprocal;
};

// (high:low) / d for high < d: the quotient, the remainder in `remainder`.
std::uint64_t DivideWords(std::uint64_t high, std::uint64_t low, const Divisor& divisor,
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

constexpr auto kSmallDivisors = Divisors(kPowersOfTen);
constexpr auto kMediumDivisors = Divisors(kPowersOfTen32);
constexpr auto kLargeDivisors = Divisors(kPowersOfTen512);

ExtendedParts Divide(ExtendedParts value, const Divisor& divisor) {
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

}  // namespace

ExtendedParts DividePower(ExtendedParts value, int row, int index) {
    const auto at = static_cast<std::size_t>(index);
    const Divisor& divisor = row == 0 ? kSmallDivisors[at] : row == 1 ? kMediumDivisors[at] : kLargeDivisors[at];
    return Divide(value, divisor);
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
