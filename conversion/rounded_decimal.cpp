#include "conversion/rounded_decimal.h"

#include <array>
#include <bit>

#include "conversion/soft_extended.h"

namespace conversion {
namespace {

// 5^k shifted to its top bit, with its reciprocal.
constexpr auto kDivisors = [] {
    std::array<Divisor, kLargestExactPower + 1> divisors{};
    for (int k = 1; k <= kLargestExactPower; ++k) {
        const std::uint64_t power = kPowersOfFive[k];
        const int shift = std::countl_zero(power);
        divisors[static_cast<std::size_t>(k)] = MakeDivisor(power << shift, 63 - shift);
    }
    return divisors;
}();

}  // namespace

Extended RoundedDecimal(std::uint64_t digits, int power) {
    if (digits == 0) return 0;
    if (power >= 0) {
        return ToExtended(RoundToExtended(Uint128{digits} * kPowersOfFive[power], power));
    }
    // digits * 2^(63 or 64) / (5^k shifted to its top bit): a quotient of
    // exactly 64 bits; the remainder decides the rounding (never a tie, as
    // 5^k is odd).
    const int k = -power;
    const Divisor& divisor = kDivisors[static_cast<std::size_t>(k)];
    const int zeros = std::countl_zero(digits);
    const std::uint64_t normalized = digits << zeros;
    const bool high = normalized >= divisor.value;
    std::uint64_t remainder;
    const std::uint64_t quotient = high ? DivideWords(normalized >> 1, normalized << 63, divisor, remainder)
                                        : DivideWords(normalized, 0, divisor, remainder);
    // quotient = digits * 2^(zeros + (63 or 64) - 63 + divisor.exponent) / 5^k
    const int exponent = 63 - (zeros + (high ? 0 : 1) + divisor.exponent) - k;
    if (remainder <= divisor.value - remainder) return ToExtended({quotient, exponent});
    if (quotient == UINT64_MAX) return ToExtended({std::uint64_t{1} << 63, exponent + 1});
    return ToExtended({quotient + 1, exponent});
}

}  // namespace conversion
