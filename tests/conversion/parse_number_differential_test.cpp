// Reading numbers of at most 19 digits with |N| <= 27, compared bit for
// bit with glibc's strtold, which rounds the exact value once, as every
// factor of such a text is exact.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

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
        const long double value = ParseNumber(text.withComma);
        if (std::memcmp(&value, &expected, 10) != 0 && ++failures <= 20) {
            ADD_FAILURE() << text.withComma << ": " << ExactText(value) << " instead of "
                          << ExactText(expected);
        }
    }
    EXPECT_EQ(failures, 0);
    SetDecimalSeparator(".");
}

}  // namespace
}  // namespace conversion::testing
