/*
 * Turns an extended value into text in two stages. WriteNumber answers special values and zero at
 * once, and otherwise gets a 15-digit integer and a power of ten from DigitsToWrite.
 * SignificantDigits then makes characters of the integer, and Layout places sign, separator, zeros
 * and exponent around them in the caller's array. FormatNumber wraps this with an array of its
 * own.
 */
#include "conversion/write_number.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/decimal_separator.h"
#include "conversion/extended.h"
#include "conversion/written_digits.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {
namespace {

constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;

// Appends the parts of a number's text to the caller's array.
class TextBuffer {
public:
    explicit TextBuffer(char (&text)[kLongestNumberText]) : text_(text) {}

    // No bounds check: kLongestNumberText must cover whatever Layout can append.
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
    std::string_view Text() const { return {text_, size_}; }

private:
    char* const text_;
    std::size_t size_ = 0;
};

// The significant digits, trailing zeros dropped.
std::string_view SignificantDigits(std::uint64_t digits, char (&text)[15]) {
    // Fills from the right, since the remainder by 10 yields the lowest digit first.
    for (int i = 14; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    // Needs a nonzero digit to stop at: digits is at least 10^14 here, so text[0] is never '0'.
    std::size_t count = 15;
    while (text[count - 1] == '0') --count;
    return {text, count};
}

// value = 0.d1d2...dn * 10^point
std::string_view Layout(bool negative, std::string_view digits, int point, char (&written)[kLongestNumberText]) {
    const std::string_view separator = CurrentDecimalSeparator();
    const int count = static_cast<int>(digits.size());
    TextBuffer text(written);
    if (negative) text.Append('-');
    // 187.5 has digits 1875 and point 3, giving 187, separator, 5; 0.00001 has point -4 and takes
    // the exponent form.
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
        // One digit stands before the separator, so the exponent is point - 1.
        text.AppendNumber(static_cast<unsigned>(point - 1 < 0 ? 1 - point : point - 1));
    }
    return text.Text();
}

}  // namespace

std::string_view WriteNumber(Extended value, char (&text)[kLongestNumberText]) {
    const ExtendedParts parts = PartsOf(value);
    if (IsSpecial(parts)) {
        // The shift drops the leading integer bit, the only one an infinity has set.
        if ((parts.significand << 1) != 0) return "NAN";
        return IsNegative(value) ? "-INF" : "INF";
    }
    if (parts.significand == 0) return "0";
    WrittenDigits rounded = DigitsToWrite(Magnitude(value));
    // Rounding up can carry into a sixteenth digit: 999999999999999.5 gives 10^15 with power 14,
    // which becomes 10^14 with power 15.
    if (rounded.digits == kTenTo15) rounded = {kTenTo14, rounded.power + 1};
    char digits[15];
    return Layout(IsNegative(value), SignificantDigits(rounded.digits, digits), rounded.power + 1, text);
}

std::string FormatNumber(Extended value) {
    char text[kLongestNumberText];
    // The copy is needed because the view may point into the local array.
    return std::string(WriteNumber(value, text));
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
