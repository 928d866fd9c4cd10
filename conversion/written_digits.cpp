// The digits that a number is written with, for doubles in integer
// arithmetic (exactly from 10^18 on, with a bound on the error below),
// else in the extended format; near the ties exactly with big integers.
// Each way forms S = magnitude * 10^(17 - power) for an estimated power and
// corrects the power by one while S falls outside [10^17, 10^18).

#include <bit>
#include <cstdint>

#include "conversion/big_integer.h"
#include "conversion/extended_arithmetic.h"
#include "conversion/floating_point_environment.h"
#include "conversion/powers_of_ten.h"
#include "conversion/read_decimal.h"
#include "conversion/uint128.h"
#include "conversion/written_digits.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {
namespace {

// The power of two of a normal value's leading bit.
int LeadingPower(const ExtendedParts& parts) { return parts.exponent + 63; }

// The power of ten for magnitudes of doubles.
bool InDoubleRange(int binaryPower) { return binaryPower >= -1075 && binaryPower <= 1023; }

// What a way of forming S = magnitude * 10^(17 - power) found: S in
// [10^17, 10^18), the digits written; S below, so the power is one less;
// S at or above 10^18, one more; or that this way cannot form S.
enum Scaled { kBelow = -1, kWithin = 0, kAbove = 1, kOutOfReach = 2 };

// The digits of a magnitude whose leading bit is worth 2^binaryPower, by
// `digitsAt(power)`, tried first at the estimated power and then one power
// further each time S falls outside [10^17, 10^18). The estimate is at
// most two below the power (the magnitude lies in [10^power, 10^(power + 1))
// for power floor(b log10 2) or floor((b + 1) log10 2)), so three tries
// suffice; false when the way cannot form S.
template <typename DigitsAt>
bool FindDigits(int binaryPower, DigitsAt&& digitsAt) {
    int power = DecimalPowerEstimate(binaryPower);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Scaled scaled = digitsAt(power);
        if (scaled == kWithin) return true;
        if (scaled == kOutOfReach) return false;
        power += scaled;
    }
    return false;
}

// Whether S mod 1000, as `rest` units of which 1 is worth `unit`, reaches
// 499.5, where the digits are raised.
template <typename Integer>
bool RaisesDigits(Integer rest, Integer unit) {
    return (rest << 1) >= 999 * unit;
}

// Whether S mod 1000 lies within `margin` of 499.5, all in the same units:
// an S known only that closely is rounded exactly.
template <typename Integer>
bool NearHalfway(Integer rest, Integer unit, Integer margin) {
    const Integer twice = rest << 1, tie = 999 * unit;
    return twice + (margin << 1) >= tie && twice <= tie + (margin << 1);
}

// The digits exactly for S = significand * 2^q / 10^k, k <= 27.
Scaled DividedDigitsAt(const ExtendedParts& bits, int k, int power, WrittenDigits& digits) {
    const int exponent = bits.exponent - k;  // S = significand * 2^exponent / 5^k
    const Uint128 numerator = Uint128{bits.significand} << (exponent > 0 ? exponent : 0);
    const Uint128 denominator = Uint128{kPowersOfFive[k]} << (exponent < 0 ? -exponent : 0);
    std::uint64_t integer = 0;
    Uint128 remainder = 0;
    if (High(denominator) == 0) {
        // A quotient of more than one word is above 10^18.
        if (High(numerator) >= Low(denominator)) return kAbove;
        std::uint64_t rest = 0;
        integer = DivideToWord(numerator, Low(denominator), rest);
        remainder = rest;
    } else {
        const Uint128 quotient = numerator / denominator;
        if (quotient >= 1'000'000'000'000'000'000ull) return kAbove;
        integer = Low(quotient);
        remainder = numerator - quotient * denominator;
    }
    if (integer >= 1'000'000'000'000'000'000ull) return kAbove;
    if (integer < 100'000'000'000'000'000ull) return kBelow;
    const bool up = RaisesDigits((integer % 1000) * denominator + remainder, denominator);
    digits = {integer / 1000 + (up ? 1 : 0), power};
    return kWithin;
}

// The digits in integer arithmetic, for magnitudes of doubles below 10^45.
// From 10^18 up, S is an exact quotient. Below (scale >= 0), S =
// significand * 2^q * 10^scale is a 128-bit product with the table's
// significands: up to 10^27 the factor is exact and so is S; beyond, S
// carries at most three truncations and two roundings of 2^-64, under 0.25
// in all, and S mod 1000 within 1 of 499.5 is decided exactly.
Scaled IntegerDigitsAt(const Extended& magnitude, const ExtendedParts& bits, int power, WrittenDigits& digits) {
    const int scale = 17 - power;
    if (scale < 0) {
        if (scale < -kLargestExactPower) return kOutOfReach;
        return DividedDigitsAt(bits, -scale, power, digits);
    }
    // factor * 2^factorPower = 10^scale
    std::uint64_t factor = kPowersOfTen[scale % 32].significand;
    int factorPower = kPowersOfTen[scale % 32].exponent;
    const bool exact = scale <= 27;
    if (scale >= 32) {
        const ExtendedParts high = kPowersOfTen32[scale / 32];
        const Uint128 product = Product(factor, high.significand);
        const int top = static_cast<int>(High(product) >> 63);
        factor = static_cast<std::uint64_t>(product >> (63 + top));
        factorPower += high.exponent + 63 + top;
    }
    const Uint128 product = Product(bits.significand, factor);
    const int shift = -(bits.exponent + factorPower);  // S = product / 2^shift
    if (shift < 64 || shift > 117) return kOutOfReach;
    const auto integer = static_cast<std::uint64_t>(product >> shift);
    if (integer >= 1'000'000'000'000'000'000ull) return kAbove;
    if (integer < 100'000'000'000'000'000ull) return kBelow;
    // S mod 1000 in units of 2^-shift
    const Uint128 unit = Uint128{1} << shift;
    const Uint128 rest = (Uint128{integer % 1000} << shift) | (product & (unit - 1));
    if (!exact && NearHalfway(rest, unit, unit)) {
        digits = {integer / 1000 + ReachesTie(magnitude, power, integer / 1000), power};
    } else {
        digits = {integer / 1000 + (RaisesDigits(rest, unit) ? 1 : 0), power};
    }
    return kWithin;
}

// The digits by the extended format, for magnitudes in the range of
// doubles. The scaled value S carries at most four roundings of 2^-64
// each, under 0.25 in all; when S mod 1000 lies within 0.5 of 499.5 the
// rounding is decided exactly.
Scaled ExtendedDigitsAt(const Extended& magnitude, int power, WrittenDigits& digits) {
    const int scale = 17 - power;
    const int scaleMagnitude = scale < 0 ? -scale : scale;
    const Extended factor =
        ExtendedOf(kPowersOfTen[scaleMagnitude % 32]) * ExtendedOf(kPowersOfTen32[scaleMagnitude / 32]);
    const Extended scaled = scale < 0 ? magnitude / factor : magnitude * factor;
    if (scaled >= ExtendedOf(kPowersOfTen[18])) return kAbove;
    if (scaled < ExtendedOf(kPowersOfTen[17])) return kBelow;
    const ExtendedParts bits = PartsOf(scaled);
    // scaled = integer + fraction / 2^shift
    const int shift = 63 - LeadingPower(bits);
    const std::uint64_t integer = bits.significand >> shift;
    const std::uint64_t unit = std::uint64_t{1} << shift;
    // S mod 1000 in units of 2^-shift
    const std::uint64_t rest = ((integer % 1000) << shift) | (bits.significand & (unit - 1));
    if (NearHalfway(rest, unit, unit >> 1)) {
        digits = {integer / 1000 + ReachesTie(magnitude, power, integer / 1000), power};
    } else {
        digits = {integer / 1000 + (RaisesDigits(rest, unit) ? 1 : 0), power};
    }
    return kWithin;
}

WrittenDigits ExtendedDigitsToWrite(const Extended& magnitude) {
    const int binaryPower = LeadingPower(PartsOf(magnitude));
    WrittenDigits digits;
    if (InDoubleRange(binaryPower) &&
        FindDigits(binaryPower, [&](int power) { return ExtendedDigitsAt(magnitude, power, digits); })) {
        return digits;
    }
    return ExactDigitsToWrite(magnitude);
}

// Out of line so that the x87 arithmetic stays inside the scope that sets
// the control word. The magnitude by reference: a long double passed by
// value is copied word by word on Windows x64, and each load of the copy
// into the x87 unit must wait for those stores to be written.
[[gnu::noinline]] WrittenDigits ExtendedDigitsToWriteInScope(const Extended& magnitude) {
    return ExtendedDigitsToWrite(magnitude);
}

}  // namespace

WrittenDigits DigitsToWrite(const Extended& magnitude) {
    const ExtendedParts bits = PartsOf(magnitude);
    WrittenDigits digits;
    if (InDoubleRange(LeadingPower(bits)) &&
        FindDigits(LeadingPower(bits),
                   [&](int power) { return IntegerDigitsAt(magnitude, bits, power, digits); })) {
        return digits;
    }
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
    WrittenDigits digits{};
    // The power of two of the leading bit, denormals included.
    FindDigits(parts.exponent + 63 - std::countl_zero(parts.significand), [&](int power) {
        const ScaledMagnitude scaled(magnitude, 17 - power);
        BigInteger low = scaled.denominator, high = scaled.denominator;
        low.MultiplyByPowerOfTen(17);
        high.MultiplyByPowerOfTen(18);
        if (Compare(scaled.numerator, low) < 0) return kBelow;
        if (Compare(scaled.numerator, high) >= 0) return kAbove;
        // floor((S + 500.5) / 1000) = floor((2n + 1001d) / 2000d)
        BigInteger dividend = scaled.numerator;
        dividend.ShiftLeft(1);
        BigInteger half = scaled.denominator;
        dividend.Add(half.MultiplyBySmall(1001));
        BigInteger divisor = scaled.denominator;
        divisor.MultiplyBySmall(2000);
        digits = {Quotient(dividend, divisor), power};
        return kWithin;
    });
    return digits;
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

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
