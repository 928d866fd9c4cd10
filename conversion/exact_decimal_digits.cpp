/*
 * Finds the 15 significant digits of a positive, finite magnitude without rounding error, as a
 * fraction of two big integers. A floating-point logarithm supplies a first decimal power, a loop
 * corrects it until the scaled value has 18 integer digits, and one division drops three of them
 * with rounding.
 */
#include <cmath>
#include <cstring>

#include "conversion/big_integer.h"
#include "conversion/decimal_digits.h"

namespace conversion {

DecimalDigits ExactDecimalDigits(Extended magnitude) {
    // magnitude = significand * 2^binaryPower exactly.
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &magnitude, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&magnitude) + 8,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    // A biased exponent of 0 marks a denormal, which shares the scale of biased exponent 1.
    const int binaryPower = (biased == 0 ? 1 : biased) - 16383 - 63;

    int power = static_cast<int>(std::floor(std::log10(magnitude)));
    // scaled = numerator / denominator = magnitude * 10^(17 - power)
    BigInteger numerator(significand), denominator(1);
    if (binaryPower > 0) numerator.ShiftLeft(binaryPower);
    if (binaryPower < 0) denominator.ShiftLeft(-binaryPower);
    if (17 - power > 0) numerator.MultiplyByPowerOfTen(17 - power);
    if (17 - power < 0) denominator.MultiplyByPowerOfTen(power - 17);
    // The logarithm can land on the wrong side of a power of ten. Each pass moves the fraction and
    // power together, keeping their relation exact.
    for (;;) {
        BigInteger low = denominator, high = denominator;
        low.MultiplyByPowerOfTen(17);
        high.MultiplyByPowerOfTen(18);
        if (Compare(numerator, low) < 0) {
            numerator.MultiplyBySmall(10);
            --power;
        } else if (Compare(numerator, high) >= 0) {
            denominator.MultiplyBySmall(10);
            ++power;
        } else {
            break;
        }
    }
    // floor((scaled + 500.5) / 1000) = floor((2n + 1001d) / 2000d)
    BigInteger dividend = numerator;
    // A remainder of 499.5 already rounds up: 499.5 + 500.5 = 1000.
    dividend.ShiftLeft(1);
    BigInteger half = denominator;
    dividend.Add(half.MultiplyBySmall(1001));
    BigInteger divisor = denominator;
    divisor.MultiplyBySmall(2000);
    return {Quotient(dividend, divisor), power};
}

}  // namespace conversion
