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
// N <= -5120 gives zero. The extended arithmetic is done in integers, step
// for step as the x87 unit rounds, so that reading never touches the
// floating-point environment. Any overflow on the way makes the text no number:
//   "1e4932" -> 1e4932      "1e4933" -> not a number
//   "1," followed by 4933 zeros -> not a number (the digits overflow)
// The sign comes last: "-0" -> -0.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "conversion/conversion.h"
#include "conversion/decimal_separator.h"
#include "conversion/powers_of_ten_table.h"
#include "conversion/rounded_decimal.h"
#include "conversion/soft_extended.h"

namespace conversion {
namespace {

// Exponent digits stop being taken once the exponent reaches this.
constexpr int kExponentLimit = 500;
// At or below this power the value is zero.
constexpr std::int64_t kZeroPower = -5120;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// The digits of a number: D taken as an integer while it stays below 2^64
// (every step value * 10 + digit is then exact), and the digits after that
// prefix, if any, which go on in the extended format.
struct Digits {
    std::uint64_t integer = 0;
    std::string_view rest[2];
};

// The value of eight digits, one in each byte (0 to 9), the first in the
// lowest byte: pairs of digits in 16-bit lanes, fours in 32-bit lanes, and
// the eight.
[[gnu::always_inline]] inline std::uint64_t EightDigitsValue(std::uint64_t digits) {
    std::uint64_t lanes = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
    lanes = (lanes * 100 + (lanes >> 16)) & 0x0000FFFF0000FFFF;
    return (lanes & 0xFFFFFFFF) * 10000 + (lanes >> 32);
}

// The digits that lead the eight bytes at `text`, all at once: how many
// there are (0 to 8), their value in `value`. The first byte is the lowest.
[[gnu::always_inline]] inline int LeadingDigits(const char* text, std::uint64_t& value) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    const std::uint64_t digits = bytes ^ 0x3030303030303030;  // a digit's byte: 0 to 9
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;
    // The top bit of each byte that is 10 or more (no carry crosses a byte).
    const std::uint64_t others = (digits | ((digits & kLow7) + 0x7676767676767676)) & kHigh;
    const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits moved to the top, zeros (leading digits) below them.
    value = EightDigitsValue(digits << (8 * (8 - count)));
    return count;
}

constexpr std::uint64_t kPowersOfTenUpTo8[9] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                                10000000, 100000000};

// The parts of a text that is a number.
struct NumberText {
    bool negative = false;
    Digits digits;
    std::size_t fractionCount = 0;
    int exponent = 0;
};

// Reads the items of a number from `p` on; `end` is the end of the text.
class Scanner {
public:
    Scanner(const char* p, const char* end) : p_(p), end_(end) {}

    bool AtEnd() const { return p_ == end_; }

    bool Take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // The decimal separator: one character of one to four bytes.
    bool Take(std::string_view word) {
        if (p_ == end_ || *p_ != word[0]) return false;
        if (word.size() > 1 && (static_cast<std::size_t>(end_ - p_) < word.size() ||
                                std::memcmp(p_ + 1, word.data() + 1, word.size() - 1) != 0)) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    void SkipBlanks() {
        while (p_ != end_ && *p_ == ' ') ++p_;
    }

    // A run of digits, appended to `digits`; returns how many there were.
    std::size_t TakeDigits(Digits& digits, std::string_view& rest) {
        // value * 10 + 9, and value * 10^8 + 99999999, still fit 64 bits up to here.
        constexpr std::uint64_t kExactLimit = (UINT64_MAX - 9) / 10;
        constexpr std::uint64_t kExactLimitOfEight = (UINT64_MAX - 99'999'999) / 100'000'000;
        const char* p = p_;
        const char* const start = p;
        std::uint64_t integer = digits.integer;
        while (end_ - p >= 8 && integer <= kExactLimitOfEight) {
            std::uint64_t value;
            const int count = LeadingDigits(p, value);
            integer = integer * kPowersOfTenUpTo8[count] + value;
            p += count;
            if (count < 8) break;
        }
        while (p != end_ && IsDigit(*p) && integer <= kExactLimit) {
            integer = integer * 10 + static_cast<unsigned>(*p++ - '0');
        }
        digits.integer = integer;
        const char* const restStart = p;
        for (std::uint64_t value; end_ - p >= 8 && LeadingDigits(p, value) == 8;) p += 8;
        while (p != end_ && IsDigit(*p)) ++p;
        rest = std::string_view(restStart, static_cast<std::size_t>(p - restStart));
        p_ = p;
        return static_cast<std::size_t>(p - start);
    }

    // The exponent's digits, each taken only while the exponent is below 500.
    int TakeExponentDigits() {
        int exponent = 0;
        while (exponent < kExponentLimit && p_ != end_ && IsDigit(*p_)) {
            exponent = exponent * 10 + (*p_++ - '0');
        }
        return exponent;
    }

private:
    const char* p_;
    const char* const end_;
};

bool Scan(std::string_view text, std::string_view separator, NumberText& number) {
    Scanner scanner(text.data(), text.data() + text.size());
    scanner.SkipBlanks();
    number.negative = scanner.Take('-');
    if (!number.negative) scanner.Take('+');
    const std::size_t integerCount = scanner.TakeDigits(number.digits, number.digits.rest[0]);
    const bool hasSeparator = scanner.Take(separator);
    if (hasSeparator) number.fractionCount = scanner.TakeDigits(number.digits, number.digits.rest[1]);
    if (integerCount == 0 && !hasSeparator) return false;
    if (scanner.Take('e') || scanner.Take('E')) {
        const bool negativeExponent = scanner.Take('-');
        if (!negativeExponent) scanner.Take('+');
        number.exponent = scanner.TakeExponentDigits();
        if (negativeExponent) number.exponent = -number.exponent;
    }
    scanner.SkipBlanks();
    return scanner.AtEnd();
}

// value * 10, `count` times; false on overflow. Each step adds at most 4 to
// the exponent, so only steps that might overflow are checked.
bool MultiplyByTenTimes(SoftExtended& value, std::size_t count) {
    const std::size_t safe = std::min<std::size_t>(
        count, static_cast<std::size_t>(std::max(0, (kLargestExtendedExponent - value.exponent) / 4)));
    for (std::size_t i = 0; i < safe; ++i) value = MultiplyByTen(value);
    for (count -= safe; count != 0; --count) {
        value = MultiplyByTen(value);
        if (value.exponent > kLargestExtendedExponent) return false;
    }
    return true;
}

// The value of all digits in the extended format; false on overflow. Once
// a digit no longer counts, none after it does, as the value only grows:
// from there on only their number matters.
bool Extend(const Digits& digits, SoftExtended& value) {
    value = FromInteger(digits.integer);
    std::size_t left = digits.rest[0].size() + digits.rest[1].size();
    for (const std::string_view run : digits.rest) {
        for (const char digit : run) {
            if (!DigitsCount(value)) return MultiplyByTenTimes(value, left);
            --left;
            value = MultiplyByTen(value);
            if (value.exponent > kLargestExtendedExponent) return false;
            if (DigitsCount(value)) value = AddDigit(value, static_cast<unsigned>(digit - '0'));
        }
    }
    return true;
}

// D * 10^power by the table's powers of ten in their order, 10^(|N| mod 32),
// 10^(32 ((|N| div 32) mod 16)), 10^(512 (|N| div 512)), each left out when
// it is 1; false when a product overflows.
bool Scale(SoftExtended& value, std::int64_t power) {
    if (power <= kZeroPower) {
        value = {0, 0};
        return true;
    }
    const auto magnitude = static_cast<unsigned>(power < 0 ? -power : power);
    const int indices[] = {static_cast<int>(magnitude % 32), static_cast<int>((magnitude / 32) % 16),
                           static_cast<int>(magnitude / 512)};
    if (power < 0) {
        for (int row = 0; row < 3; ++row) {
            if (indices[row] != 0) value = DividePower(value, row, indices[row]);
        }
        return true;
    }
    const ExtendedParts* const rows[] = {kPowersOfTenParts, kPowersOfTen32Parts,
                                         kPowersOfTen512Parts};
    for (int row = 0; row < 3; ++row) {
        if (indices[row] == 0) continue;
        value = Multiply(value, rows[row][indices[row]]);
        if (value.exponent > kLargestExtendedExponent) return false;
    }
    return true;
}

[[noreturn]] void ThrowNotANumber(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.append("'").append(text).append("' is not a valid floating point value");
    throw EConvertError(std::move(message));
}

// D * 10^power by the table's powers, D < 2^64 all the digits.
[[gnu::noinline]] Extended ScaledMagnitude(std::string_view text, std::uint64_t integer,
                                           std::int64_t power) {
    SoftExtended value = FromInteger(integer);
    if (!Scale(value, power)) ThrowNotANumber(text);
    return ToExtended(value);
}

// D * 10^power for D < 2^64 that is all the digits.
[[gnu::always_inline]] inline Extended Magnitude(std::string_view text, std::uint64_t integer,
                                                 std::int64_t power) {
    if (integer == 0 || power <= kZeroPower) return 0;
    if (power >= -kLargestExactPower && power <= kLargestExactPower) {
        return NormalToExtended(RoundedDecimal(integer, static_cast<int>(power)));
    }
    return ScaledMagnitude(text, integer, power);
}

Extended FullMagnitude(std::string_view text, const NumberText& number) {
    const Digits& digits = number.digits;
    const std::int64_t power = number.exponent - static_cast<std::int64_t>(number.fractionCount);
    if (digits.rest[0].empty() && digits.rest[1].empty()) return Magnitude(text, digits.integer, power);
    SoftExtended value;
    if (!Extend(digits, value) || !Scale(value, power)) ThrowNotANumber(text);
    return ToExtended(value);
}

// Any number, read by the items in their order.
[[gnu::noinline]] Extended ReadFully(std::string_view text) {
    NumberText number;
    if (!Scan(text, CurrentDecimalSeparator(), number)) ThrowNotANumber(text);
    const Extended magnitude = FullMagnitude(text, number);
    return number.negative ? -magnitude : magnitude;
}

// A text of at most eight bytes made only of an optional sign, digits and
// at most one separator of one byte, read with all its bytes at once:
//   "62,5" -> 625 and power -1     "-3" -> -, 3 and 0     "," -> 0 and 0
// Anything else is left to the readings below. Not used with a separator
// that is a digit or a blank, which this reading would take for the
// separator where those readings take it for a digit or a blank.
class PlainNumber {
public:
    static constexpr std::size_t kLongest = 8;

    // `text` has 1 to 8 bytes; `separator` is the separator's byte in each
    // byte (for a separator of more bytes, zeros, which as digits cannot be
    // separators: only numbers without one are read then).
    //
    // The text's bytes stand at the top of a word, its last byte the
    // highest, so that the digits end in the last byte whatever comes
    // before them; the sign's byte, the separator's and those below the
    // text all become leading zeros of D.
    bool Read(std::string_view text, std::uint64_t separator) {
        const std::size_t size = text.size();
        const unsigned below = 8 * (8 - static_cast<unsigned>(size));
        const std::uint64_t bytes = TopBytes(text.data(), size, below);
        const auto first = static_cast<unsigned char>(text[0]);
        negative_ = first == '-';
        const bool signed_ = first == '-' || first == '+';
        if (size == signed_) return false;
        // The bytes of the text after the sign.
        const std::uint64_t sign = std::uint64_t{signed_ ? 0xFFu : 0u} << below;
        const std::uint64_t lanes = (~std::uint64_t{0} << below) & ~sign;
        constexpr std::uint64_t kOnes = 0x0101010101010101, kLow7 = kOnes * 0x7F, kHigh = kOnes * 0x80;
        const std::uint64_t digits = bytes ^ (kOnes * '0');
        // The top bit of each byte that is not a digit, and of each that is the separator.
        const std::uint64_t others = (digits | ((digits & kLow7) + kOnes * 0x76)) & kHigh & lanes;
        const std::uint64_t differ = bytes ^ separator;
        const std::uint64_t separators = ~(((differ & kLow7) + kLow7) | differ | kLow7) & lanes;
        if (others != separators || (separators & (separators - 1)) != 0) return false;
        // Only the digits kept, then those before the separator moved up into its byte.
        const std::uint64_t separatorByte = separators | (separators - (separators >> 7));
        const std::uint64_t kept = digits & lanes & ~separatorByte;
        const std::uint64_t before = (separators >> 7) - (separators != 0);
        digits_ = EightDigitsValue((kept & ~before) | ((kept & before) << 8));
        power_ = separators != 0 ? std::countr_zero(separators) / 8 - 7 : 0;
        return true;
    }

    bool Negative() const { return negative_; }
    std::uint64_t Digits() const { return digits_; }
    std::int64_t Power() const { return power_; }

private:
    // The bytes of the text, its first at byte 8 - size, its last at byte
    // 7, zeros below it; read in two loads that may overlap (the bytes they
    // share agree). `below` is 8 (8 - size).
    static std::uint64_t TopBytes(const char* p, std::size_t size, unsigned below) {
        if (size >= 4) {
            std::uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + size - 4, 4);
            return (std::uint64_t{low} << below) | (std::uint64_t{high} << 32);
        }
        const auto at = [p, below](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(p[i])} << (below + 8 * i);
        };
        return at(0) | at(size / 2) | at(size - 1);
    }

    bool negative_ = false;
    std::uint64_t digits_ = 0;
    std::int64_t power_ = 0;
};

// The usual number in one pass: at most 19 digits in all (so that D, below
// 10^19, is formed exactly in an integer) and a separator of one byte.
// Anything else, a text that is not a number included, is left to the full
// reading, which decides; so this only ever accepts numbers, with the value
// that the full reading gives them.
class ShortNumber {
public:
    // `separator` is the separator's byte, or 256 when it has more than one.
    bool Read(std::string_view text, int separator) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end && *p == ' ') ++p;
        if (p == end) return false;
        negative_ = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        const char* const first = p;
        p = TakeDigits(p, end);
        const char* const integerEnd = p;
        if (integerEnd - first > kDigitsLimit) return false;
        std::int64_t fractionCount = 0;
        if (p != end && static_cast<unsigned char>(*p) == separator) {
            p = TakeDigits(++p, end);
            fractionCount = p - integerEnd - 1;
        } else if (p == first) {
            return false;
        }
        if ((integerEnd - first) + fractionCount > kDigitsLimit) return false;
        int exponent = 0;
        if (p != end && (*p | 0x20) == 'e') {
            const bool negativeExponent = ++p != end && *p == '-';
            if (p != end && (*p == '-' || *p == '+')) ++p;
            while (exponent < kExponentLimit && p != end && IsDigit(*p)) {
                exponent = exponent * 10 + (*p++ - '0');
            }
            if (negativeExponent) exponent = -exponent;
        }
        while (p != end && *p == ' ') ++p;
        power_ = exponent - fractionCount;
        return p == end;
    }

    bool Negative() const { return negative_; }
    std::uint64_t Digits() const { return digits_; }
    std::int64_t Power() const { return power_; }

private:
    static constexpr std::ptrdiff_t kDigitsLimit = 19;

    // Appends a run of digits to D (which wraps round harmlessly in a run
    // too long to be read here); returns the end of the run.
    const char* TakeDigits(const char* p, const char* end) {
        std::uint64_t value = digits_;
        while (end - p >= 8) {
            std::uint64_t eight;
            const int count = LeadingDigits(p, eight);
            value = value * kPowersOfTenUpTo8[count] + eight;
            p += count;
            if (count < 8) {
                digits_ = value;
                return p;
            }
        }
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) break;
            value = value * 10 + digit;
        }
        digits_ = value;
        return p;
    }

    bool negative_ = false;
    std::uint64_t digits_ = 0;
    std::int64_t power_ = 0;
};

// The longest number that the reading in one pass takes without blanks or
// leading zeros in its exponent: a sign, 19 digits, the separator and an
// exponent "e-4999". Longer texts are seldom such numbers, and go to the
// full reading at once (which reads those few just as well).
constexpr std::size_t kLongestShortNumber = 1 + 19 + 1 + 6;

// The readings of any text but a plain short one.
[[gnu::noinline]] Extended ReadOther(std::string_view text) {
    const std::string_view separator = CurrentDecimalSeparator();
    ShortNumber short_;
    if (text.size() <= kLongestShortNumber &&
        short_.Read(text, separator.size() == 1 ? static_cast<unsigned char>(separator[0]) : 256)) {
        const Extended magnitude = Magnitude(text, short_.Digits(), short_.Power());
        return short_.Negative() ? -magnitude : magnitude;
    }
    return ReadFully(text);
}

}  // namespace

Extended ParseNumber(std::string_view text) {
    const std::uint64_t separator = currentDecimalSeparator.shortBytes;
    if (text.size() - 1 < PlainNumber::kLongest && separator != 0) {
        PlainNumber plain;
        if (plain.Read(text, separator)) {
            return NormalToExtended(RoundedDecimal(plain.Digits(), static_cast<int>(plain.Power())),
                                    plain.Negative());
        }
    }
    return ReadOther(text);
}

}  // namespace conversion
