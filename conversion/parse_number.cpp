// Reading a number.
//
// A number is, in this order and nothing else: blanks (character 32 only),
// at most one sign, digits, optionally the decimal separator and digits
// (digits and separator together at least one character), optionally an
// exponent (E or e, at most one sign, digits), blanks. With a comma:
//   "62,5"   -> 62.5        " 62,5 " -> 62.5       ","   -> 0
//   "-,"     -> -0          "5,"     -> 5          ",5"  -> 0.5
//   "1e"     -> 1           "1E+"    -> 1          "1E0005" -> 100000
//   "62.5", "", " ", "+", "e5", "1e--5", "- 1", "1 e5", "\t1", "1 000"
//            -> EConvertError "'62.5' is not a valid floating point value"
//
// Exponent digits are taken only while the exponent is below 500:
//   "1e4999" -> 10^4999, which overflows: not a number
//   "1e5000" -> a digit is left over: not a number
//   "0e4999" -> 0
//
// The value D * 10^N (D all the digits, N the exponent less the number of
// digits after the separator) is formed in the extended format: each digit
// by value * 10 + digit, then the scaling by the table's powers of ten;
// N <= -5120 gives zero. Any overflow on the way makes the text no number:
//   "1e4932" -> 1e4932      "1e4933" -> not a number
//   "1," followed by 4933 zeros -> not a number (the digits overflow)
// The sign comes last: "-0" -> -0.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "conversion/conversion.h"
#include "conversion/decimal_separator.h"
#include "conversion/floating_point_environment.h"
#include "conversion/powers_of_ten.h"
#include "conversion/rounded_decimal.h"

namespace conversion {
namespace {

// Exponent digits stop being taken once the exponent reaches this.
constexpr int kExponentLimit = 500;
// At or below this power the value is zero.
constexpr std::int64_t kZeroPower = -5120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a text that is a number.
struct NumberText {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ == text_.size(); }
    bool Peek(char c) const { return !AtEnd() && text_[position_] == c; }

    bool Take(char c) {
        if (!Peek(c)) return false;
        ++position_;
        return true;
    }

    // The decimal separator: one character of one to four bytes.
    bool Take(std::string_view word) {
        if (!Peek(word[0]) || text_.size() - position_ < word.size()) return false;
        for (std::size_t i = 1; i < word.size(); ++i) {
            if (text_[position_ + i] != word[i]) return false;
        }
        position_ += word.size();
        return true;
    }

    void SkipBlanks() {
        while (Take(' ')) {
        }
    }

    std::string_view TakeDigits() {
        const std::size_t start = position_;
        while (!AtEnd() && IsDigit(text_[position_])) ++position_;
        return text_.substr(start, position_ - start);
    }

    // The exponent's digits, each taken only while the exponent is below 500.
    int TakeExponentDigits() {
        int exponent = 0;
        while (exponent < kExponentLimit && !AtEnd() && IsDigit(text_[position_])) {
            exponent = exponent * 10 + (text_[position_++] - '0');
        }
        return exponent;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool Scan(std::string_view text, std::string_view separator, NumberText& number) {
    Scanner scanner(text);
    scanner.SkipBlanks();
    number.negative = scanner.Take('-');
    if (!number.negative) scanner.Take('+');
    number.integerDigits = scanner.TakeDigits();
    const bool hasSeparator = scanner.Take(separator);
    if (hasSeparator) number.fractionDigits = scanner.TakeDigits();
    if (number.integerDigits.empty() && !hasSeparator) return false;
    if (scanner.Take('e') || scanner.Take('E')) {
        const bool negativeExponent = scanner.Take('-');
        if (!negativeExponent) scanner.Take('+');
        number.exponent = scanner.TakeExponentDigits();
        if (negativeExponent) number.exponent = -number.exponent;
    }
    scanner.SkipBlanks();
    return scanner.AtEnd();
}

// The digits, value := value * 10 + digit, each step rounded. While the
// value stays below 2^64 every step is exact, so it is taken as an integer
// first; the rest of the digits, if any, go on in the extended format.
class DigitValue {
public:
    explicit DigitValue(const NumberText& number)
        : runs_{TakeExact(number.integerDigits), TakeExact(number.fractionDigits)} {}

    // All digits taken as an integer below 2^64.
    bool Exact() const { return runs_[0].empty() && runs_[1].empty(); }
    std::uint64_t Integer() const { return integer_; }

    // The value of all digits in the extended format; false on overflow.
    // Once the value reaches 2^68 its ulp is 32 or more, so that adding a
    // digit always rounds back to the same value and is left out.
    bool Extend(Extended& value) const {
        value = static_cast<Extended>(integer_);
        for (const std::string_view run : runs_) {
            for (const char digit : run) {
                value *= 10;
                if (value < kDigitsNoLongerCount) value += digit - '0';
            }
        }
        return !std::isinf(value);
    }

private:
    // value * 10 + 9 still fits 64 bits up to here.
    static constexpr std::uint64_t kExactLimit = (UINT64_MAX - 9) / 10;
    static constexpr Extended kDigitsNoLongerCount = 0x1p68L;

    // Takes digits into the integer while it stays exact; the rest is left.
    std::string_view TakeExact(std::string_view run) {
        std::uint64_t integer = integer_;
        std::size_t i = 0;
        for (; i < run.size() && integer <= kExactLimit; ++i) {
            integer = integer * 10 + static_cast<unsigned>(run[i] - '0');
        }
        integer_ = integer;
        return run.substr(i);
    }

    std::uint64_t integer_ = 0;
    std::string_view runs_[2];
};

// D * 10^power; false when a step overflows.
bool Scale(Extended& value, std::int64_t power) {
    if (power > 0) return MultiplyByPowerOfTen(value, static_cast<int>(power));
    if (power <= kZeroPower) {
        value = 0;
    } else if (power < 0) {
        DivideByPowerOfTen(value, static_cast<int>(-power));
    }
    return true;
}

[[noreturn]] void ThrowNotANumber(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.append("'").append(text).append("' is not a valid floating point value");
    throw EConvertError(std::move(message));
}

// The digits beyond 2^64 or a power beyond the exact ones: the steps in
// the extended format.
[[gnu::noinline]] Extended ExtendInX87Arithmetic(std::string_view text, const DigitValue& digits,
                                                 std::int64_t power) {
    Extended value;
    if (!digits.Extend(value) || !Scale(value, power)) ThrowNotANumber(text);
    return value;
}

Extended Magnitude(std::string_view text, const NumberText& number) {
    const DigitValue digits(number);
    const std::int64_t power =
        number.exponent - static_cast<std::int64_t>(number.fractionDigits.size());
    if (digits.Exact()) {
        if (digits.Integer() == 0 || power <= kZeroPower) return 0;
        if (power >= -kLargestExactPower && power <= kLargestExactPower) {
            return RoundedDecimal(digits.Integer(), static_cast<int>(power));
        }
    }
    X87ArithmeticScope scope;
    return ExtendInX87Arithmetic(text, digits, power);
}

}  // namespace

Extended ParseNumber(std::string_view text) {
    NumberText number;
    if (!Scan(text, CurrentDecimalSeparator(), number)) ThrowNotANumber(text);
    const Extended magnitude = Magnitude(text, number);
    return number.negative ? -magnitude : magnitude;
}

}  // namespace conversion
