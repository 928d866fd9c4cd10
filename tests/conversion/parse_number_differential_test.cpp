// Reading numbers against references: glibc's strtold for texts of at
// most 19 digits with |N| <= 27 (it rounds the exact value once, as every
// factor of such a text is exact), and a step-by-step model of the extended
// operations for the others. Every text is read by ParseNumber and by each
// way of the arithmetic, which must agree on whether it is a number and on
// every bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "conversion/conversion.h"
#include "conversion/read_number.h"
#include "conversion/powers_of_ten.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

// Reads `text` with ParseNumber and by every way of the arithmetic: false
// when it is no number. A disagreement between them is a failure of its own.
bool ReadEveryWay(const std::string& text, long double& value) {
    using detail::Arithmetic;
    const char* const names[] = {"ParseNumber", "the scaling", "digit by digit"};
    bool read[3];
    long double values[3] = {};
    try {
        values[0] = ParseNumber(text);
        read[0] = true;
    } catch (const EConvertError&) {
        read[0] = false;
    }
    const std::string separator = DecimalSeparator();
    const Arithmetic ways[] = {Arithmetic::kScaled, Arithmetic::kDigitByDigit};
    for (int i = 1; i < 3; ++i) {
        detail::ScannedNumber number;
        ExtendedParts parts{};
        read[i] = detail::Scan(text, separator, number) &&
                  detail::DigitsTimesPowerOfTen(number, ways[i - 1], parts);
        if (read[i]) values[i] = ExtendedOf(parts, number.negative);
    }
    for (int i = 1; i < 3; ++i) {
        if (read[i] != read[0] || (read[0] && std::memcmp(&values[i], &values[0], 10) != 0)) {
            ADD_FAILURE() << "'" << text << "': " << names[i] << " gives "
                          << (read[i] ? ExactText(values[i]) : "not a number") << ", " << names[0] << " "
                          << (read[0] ? ExactText(values[0]) : "not a number");
        }
    }
    value = values[0];
    return read[0];
}

struct RandomText {
    std::string withComma;
    std::string withFullStop;
};

RandomText MakeText(std::mt19937_64& random) {
    const int digitCount = 1 + static_cast<int>(random() % 19);
    std::string digits;
    for (int i = 0; i < digitCount; ++i) digits += static_cast<char>('0' + random() % 10);
    const int fractionCount = static_cast<int>(random() % (digitCount + 1));
    // N = exponent - fractionCount lies in [-27, 27].
    const int power = static_cast<int>(random() % 55) - 27;
    const int exponent = power + fractionCount;
    std::string sign = random() % 2 ? "-" : (random() % 2 ? "+" : "");
    std::string exponentText = "e" + std::to_string(exponent);
    if (exponent == 0 && random() % 2) exponentText.clear();
    const std::string integer = digits.substr(0, digitCount - fractionCount);
    const std::string fraction = digits.substr(digitCount - fractionCount);
    const bool separator = fractionCount > 0 || random() % 2;
    return {sign + integer + (separator ? "," : "") + fraction + exponentText,
            sign + integer + (separator ? "." : "") + fraction + exponentText};
}

TEST(ParseNumberDifferential, AgreesWithStrtoldBitForBit) {
    SetDecimalSeparator(",");
    std::mt19937_64 random(19);
    int failures = 0;
    for (int i = 0; i < 300000; ++i) {
        const RandomText text = MakeText(random);
        const long double expected = std::strtold(text.withFullStop.c_str(), nullptr);
        long double value = 0;
        ReadEveryWay(text.withComma, value);
        if (std::memcmp(&value, &expected, 10) != 0 && ++failures <= 20) {
            ADD_FAILURE() << text.withComma << ": " << ExactText(value) << " instead of "
                          << ExactText(expected);
        }
    }
    EXPECT_EQ(failures, 0);
    SetDecimalSeparator(".");
}

// The steps of reading, one extended operation at a time, as a model for
// texts of many digits or large powers.
bool ModelValue(const std::string& digits, int power, long double& value) {
    value = 0;
    for (const char digit : digits) {
        value = value * 10;
        value = value + (digit - '0');
    }
    const int magnitude = power < 0 ? -power : power;
    const long double factors[] = {ExtendedOf(kPowersOfTen[magnitude % 32]),
                                   ExtendedOf(kPowersOfTen32[(magnitude / 32) % 16]),
                                   ExtendedOf(kPowersOfTen512[magnitude / 512])};
    for (const long double factor : factors) {
        value = power < 0 ? value / factor : value * factor;
        if (std::isinf(value)) return false;
    }
    return std::isfinite(value);
}

// Reads `text` and compares it bit for bit with the model's value, or with
// the model's verdict that it is no number; the first 20 mismatches are told.
void ExpectModelReading(const std::string& text, bool isNumber, long double expected, int& failures) {
    long double value = 0;
    if (ReadEveryWay(text, value)) {
        if ((!isNumber || std::memcmp(&value, &expected, 10) != 0) && ++failures <= 20) {
            ADD_FAILURE() << text << ": " << ExactText(value) << " instead of "
                          << (isNumber ? ExactText(expected) : "not a number");
        }
    } else if (isNumber && ++failures <= 20) {
        ADD_FAILURE() << text << " is a number";
    }
}

TEST(ParseNumberDifferential, AgreesWithTheStepByStepModel) {
    SetDecimalSeparator(",");
    std::mt19937_64 random(23);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string digits;
        const int count = 1 + static_cast<int>(random() % (i % 2 ? 60 : 25));
        for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
        const int fraction = static_cast<int>(random() % (count + 1));
        const int exponent = static_cast<int>(random() % 9999) - 4999;
        const std::string text = digits.substr(0, count - fraction) + "," +
                                 digits.substr(count - fraction) + "e" + std::to_string(exponent);
        long double expected;
        const bool isNumber = ModelValue(digits, exponent - fraction, expected);
        ExpectModelReading(text, isNumber, expected, failures);
    }
    EXPECT_EQ(failures, 0);
    SetDecimalSeparator(".");
}

// Texts on both sides of the limits of the reading in one pass (19 digits,
// a separator of one byte, |N| of 27) with every optional item, against
// the model.
std::string RandomDecoratedText(std::mt19937_64& random, const std::string& digits,
                                std::size_t fraction, int exponent, const std::string& separator) {
    const char* const signs[] = {"", "+", "-"};
    const char* const blanks[] = {"", " ", "   "};
    std::string text = blanks[random() % 3];
    text += signs[random() % 3];
    text += digits.substr(0, digits.size() - fraction);
    if (fraction > 0 || random() % 2) text += separator + digits.substr(digits.size() - fraction);
    if (exponent != 0 || random() % 2) {
        text += random() % 2 ? "e" : "E";
        text += exponent < 0 ? "-" : signs[random() % 2];
        if (random() % 4 == 0) text += "00";
        if (exponent != 0 || random() % 2) text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return text + blanks[random() % 3];
}

TEST(ParseNumberDifferential, AgreesWithTheModelAroundTheLimitsOfTheOnePassReading) {
    std::mt19937_64 random(29);
    int failures = 0;
    for (const char* separator : {",", "\xD9\xAB"}) {
        SetDecimalSeparator(separator);
        for (int i = 0; i < 100000; ++i) {
            std::string digits(random() % 4 == 0 ? random() % 4 : 0, '0');
            const int count = 1 + static_cast<int>(random() % (i % 3 ? 22 : 8));
            for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
            if (random() % 8 == 0) digits.replace(1, std::string::npos, digits.size() - 1, '9');
            const auto fraction = static_cast<std::size_t>(random() % (digits.size() + 1));
            const int power = i % 5 ? static_cast<int>(random() % 61) - 30
                                    : static_cast<int>(random() % 9999) - 4999;
            const int exponent = power + static_cast<int>(fraction);
            if (exponent <= -500 || exponent >= 500) continue;
            const std::string text = RandomDecoratedText(random, digits, fraction, exponent, separator);
            long double expected;
            const bool isNumber = ModelValue(digits, power, expected);
            if (text.find('-') < text.find_first_of("eE")) expected = -expected;
            ExpectModelReading(text, isNumber, expected, failures);
        }
    }
    EXPECT_EQ(failures, 0);
    SetDecimalSeparator(".");
}

// Short texts, and the same texts with blanks after them, must be read
// alike, by every way: the same verdict on whether each is a number and the
// same bits. The bytes are those that a reading could take for one another:
// signs, digits, separators, exponent letters, blanks, a NUL and a byte of
// a two-byte separator, and the separator may be any of them.
TEST(ParseNumberDifferential, ShortTextsReadAsWithBlanksAfterThem) {
    const std::string alphabet = std::string("0123456789+-.,eE \xD9\xAB") + '\0';
    std::mt19937_64 random(31);
    int failures = 0;
    for (const char* separator : {".", ",", "+", "-", "e", "\xD9\xAB"}) {
        SetDecimalSeparator(separator);
        for (int i = 0; i < 200000; ++i) {
            const std::size_t size = 1 + random() % 8;
            std::string text;
            if (i % 2) {
                for (std::size_t b = 0; b < size; ++b) text += alphabet[random() % alphabet.size()];
            } else {
                // Mostly numbers: digits, perhaps a sign and a separator.
                for (std::size_t b = 0; b < size; ++b) text += static_cast<char>('0' + random() % 10);
                if (random() % 3 == 0) text[0] = random() % 2 ? '-' : '+';
                if (random() % 4 != 0) text.replace(random() % size, 1, separator);
            }
            const std::string blanked = text + "        ";
            long double value = 0, expected = 0;
            const bool isNumber = ReadEveryWay(text, value);
            const bool blankedIsNumber = ReadEveryWay(blanked, expected);
            const bool same = isNumber == blankedIsNumber &&
                              (!isNumber || std::memcmp(&value, &expected, 10) == 0);
            if (!same && ++failures <= 20) {
                ADD_FAILURE() << "'" << text << "' with separator '" << separator << "': "
                              << (isNumber ? ExactText(value) : "not a number") << " instead of "
                              << (blankedIsNumber ? ExactText(expected) : "not a number");
            }
        }
    }
    EXPECT_EQ(failures, 0);
    SetDecimalSeparator(".");
}

}  // namespace
}  // namespace conversion::testing
