// Writing a number: at most 15 significant digits, trailing zeros dropped,
// fixed form for 0.0001 <= rounded magnitude < 10^15, exponent form
// otherwise. With a comma:
//   0, -0        -> "0"            187.5        -> "187,5"
//   -2.5         -> "-2,5"         1/3          -> "0,333333333333333"
//   1e14         -> "100000000000000"
//   999999999999999.5 -> "1E15"    1234567890123456 -> "1,23456789012346E15"
//   0.0001       -> "0,0001"       0.00001      -> "1E-5"
//   -0.00001234  -> "-1,234E-5"    1e100        -> "1E100"
//   the largest double        -> "1,79769313486232E308"
//   the smallest denormal     -> "4,94065645841247E-324"
// A double's text is at most 22 characters. Never fails; an infinity or a
// not-a-number, which no conversion produces, is written "INF", "-INF", "NAN".

#include <cmath>
#include <cstddef>
#include <cstring>

#include "conversion/conversion.h"
#include "conversion/decimal_digits.h"
#include "conversion/decimal_separator.h"
#include "conversion/floating_point_environment.h"
#include "conversion/powers_of_ten_table.h"
#include "conversion/rounded_decimal.h"

namespace conversion {
namespace {

constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;
constexpr Extended kTenTo17 = 1e17L;
constexpr Extended kTenTo18 = 1e18L;

__extension__ typedef unsigned __int128 Uint128;

struct ExtendedBits {
    std::uint64_t significand;
    int binaryPower;  // of the leading bit
    bool negative;
    bool special;     // an infinity or a not-a-number
};

ExtendedBits BitsOf(const Extended& value) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    return {significand, biased - 16383, (signAndExponent & 0x8000) != 0, biased == 0x7FFF};
}

// floor(binaryPower * log10(2)), or one less, for |binaryPower| < 1650.
int DecimalPowerEstimate(int binaryPower) { return (binaryPower * 78913) >> 18; }

// The power of ten for magnitudes of doubles.
bool InDoubleRange(int binaryPower) { return binaryPower >= -1075 && binaryPower <= 1023; }

// The digits exactly for S = significand * 2^q / 10^k, k <= 27: 0, or +1
// or -1 when S >= 10^18 or S < 10^17 asks for another power.
int DividedDecimalDigits(const ExtendedBits& bits, int k, int power, DecimalDigits& digits) {
    const int exponent = bits.binaryPower - 63 - k;  // S = significand * 2^exponent / 5^k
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
    int power = DecimalPowerEstimate(bits.binaryPower);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = 17 - power;
        if (scale < 0) {
            if (scale < -kLargestExactPower) return false;
            const int check = DividedDecimalDigits(bits, -scale, power, digits);
            if (check == 0) return true;
            power += check;
            continue;
        }
        const ExtendedBits low = BitsOf(kPowersOfTen[scale % 32]);
        std::uint64_t factor = low.significand;
        int factorPower = low.binaryPower - 63;  // factor * 2^factorPower = 10^scale
        const bool exact = scale <= 27;
        if (scale >= 32) {
            const ExtendedBits high = BitsOf(kPowersOfTen32[scale / 32]);
            const Uint128 product = Uint128{factor} * high.significand;
            const int top = static_cast<int>(product >> 127);
            factor = static_cast<std::uint64_t>(product >> (63 + top));
            factorPower += high.binaryPower - 63 + 63 + top;
        }
        const Uint128 product = Uint128{bits.significand} * factor;
        const int shift = -(bits.binaryPower - 63 + factorPower);  // S = product / 2^shift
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
    const int binaryPower = BitsOf(magnitude).binaryPower;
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
    if (bits.binaryPower < 56 || bits.binaryPower > 59) return ExactDecimalDigits(magnitude);
    // scaled = integer + fraction / 2^shift
    const int shift = 63 - bits.binaryPower;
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

DecimalDigits RoundedDigits(const Extended& magnitude, const ExtendedBits& bits) {
    DecimalDigits digits;
    if (InDoubleRange(bits.binaryPower) && IntegerDecimalDigits(magnitude, digits)) return digits;
    X87ArithmeticScope scope;
    return X87DecimalDigitsInScope(magnitude);
}

// Appends the text of an exponent or digit run.
class TextBuffer {
public:
    void Append(char c) { text_[size_++] = c; }
    void Append(std::string_view part) {
        part.copy(text_ + size_, part.size());
        size_ += part.size();
    }
    void AppendZeros(int count) {
        for (; count > 0; --count) Append('0');
    }
    void AppendNumber(unsigned value) {
        char digits[8];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) Append(digits[--count]);
    }
    std::string Text() const { return std::string(text_, size_); }

private:
    // Sign, 15 digits, separator (up to 4 bytes), "E-4951" and room to spare.
    char text_[48];
    std::size_t size_ = 0;
};

// The significant digits, trailing zeros dropped.
std::string_view SignificantDigits(std::uint64_t digits, char (&text)[15]) {
    for (int i = 14; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    std::size_t count = 15;
    while (text[count - 1] == '0') --count;
    return {text, count};
}

// value = 0.d1d2...dn * 10^point
std::string Layout(bool negative, std::string_view digits, int point) {
    const std::string_view separator = CurrentDecimalSeparator();
    const int count = static_cast<int>(digits.size());
    TextBuffer text;
    if (negative) text.Append('-');
    if (point >= -3 && point <= 15) {
        if (point <= 0) {
            text.Append('0');
            text.Append(separator);
            text.AppendZeros(-point);
            text.Append(digits);
        } else if (count <= point) {
            text.Append(digits);
            text.AppendZeros(point - count);
        } else {
            text.Append(digits.substr(0, static_cast<std::size_t>(point)));
            text.Append(separator);
            text.Append(digits.substr(static_cast<std::size_t>(point)));
        }
    } else {
        text.Append(digits[0]);
        if (count > 1) {
            text.Append(separator);
            text.Append(digits.substr(1));
        }
        text.Append('E');
        if (point - 1 < 0) text.Append('-');
        text.AppendNumber(static_cast<unsigned>(point - 1 < 0 ? 1 - point : point - 1));
    }
    return text.Text();
}

}  // namespace

std::string FormatNumber(Extended value) {
    const ExtendedBits bits = BitsOf(value);
    if (bits.special) {
        if ((bits.significand << 1) != 0) return "NAN";
        return bits.negative ? "-INF" : "INF";
    }
    if (bits.significand == 0) return "0";
    Extended magnitude = value;
    reinterpret_cast<unsigned char*>(&magnitude)[9] &= 0x7F;  // the sign bit
    DecimalDigits rounded = RoundedDigits(magnitude, bits);
    if (rounded.digits == kTenTo15) rounded = {kTenTo14, rounded.power + 1};
    char digits[15];
    return Layout(bits.negative, SignificantDigits(rounded.digits, digits), rounded.power + 1);
}

}  // namespace conversion
