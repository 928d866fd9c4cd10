// The digits that a number is written with, for doubles in integer
// arithmetic (exactly from 10^18 on, with a bound on the error below),
// else in the extended format; near the ties exactly with big integers.

#include <cstdint>

#include "conversion/decimal_digits.h"
#include "conversion/extended_bits.h"
#include "conversion/floating_point_environment.h"
#include "conversion/powers_of_ten_table.h"
#include "conversion/rounded_decimal.h"
#include "conversion/soft_extended.h"

namespace conversion {
namespace {

constexpr Extended kTenTo17 = 1e17L;
constexpr Extended kTenTo18 = 1e18L;

// floor(binaryPower * log10(2)), or one less, for |binaryPower| < 1650.
int DecimalPowerEstimate(int binaryPower) { return (binaryPower * 78913) >> 18; }

// The power of ten for magnitudes of doubles.
bool InDoubleRange(int binaryPower) { return binaryPower >= -1075 && binaryPower <= 1023; }

// The digits exactly for S = significand * 2^q / 10^k, k <= 27: 0, or +1
// or -1 when S >= 10^18 or S < 10^17 asks for another power.
int DividedDecimalDigits(const ExtendedBits& bits, int k, int power, DecimalDigits& digits) {
    const int exponent = bits.scale - k;  // S = significand * 2^exponent / 5^k
    const Uint128 numerator = Uint128{bits.significand} << (exponent > 0 ? exponent : 0);
    const Uint128 denominator = Uint128{kPowersOfFive[k]} << (exponent < 0 ? -exponent : 0);
    const Uint128 quotient = numerator / denominator;
    if (quotient >= 1'000'000'000'000'000'000ull) return 1;
    if (quotient < 100'000'000'000'000'000ull) return -1;
    const auto integer = static_cast<std::uint64_t>(quotient);
    const Uint128 remainder = numerator - quotient * denominator;
    // S mod 1000 >= 499.5
    const bool up = 2 * ((integer % 1000) * denominator + remainder) >= 999 * denominator;
    digits = {integer / 1000 + (up ? 1 : 0), power};
    return 0;
}

// The digits in integer arithmetic, for magnitudes of doubles below 10^45
// (false for larger ones). From 10^18 up, S is an exact quotient. Below
// (scale >= 0), S = significand * 2^q * 10^scale is a 128-bit product with
// the table's significands: up to 10^27 the factor is exact and so is S;
// beyond, S carries at most three truncations and two roundings of 2^-64,
// under 0.25 in all, and S mod 1000 within 1 of 499.5 is decided exactly.
bool IntegerDecimalDigits(const Extended& magnitude, DecimalDigits& digits) {
    const ExtendedBits bits = BitsOf(magnitude);
    int power = DecimalPowerEstimate(bits.LeadingPower());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = 17 - power;
        if (scale < 0) {
            if (scale < -kLargestExactPower) return false;
            const int check = DividedDecimalDigits(bits, -scale, power, digits);
            if (check == 0) return true;
            power += check;
            continue;
        }
        // factor * 2^factorPower = 10^scale
        std::uint64_t factor = kPowersOfTenParts[scale % 32].significand;
        int factorPower = kPowersOfTenParts[scale % 32].exponent;
        const bool exact = scale <= 27;
        if (scale >= 32) {
            const ExtendedParts high = kPowersOfTen32Parts[scale / 32];
            const Uint128 product = Uint128{factor} * high.significand;
            const int top = static_cast<int>(product >> 127);
            factor = static_cast<std::uint64_t>(product >> (63 + top));
            factorPower += high.exponent + 63 + top;
        }
        const Uint128 product = Uint128{bits.significand} * factor;
        const int shift = -(bits.scale + factorPower);  // S = product / 2^shift
        if (shift < 64 || shift > 117) return false;
        const std::uint64_t integer = static_cast<std::uint64_t>(product >> shift);
        if (integer >= 1'000'000'000'000'000'000ull) {
            ++power;
            continue;
        }
        if (integer < 100'000'000'000'000'000ull) {
            --power;
            continue;
        }
        // S mod 1000 and the tie 499.5, in units of 2^-shift
        const Uint128 fraction = product & ((Uint128{1} << shift) - 1);
        const Uint128 rest = (Uint128{integer % 1000} << shift) | fraction;
        const Uint128 tie = Uint128{999} << (shift - 1);
        if (!exact) {
            const Uint128 margin = Uint128{1} << shift;
            if (rest + margin >= tie && rest <= tie + margin) {
                digits = {integer / 1000 + ReachesTie(magnitude, power, integer / 1000), power};
                return true;
            }
        }
        digits = {integer / 1000 + (rest >= tie ? 1 : 0), power};
        return true;
    }
    return false;
}

// The digits by the extended format, for magnitudes in the range of
// doubles. The scaled value S carries at most five roundings of 2^-64
// each, under 0.3 in all; when S mod 1000 lies within 0.5 of 499.5 the
// rounding is decided exactly.
DecimalDigits X87DecimalDigits(Extended magnitude) {
    const int binaryPower = BitsOf(magnitude).LeadingPower();
    if (!InDoubleRange(binaryPower)) return ExactDecimalDigits(magnitude);
    int power = DecimalPowerEstimate(binaryPower);
    const int scale = 17 - power;
    const int scaleMagnitude = scale < 0 ? -scale : scale;
    const Extended factor =
        kPowersOfTen[scaleMagnitude % 32] * kPowersOfTen32[scaleMagnitude / 32];
    Extended scaled = scale < 0 ? magnitude / factor : magnitude * factor;
    if (scaled >= kTenTo18) {
        scaled /= 10;
        ++power;
    } else if (scaled < kTenTo17) {
        scaled *= 10;
        --power;
    }
    const ExtendedBits bits = BitsOf(scaled);
    if (bits.LeadingPower() < 56 || bits.LeadingPower() > 59) return ExactDecimalDigits(magnitude);
    // scaled = integer + fraction / 2^shift
    const int shift = 63 - bits.LeadingPower();
    const std::uint64_t integer = bits.significand >> shift;
    const std::uint64_t fraction = bits.significand & ((std::uint64_t{1} << shift) - 1);
    // S mod 1000 and the tie 499.5, in units of 2^-shift
    const std::uint64_t rest = ((integer % 1000) << shift) | fraction;
    const std::uint64_t tie = std::uint64_t{999} << (shift - 1);
    const std::uint64_t margin = std::uint64_t{1} << (shift - 1);
    if (rest + margin >= tie && rest <= tie + margin) {
        return {integer / 1000 + ReachesTie(magnitude, power, integer / 1000), power};
    }
    return {integer / 1000 + (rest > tie ? 1 : 0), power};
}

[[gnu::noinline]] DecimalDigits X87DecimalDigitsInScope(Extended magnitude) {
    return X87DecimalDigits(magnitude);
}

}  // namespace

DecimalDigits RoundedDecimalDigits(const Extended& magnitude) {
    const ExtendedBits bits = BitsOf(magnitude);
    DecimalDigits digits;
    if (InDoubleRange(bits.LeadingPower()) && IntegerDecimalDigits(magnitude, digits)) return digits;
    X87ArithmeticScope scope;
    return X87DecimalDigitsInScope(magnitude);
}

}  // namespace conversion
