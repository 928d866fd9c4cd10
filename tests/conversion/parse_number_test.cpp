// Reading numbers, by edge class, once for each decimal separator.

#include <cfloat>
#include <cmath>
#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"
#include "separators.h"

namespace conversion::testing {
namespace {

struct ReadCase {
    const char* text;  // as typed with a comma
    Extended value;
};

class ParseNumberTest : public WithEachSeparator {
protected:
    // Compared through ExactText because == holds between 0 and -0 and so could not check the sign
    // that rows such as "-0" expect.
    void ExpectValues(std::initializer_list<ReadCase> cases) {
        for (const ReadCase& c : cases) {
            const std::string text = Typed(c.text);
            SCOPED_TRACE(text);
            EXPECT_EQ(ExactText(ParseNumber(text)), ExactText(c.value));
        }
    }
    void ExpectNotANumber(std::initializer_list<std::string> commaTexts) {
        for (const std::string& commaText : commaTexts) {
            const std::string text = Typed(commaText);
            SCOPED_TRACE(text);
            try {
                ParseNumber(text);
                ADD_FAILURE() << "read as a number";
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.Message(), NotANumberMessage(text));
            }
        }
    }
};

INSTANTIATE_FOR_EACH_SEPARATOR(ParseNumberTest);

TEST_P(ParseNumberTest, ReadsPlainNumbers) {
    // 1234567890123456789 needs 61 bits, more than the 53 of a double, and 30.12 and 0.1 have no
    // finite binary form, so a detour through double would show here.
    ExpectValues({{"62,5", EXTENDED_LITERAL(62.5)},
                  {"3", 3},
                  {"0", 0},
                  {"007", 7},
                  {"1234567890123456789", EXTENDED_LITERAL(1234567890123456789.0)},
                  {"30,12", EXTENDED_LITERAL(30.12)},
                  {"0,1", EXTENDED_LITERAL(0.1)}});
}

TEST_P(ParseNumberTest, TakesBlanksOnlyBeforeAndAfter) {
    ExpectValues({{" 62,5", EXTENDED_LITERAL(62.5)}, {"62,5 ", EXTENDED_LITERAL(62.5)}, {"   62,5   ", EXTENDED_LITERAL(62.5)}});
    // Some literals are split because a hex escape takes in every hex digit after it: "\xA01"
    // would be one escape. C2 A0 is the no-break space in UTF-8, A0 alone the same in Latin-1.
    ExpectNotANumber({"- 1", "1 e5", "1e 5", "6 2", "\t1", "1\t", "1\n", "\xC2\xA0" "1",
                      "1 000", "1\xC2\xA0" "000", "1\xA0" "000"});
}

TEST_P(ParseNumberTest, TakesOneSign) {
    ExpectValues({{"+1,5", EXTENDED_LITERAL(1.5)}, {"-2", -2}, {"-0", EXTENDED_LITERAL(-0.0)}, {"+0", 0}});
    ExpectNotANumber({"+", "-", "--1", "+-1", "-+1", "1-", "1+", "1e--5", "1e+-5"});
}

TEST_P(ParseNumberTest, NeedsADigitOrTheSeparator) {
    // The separator alone reads as zero and keeps its sign, even with an exponent after it. An
    // exponent with neither digit nor separator before it is refused.
    ExpectValues({{",5", EXTENDED_LITERAL(0.5)}, {"5,", 5}, {",", 0}, {"+,", 0}, {"-,", EXTENDED_LITERAL(-0.0)}, {",e5", 0}});
    ExpectNotANumber({"", " ", "     ", "e5", "E", "-e1", "+e"});
}

TEST_P(ParseNumberTest, TakesOnlyTheCurrentSeparatorOnce) {
    // With a full stop as separator, Typed turns "62.5" into "62,5", so the row holds a wrong
    // separator in every run.
    ExpectNotANumber({"62.5", "1,5,5", ",,", "1.000,5"});
}

TEST_P(ParseNumberTest, ReadsExponents) {
    // An exponent without digits counts as 0, and its leading zeros do not count towards the limit
    // on its size.
    ExpectValues({{"1e", 1},
                  {"1E+", 1},
                  {"1e-", 1},
                  {"1,5e-3", EXTENDED_LITERAL(0.0015)},
                  {"+1,5e+2", 150},
                  {"1E0005", 100000},
                  {"1e0000000000000000000003", 1000},
                  {"25e-1", EXTENDED_LITERAL(2.5)}});
    ExpectNotANumber({"1e5e5", "1ee5", "1e5,5", "1x", "0x10", "inf", "INF", "nan", "NAN",
                      "Infinity"});
}

TEST_P(ParseNumberTest, StopsTakingExponentDigitsAt500) {
    ExpectValues({{"0e4999", 0}, {"0e499", 0}, {"1e-4999", 0}});
    EXPECT_TRUE(IsFinite(ParseNumber(Typed("1e499"))));
    // Another digit is taken after 499 but not after 500, so even 0e5000 is refused. 1e4999 has a
    // permitted exponent and fails because its value is too large.
    ExpectNotANumber({"1e5000", "0e5000", "0e50000", "1e-5000", "1e4999"});
}

TEST_P(ParseNumberTest, RejectsOverflowOfTheExtendedFormat) {
    const std::string zeros(4933, '0');
    EXPECT_TRUE(IsFinite(ParseNumber(Typed("1e4932"))));
    EXPECT_TRUE(IsFinite(ParseNumber(Typed("1,1e4932"))));
    // The largest extended value is about 1.19e4932, so 1.1e4932 fits and 1.2e4932 does not. "1" +
    // zeros + "e-4933" would come to 1, yet is refused: the digits alone already make 10^4933.
    ExpectNotANumber({"1e4933", "1,2e4932", "12e4931", "-1e4933", "1," + zeros, "1" + zeros,
                      "1" + zeros + "e-4933", "1" + zeros + ",0e-5000"});
    // Digits that stay in range are read, however many.
    double one = 0;
    StoreDouble(one, ParseNumber(Typed("1" + std::string(4931, '0') + "e-4931")));
    EXPECT_NEAR(one, 1, 1e-15);
}

TEST_P(ParseNumberTest, MakesTinyValuesDenormalOrZero) {
    // The smallest denormal is 2^-16445, about 3.65e-4951. 1e-4950 is 2.74 of these and rounds to
    // 3; 1e-4951 is 0.27 of one and rounds to 0.
    ExpectValues({{"1e-4950", EXTENDED_LITERAL(0x3p-16445)}, {"1e-4951", 0}, {"0,0000001e-4999", 0}});
    EXPECT_GT(ParseNumber(Typed("1e-400")), 0);
    EXPECT_EQ(ExactText(ParseNumber(Typed("-0,000001e-4999"))), ExactText(EXTENDED_LITERAL(-0.0)));
}

TEST_P(ParseNumberTest, GivesZeroFromPowerMinus5120) {
    // 10^4120 * 10^-5119 is about 10^-999, well within the extended format;
    // one power of ten less gives zero all the same.
    const std::string digits = "1" + std::string(4000, '0') + ",";
    EXPECT_GT(ParseNumber(Typed(digits + std::string(120, '0') + "e-4999")), EXTENDED_LITERAL(1e-1000));
    // Digits after the separator lower the power: -4999 - 120 = -5119 above, -4999 - 121 = -5120
    // here.
    EXPECT_EQ(ExactText(ParseNumber(Typed(digits + std::string(121, '0') + "e-4999"))),
              ExactText(EXTENDED_LITERAL(0.0)));
    EXPECT_EQ(ExactText(ParseNumber(Typed("-" + digits + std::string(200, '0') + "e-4999"))),
              ExactText(EXTENDED_LITERAL(-0.0)));
}

TEST_P(ParseNumberTest, ReadsExactFactorsWithOneRounding) {
    // Digits up to 2^64 - 1 fit the 64-bit significand, and so does 10^27, since 5^27 needs 63
    // bits. With both factors exact, the product or quotient is the only rounding.
    ExpectValues({{"1234567890123456789e27", EXTENDED_LITERAL(1234567890123456789e27)},
                  {"1234567890123456789e-27", EXTENDED_LITERAL(1234567890123456789e-27)},
                  {"9999999999999999999", EXTENDED_LITERAL(9999999999999999999.0)},
                  {"18446744073709551615", EXTENDED_LITERAL(18446744073709551615.0)},
                  {"0,000000000000000000000000001", EXTENDED_LITERAL(1e-27)}});
}

}  // namespace
}  // namespace conversion::testing
