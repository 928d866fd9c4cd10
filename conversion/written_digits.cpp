// The digits that a number is written with, for doubles in integer
// arithmetic (exactly from 10^18 on, with a bound on the error below),
// else in the extended format; near the ties exactly with big integers.

#include <bit>
#include <cstdint>

#include "conversion/big_integer.h"
#include "conversion/extended_arithmetic.h"
#include "conversion/floating_point_environment.h"
#include "conversion/powers_of_ten.h"
#include "conversion/read_decimal.h"
#include "conversion/written_digits.h"

namespace conversion::inline CONVERSION_VARIANT {
namespace {


// The power of two of a normal value's leading bit.
int LeadingPower(const ExtendedParts& parts) { return parts.exponent + 63; }

// The power of ten for magnitudes of doubles.
bool InDoubleRange(int binaryPower) { return binaryPower >= -1075 && binaryPower <= 1023; }

// The digits exactly for S = significand * 2^q / 10^k, k <= 27: 0, or +1
// or -1 when S >= 10^18 or S < 10^17 asks for another power.
int DividedDigitsToWrite(const ExtendedParts& bits, int k, int power, WrittenDigits& digits) {
    const int exponent = bits.exponent - k;  // S = significand * 2^exponent / 5^k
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
bool IntegerDigitsToWrite(const Extended& magnitude, WrittenDigits& digits) {
    const ExtendedParts bits = PartsOf(magnitude);
    int power = DecimalPowerEstimate(LeadingPower(bits));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = 17 - power;
        if (scale < 0) {
            if (scale < -kLargestExactPower) return false;
            const int check = DividedDigitsToWrite(bits, -scale, power, digits);
            if (check == 0) return true;
            power += check;
            continue;
        }
        // factor * 2^factorPower = 10^scale
        std::uint64_t factor = kPowersOfTen[scale % 32].significand;
        int factorPower = kPowersOfTen[scale % 32].exponent;
        const bool exact = scale <= 27;
        if (scale >= 32) {
            const ExtendedParts high = kPowersOfTen32[scale / 32];
            const Uint128 product = Uint128{factor} * high.significand;
            const int top = static_cast<int>(product >> 127);
            factor = static_cast<std::uint64_t>(product >> (63 + top));
            factorPower += high.exponent + 63 + top;
        }
        const Uint128 product = Uint128{bits.significand} * factor;
        const int shift = -(bits.exponent + factorPower);  // S = product / 2^shift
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
WrittenDigits ExtendedDigitsToWrite(Extended magnitude) {
    const int binaryPower = LeadingPower(PartsOf(magnitude));
    if (!InDoubleRange(binaryPower)) return ExactDigitsToWrite(magnitude);
    int power = DecimalPowerEstimate(binaryPower);
    const int scale = 17 - power;
    const int scaleMagnitude = scale < 0 ? -scale : scale;
    const Extended factor =
        ExtendedOf(kPowersOfTen[scaleMagnitude % 32]) * ExtendedOf(kPowersOfTen32[scaleMagnitude / 32]);
    Extended scaled = scale < 0 ? magnitude / factor : magnitude * factor;
    if (scaled >= ExtendedOf(kPowersOfTen[18])) {
        scaled /= 10;
        ++power;
    } else if (scaled < ExtendedOf(kPowersOfTen[17])) {
        scaled *= 10;
        --power;
    }
    const ExtendedParts bits = PartsOf(scaled);
    if (LeadingPower(bits) < 56 || LeadingPower(bits) > 59) return ExactDigitsToWrite(magnitude);
    // scaled = integer + fraction / 2^shift
    const int shift = 63 - LeadingPower(bits);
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

// Out of line so that the x87 arithmetic stays inside the scope that sets
// the control word.
[[gnu::noinline]] WrittenDigits ExtendedDigitsToWriteInScope(Extended magnitude) {
    return ExtendedDigitsToWrite(magnitude);
}

}  // namespace

WrittenDigits DigitsToWrite(const Extended& magnitude) {
    const ExtendedParts bits = PartsOf(magnitude);
    WrittenDigits digits;
    if (InDoubleRange(LeadingPower(bits)) && IntegerDigitsToWrite(magnitude, digits)) return digits;
    [[maybe_unused]] ExtendedUnitScope scope;
    return ExtendedDigitsToWriteInScope(magnitude);
}

// The exact way, with big integers.
namespace {

// magnitude * 10^scale = numerator / denominator, exactly.
struct ScaledMagnitude {
    BigInteger numerator{0}, denominator{1};

    ScaledMagnitude(Extended magnitude, int scale) {
        const ExtendedParts parts = PartsOf(magnitude);
        numerator = BigInteger(parts.significand);
        if (parts.exponent > 0) numerator.ShiftLeft(parts.exponent);
        if (parts.exponent < 0) denominator.ShiftLeft(-parts.exponent);
        if (scale > 0) numerator.MultiplyByPowerOfTen(scale);
        if (scale < 0) denominator.MultiplyByPowerOfTen(-scale);
    }
};

}  // namespace

WrittenDigits ExactDigitsToWrite(Extended magnitude) {
    const ExtendedParts parts = PartsOf(magnitude);
    // The power of two of the leading bit, denormals included; the loop
    // below corrects the estimate.
    int power = DecimalPowerEstimate(parts.exponent + 63 - std::countl_zero(parts.significand));
    ScaledMagnitude scaled(magnitude, 17 - power);
    for (;;) {
        BigInteger low = scaled.denominator, high = scaled.denominator;
        low.MultiplyByPowerOfTen(17);
        high.MultiplyByPowerOfTen(18);
        if (Compare(scaled.numerator, low) < 0) {
            scaled.numerator.MultiplyBySmall(10);
            --power;
        } else if (Compare(scaled.numerator, high) >= 0) {
            scaled.denominator.MultiplyBySmall(10);
            ++power;
        } else {
            break;
        }
    }
    // floor((S + 500.5) / 1000) = floor((2n + 1001d) / 2000d)
    BigInteger dividend = scaled.numerator;
    dividend.ShiftLeft(1);
    BigInteger half = scaled.denominator;
    dividend.Add(half.MultiplyBySmall(1001));
    BigInteger divisor = scaled.denominator;
    divisor.MultiplyBySmall(2000);
    return {Quotient(dividend, divisor), power};
}

bool ReachesTie(Extended magnitude, int power, std::uint64_t thousands) {
    const ScaledMagnitude scaled(magnitude, 17 - power);
    // 2n >= (2000 * thousands + 999) * d
    BigInteger twice = scaled.numerator;
    twice.ShiftLeft(1);
    BigInteger tie = scaled.denominator;
    tie.MultiplyBySmall(static_cast<std::uint32_t>(thousands >> 32)).ShiftLeft(32);
    BigInteger part = scaled.denominator;
    tie.Add(part.MultiplyBySmall(static_cast<std::uint32_t>(thousands)));
    tie.MultiplyBySmall(2000);
    BigInteger rest = scaled.denominator;
    tie.Add(rest.MultiplyBySmall(999));
    return Compare(twice, tie) >= 0;
}

}  // namespace conversion::inline CONVERSION_VARIANT
