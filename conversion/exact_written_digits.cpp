/*
 * Settles the digits to write in big integers, where no rounding error can arise. Both functions
 * start from ScaledMagnitude, the value scaled by 10^(17 - power) as a fraction:
 * ExactDigitsToWrite searches for the power and divides, while ReachesTie takes a known power and
 * leading digits and decides the last rounding by one comparison.
 */
#include <bit>

#include "conversion/big_integer.h"
#include "conversion/written_digits.h"

namespace conversion::inline CONVERSION_VARIANT {
namespace {

// magnitude * 10^scale = numerator / denominator, exactly.
struct ScaledMagnitude {
    BigInteger numerator{0}, denominator{1};

    ScaledMagnitude(Extended magnitude, int scale) {
        const ExtendedParts parts = PartsOf(magnitude);
        numerator = BigInteger(parts.significand);
        // A negative power of two or ten goes into the denominator, so both sides stay integers.
        if (parts.exponent > 0) numerator.ShiftLeft(parts.exponent);
        if (parts.exponent < 0) denominator.ShiftLeft(-parts.exponent);
        if (scale > 0) numerator.MultiplyByPowerOfTen(scale);
        if (scale < 0) denominator.MultiplyByPowerOfTen(-scale);
    }
};

}  // namespace

// The magnitude must be finite and not zero: a zero numerator would stay below the lower bound
// forever.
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
    // The quotient can be 10^15, one digit too many: S = 999999999999999500 rounds up to it with
    // power unchanged.
    return {Quotient(dividend, divisor), power};
}

// True when S is at least 1000 * thousands + 499.5. With thousands = 123456789012345, S =
// 123456789012345499.5 is exactly the tie and gives true.
bool ReachesTie(Extended magnitude, int power, std::uint64_t thousands) {
    const ScaledMagnitude scaled(magnitude, 17 - power);
    // 2n >= (2000 * thousands + 999) * d
    BigInteger twice = scaled.numerator;
    twice.ShiftLeft(1);
    BigInteger tie = scaled.denominator;
    // The factor is 32 bits wide, so thousands is multiplied in as two halves, the upper one
    // shifted back into place.
    tie.MultiplyBySmall(static_cast<std::uint32_t>(thousands >> 32)).ShiftLeft(32);
    BigInteger part = scaled.denominator;
    tie.Add(part.MultiplyBySmall(static_cast<std::uint32_t>(thousands)));
    tie.MultiplyBySmall(2000);
    BigInteger rest = scaled.denominator;
    tie.Add(rest.MultiplyBySmall(999));
    return Compare(twice, tie) >= 0;
}

}  // namespace conversion::inline CONVERSION_VARIANT
