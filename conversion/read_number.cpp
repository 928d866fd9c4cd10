// Reading a number (the text's grammar and what it gives: read_number.h).
//
// Reading has two halves. The scan (one grammar, for every text) finds the
// sign, the digits D and the power N. The arithmetic then forms D * 10^N in
// the extended format as the x87 unit would, step by step: each digit by
// value * 10 + digit, then the scaling by the table's powers of ten;
// N <= -5120 gives zero. It works in integers, so reading never touches the
// floating-point environment, and takes the cheapest of three ways that
// give the same bits:
//   - D of at most 19 digits and |N| <= 27: every step is exact but the
//     last, so D * 10^N rounded once (ExtendedFromDecimal);
//   - D of at most 19 digits: D is exact, then the scaling;
//   - more digits: the first 19 exact, the others one step each.
// The sign is set last.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "conversion/decimal_separator.h"
#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/extended_arithmetic.h"
#include "conversion/powers_of_ten.h"
#include "conversion/read_decimal.h"
#include "conversion/read_number.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {
namespace detail {
namespace {

// Exponent digits stop being taken once the exponent reaches this.
constexpr int kExponentLimit = 500;
// At or below this power the value is zero.
constexpr std::int64_t kZeroPower = -5120;
// Digits that always make an exact integer: 10^19 < 2^64.
constexpr std::size_t kExactDigits = 19;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// The eight bytes at `text` as one word, the first byte the lowest, on a
// machine of either byte order: loaded as they stand, then on a big-endian
// machine (s390x) their order reversed. (Assembled byte by byte instead,
// the word is one load as well, but the scan grows too large for GCC to
// keep it inline, and the usual reading takes a fifth longer.)
[[gnu::always_inline]] inline std::uint64_t LittleEndianWord(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The digits that lead the eight bytes at `text`, all at once: how many
// there are (0 to 8), their value in `value`.
[[gnu::always_inline]] inline int LeadingDigits(const char* text, std::uint64_t& value) {
    const std::uint64_t bytes = LittleEndianWord(text);
    const std::uint64_t digits = bytes ^ 0x3030303030303030;  // a digit's byte: 0 to 9
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;
    // The top bit of each byte that is 10 or more (no carry crosses a byte).
    const std::uint64_t others = (digits | ((digits & kLow7) + 0x7676767676767676)) & kHigh;
    const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits moved to the top, zeros (leading digits) below them; then
    // pairs of digits in 16-bit lanes, fours in 32-bit lanes, and the eight.
    std::uint64_t lanes = digits << (8 * (8 - count));
    lanes = (lanes * 10 + (lanes >> 8)) & 0x00FF00FF00FF00FF;
    lanes = (lanes * 100 + (lanes >> 16)) & 0x0000FFFF0000FFFF;
    value = (lanes & 0xFFFFFFFF) * 10000 + (lanes >> 32);
    return count;
}

constexpr std::uint64_t kPowersOfTenUpTo8[9] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                                10000000, 100000000};

// The scan of the text, item by item.
class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool AtEnd() const { return p_ == end_; }

    bool Take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // The decimal separator: one character of one to four bytes.
    bool Take(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || *p_ != word[0]) return false;
        if (word.size() > 1 && std::memcmp(p_ + 1, word.data() + 1, word.size() - 1) != 0) return false;
        p_ += word.size();
        return true;
    }

    void SkipBlanks() {
        while (p_ != end_ && *p_ == ' ') ++p_;
    }

    // A run of digits, its value appended to `value` (which wraps round in
    // a run too long to matter: the digits are then read again).
    std::string_view TakeDigits(std::uint64_t& value) {
        const char* const start = p_;
        std::uint64_t v = value;
        for (std::uint64_t eight; end_ - p_ >= 8;) {
            const int count = LeadingDigits(p_, eight);
            v = v * kPowersOfTenUpTo8[count] + eight;
            p_ += count;
            if (count < 8) break;
        }
        if (end_ - p_ < 8) {
            for (; p_ != end_ && IsDigit(*p_); ++p_) v = v * 10 + static_cast<unsigned>(*p_ - '0');
        }
        value = v;
        return {start, static_cast<std::size_t>(p_ - start)};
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

[[gnu::always_inline]] inline bool ScanNumber(std::string_view text, std::string_view separator,
                                              ScannedNumber& number) {
    Scanner scanner(text);
    scanner.SkipBlanks();
    number.negative = scanner.Take('-');
    if (!number.negative) scanner.Take('+');
    number.digits = 0;
    number.integerPart = scanner.TakeDigits(number.digits);
    const bool hasSeparator = scanner.Take(separator);
    number.fractionPart = hasSeparator ? scanner.TakeDigits(number.digits) : std::string_view();
    if (number.integerPart.empty() && !hasSeparator) return false;
    int exponent = 0;
    if (scanner.Take('e') || scanner.Take('E')) {
        const bool negativeExponent = scanner.Take('-');
        if (!negativeExponent) scanner.Take('+');
        exponent = scanner.TakeExponentDigits();
        if (negativeExponent) exponent = -exponent;
    }
    scanner.SkipBlanks();
    number.power = exponent - static_cast<std::int64_t>(number.fractionPart.size());
    return scanner.AtEnd();
}

// value * 10, `count` times; false on overflow. Each step adds at most 4 to
// the exponent, so only steps that might overflow are checked.
bool MultiplyByTenTimes(ExtendedParts& value, std::size_t count) {
    const std::size_t safe = std::min<std::size_t>(
        count, static_cast<std::size_t>(std::max(0, (kLargestExponent - value.exponent) / 4)));
    for (std::size_t i = 0; i < safe; ++i) value = MultiplyByTen(value);
    for (count -= safe; count != 0; --count) {
        value = MultiplyByTen(value);
        if (value.exponent > kLargestExponent) return false;
    }
    return true;
}

std::size_t DigitCount(const ScannedNumber& number) {
    return number.integerPart.size() + number.fractionPart.size();
}

// D in the extended format, its first `exact` significant digits as an
// integer and the others one step each; false on overflow. Once a digit no
// longer counts, none after it does, as the value only grows: from there
// on only their number matters.
bool DigitsValue(const ScannedNumber& number, std::size_t exact, ExtendedParts& value) {
    std::uint64_t integer = 0;
    std::size_t taken = 0;  // significant digits in `integer`
    std::size_t left = DigitCount(number);
    bool extended = false;  // the digits go on in `value`
    for (const std::string_view run : {number.integerPart, number.fractionPart}) {
        for (const char c : run) {
            --left;
            const auto digit = static_cast<unsigned>(c - '0');
            if (!extended) {
                if (taken < exact) {
                    integer = integer * 10 + digit;
                    taken += integer != 0;
                    continue;
                }
                value = FromInteger(integer);
                extended = true;
            }
            if (!DigitStillCounts(value)) return MultiplyByTenTimes(value, left + 1);
            value = MultiplyByTen(value);
            if (value.exponent > kLargestExponent) return false;
            if (DigitStillCounts(value)) value = AddDigit(value, digit);
        }
    }
    if (!extended) value = integer != 0 ? FromInteger(integer) : ExtendedParts{0, 0};
    return true;
}

// value * 10^power by the table's powers of ten in their order,
// 10^(|N| mod 32), 10^(32 ((|N| div 32) mod 16)), 10^(512 (|N| div 512)),
// each left out when it is 1; false when a product overflows.
bool Scale(ExtendedParts& value, std::int64_t power) {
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
    const ExtendedParts* const rows[] = {kPowersOfTen, kPowersOfTen32, kPowersOfTen512};
    for (int row = 0; row < 3; ++row) {
        if (indices[row] == 0) continue;
        value = Multiply(value, rows[row][indices[row]]);
        if (value.exponent > kLargestExponent) return false;
    }
    return true;
}

}  // namespace

bool Scan(std::string_view text, std::string_view separator, ScannedNumber& number) {
    return ScanNumber(text, separator, number);
}

bool DigitsTimesPowerOfTen(const ScannedNumber& number, Arithmetic arithmetic, ExtendedParts& value) {
    if (DigitCount(number) <= kExactDigits && arithmetic == Arithmetic::kScaled) {
        if (number.digits == 0 || number.power <= kZeroPower) {
            value = {0, 0};
            return true;
        }
        value = FromInteger(number.digits);
        return Scale(value, number.power);
    }
    const std::size_t exact = arithmetic == Arithmetic::kDigitByDigit ? 1 : kExactDigits;
    return DigitsValue(number, exact, value) && Scale(value, number.power);
}

}  // namespace detail

namespace {

[[noreturn]] void ThrowNotANumber(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.append("'").append(text).append("' is not a valid floating point value");
    throw EConvertError(std::move(message));
}

// The number by scaling; false on overflow, which the caller reports with
// the text. Kept out of line so that the usual number's way stays short.
[[gnu::noinline]] bool NumberByScaling(const detail::ScannedNumber& number, Extended& value) {
    ExtendedParts parts{};
    if (!detail::DigitsTimesPowerOfTen(number, detail::Arithmetic::kScaled, parts)) return false;
    value = ExtendedOf(parts, number.negative);
    return true;
}

}  // namespace

Extended ParseNumber(std::string_view text) {
    using namespace detail;
    ScannedNumber number;
    if (!ScanNumber(text, CurrentDecimalSeparator(), number)) ThrowNotANumber(text);
    // The usual number: at most 19 digits, not zero, |N| <= 27, so that
    // every step but the last is exact and D * 10^N is rounded once.
    if (DigitCount(number) <= kExactDigits &&
        number.digits != 0 && number.power >= -kLargestExactPower && number.power <= kLargestExactPower) {
        return ExtendedOf(ExtendedFromDecimal(number.digits, static_cast<int>(number.power)), number.negative);
    }
    Extended value;
    if (!NumberByScaling(number, value)) ThrowNotANumber(text);
    return value;
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
