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
#include "conversion/powers_of_ten.h"

namespace conversion {
namespace {

constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;
constexpr Extended kTenTo17 = 1e17L;
constexpr Extended kTenTo18 = 1e18L;

struct ExtendedBits {
    std::uint64_t significand;
    int binaryPower;  // of the leading bit
};

ExtendedBits BitsOf(Extended value) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof signAndExponent);
    return {significand, (signAndExponent & 0x7FFF) - 16383};
}

// The digits by the extended format, for magnitudes in the range of
// doubles. The scaled value S carries at most five roundings of 2^-64
// each, under 0.3 in all; when S mod 1000 lies within 0.5 of 499.5 the
// exact digits are taken instead.
DecimalDigits FastDecimalDigits(Extended magnitude) {
    const int binaryPower = BitsOf(magnitude).binaryPower;
    if (binaryPower < -1075 || binaryPower > 1023) return ExactDecimalDigits(magnitude);
    int power = static_cast<int>(std::floor(binaryPower * 0.30102999566398120));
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
    if (rest + margin >= tie && rest <= tie + margin) return ExactDecimalDigits(magnitude);
    return {integer / 1000 + (rest > tie ? 1 : 0), power};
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

[[gnu::noinline]] std::string FormatInExtendedArithmetic(Extended value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    DecimalDigits rounded = FastDecimalDigits(std::fabs(value));
    if (rounded.digits == kTenTo15) {
        rounded = {kTenTo14, rounded.power + 1};
    }
    char digits[15];
    return Layout(std::signbit(value), SignificantDigits(rounded.digits, digits),
                  rounded.power + 1);
}

}  // namespace

std::string FormatNumber(Extended value) {
    ExtendedArithmeticScope scope;
    return FormatInExtendedArithmetic(value);
}

}  // namespace conversion
