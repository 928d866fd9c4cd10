// Writing numbers, by edge class, once for each decimal separator.

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"
#include "separators.h"

namespace conversion::testing {
namespace {

// Checks the text FormatNumber gives for chosen values, with every test repeated per decimal
// separator through the parameterised fixture. Expected texts are written once with a comma, and
// Written turns them into the form for the separator under test before they are compared. The
// cases go from zero and plain fixed form through rounding and carries to the switch to exponent
// form, the ends of the double range and extended values no double can hold.
struct WriteCase {
    Extended value;
    const char* text;  // as written with a comma
};

class FormatNumberTest : public WithEachSeparator {
protected:
    void ExpectTexts(std::initializer_list<WriteCase> cases) {
        for (const WriteCase& c : cases) {
            // Names the failing case by its comma text, since all cases of a table share the one
            // expectation below.
            SCOPED_TRACE(c.text);
            EXPECT_EQ(FormatNumber(c.value), Written(c.text));
        }
    }
};

INSTANTIATE_FOR_EACH_SEPARATOR(FormatNumberTest);

TEST_P(FormatNumberTest, WritesZeroWithoutSign) {
    ExpectTexts({{0.0, "0"}, {-0.0, "0"}});
}

TEST_P(FormatNumberTest, WritesFixedForm) {
    ExpectTexts({{0.1, "0,1"},
                 {187.5, "187,5"},
                 {-2.5, "-2,5"},
                 {1000000.0, "1000000"},
                 {1e14, "100000000000000"},
                 {999999999999999.0, "999999999999999"},
                 {602.0988, "602,0988"},
                 {123456.789, "123456,789"},
                 {-0.5, "-0,5"}});
}

TEST_P(FormatNumberTest, RoundsToFifteenDigits) {
    // The 16th digit decides: 2/3 ends in 7, and the double just below 10, 9.999999999999998,
    // carries up to 10. Trailing zeros are then dropped, so 0.1 + 0.2 gives 0,3.
    ExpectTexts({{1.0 / 3, "0,333333333333333"},
                 {2.0 / 3, "0,666666666666667"},
                 {std::nextafter(10.0, 0.0), "10"},
                 {0.1 + 0.2, "0,3"},
                 {1e23, "1E23"},
                 {-1.0 / 3, "-0,333333333333333"}});
}

TEST_P(FormatNumberTest, CarriesOutOfTheFirstDigit) {
    // The form is chosen after rounding: 999999999999999.5 carries to 10^15 and needs an exponent,
    // while 99999999999999.99 carries only to 10^14, whose 15 digits still fit the fixed form.
    ExpectTexts({{999999999999999.5, "1E15"},
                 {0.00009999999999999999, "0,0001"},
                 {9.9999999999999995, "10"},
                 {99999999999999.99, "100000000000000"}});
}

TEST_P(FormatNumberTest, SwitchesToExponentFormAtTheBounds) {
    // Fixed form covers rounded magnitudes from 0.0001 to below 10^15.
    ExpectTexts({{1e15, "1E15"},
                 {1e16, "1E16"},
                 {1234567890123456.0, "1,23456789012346E15"},
                 {123456789012345678.0, "1,23456789012346E17"},
                 {0.0001, "0,0001"},
                 {0.000123456, "0,000123456"},
                 {0.00001, "1E-5"},
                 {-0.00001234, "-1,234E-5"},
                 {0.00000015, "1,5E-7"},
                 {1e100, "1E100"},
                 {1e-100, "1E-100"}});
}

TEST_P(FormatNumberTest, WritesTheEndsOfTheDoubleRange) {
    ExpectTexts({{DBL_MAX, "1,79769313486232E308"},
                 {-DBL_MAX, "-1,79769313486232E308"},
                 {0x1p-1074, "4,94065645841247E-324"},
                 {DBL_MIN, "2,2250738585072E-308"},
                 // The double nearest 1e-320, a subnormal: on the x87 the bare
                 // literal keeps the long double's precision.
                 {static_cast<double>(1e-320), "9,99988867182683E-321"}});
}

TEST_P(FormatNumberTest, KeepsTheTextOfADoubleWithin22Characters) {
    // The longest: a sign, 15 digits, the separator and a three-digit
    // negative exponent.
    const std::string text = FormatNumber(-1.23456789012345e-300);
    EXPECT_EQ(text, Written("-1,23456789012345E-300"));
    // Sign 1, digits 15 and "E-300" 5 make 21; the separator adds its length in bytes, which may
    // exceed one.
    EXPECT_EQ(text.size(), 21 + std::string(GetParam().separator).size());
}

TEST_P(FormatNumberTest, WritesExtendedValuesBeyondDoubles) {
    // The second and third values are the largest finite extended and the smallest denormal one.
    ExpectTexts({{EXTENDED_LITERAL(1e4000), "1E4000"},
                 {ExtendedOf(ExtendedParts{~std::uint64_t{0}, kLargestExponent}), "1,18973149535723E4932"},
                 {ExtendedOf(ExtendedParts{1, kSmallestExponent}), "3,64519953188247E-4951"},
                 {FromLiteral(std::numeric_limits<long double>::infinity()), "INF"},
                 {-FromLiteral(std::numeric_limits<long double>::infinity()), "-INF"},
                 {FromLiteral(std::numeric_limits<long double>::quiet_NaN()), "NAN"}});
}

}  // namespace
}  // namespace conversion::testing
