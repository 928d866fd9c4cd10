// The decimal separator: one UTF-8 character, otherwise the full stop.

#include <gtest/gtest.h>

#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

class DecimalSeparatorTest : public ::testing::Test {
protected:
    void TearDown() override { SetDecimalSeparator("."); }
};

TEST_F(DecimalSeparatorTest, TakesOneCharacter) {
    for (const char* character : {",", ".", "٫", "€", "\xF0\x9F\x98\x80", "'", " "}) {
        SetDecimalSeparator(",");
        SetDecimalSeparator(character);
        EXPECT_EQ(DecimalSeparator(), character);
    }
}

TEST_F(DecimalSeparatorTest, FallsBackToTheFullStop) {
    const std::string cases[] = {
        "",              // nothing
        ",.",            // two characters
        "٫,",            // two characters, the first of two bytes
        "\xD9",          // a lead byte alone
        "\xAB",          // a continuation byte alone
        "\xC0\xAE",      // an overlong full stop
        "\xE0\x80\xAE",  // an overlong full stop
        "\xED\xA0\x80",  // a surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
        std::string(1, '\0'),
    };
    for (const std::string& character : cases) {
        SetDecimalSeparator(",");
        SetDecimalSeparator(character);
        EXPECT_EQ(DecimalSeparator(), ".") << ::testing::PrintToString(character);
    }
}

TEST_F(DecimalSeparatorTest, TakesEffectAtTheNextReadAndWrite) {
    SetDecimalSeparator("٫");
    EXPECT_EQ(ParseNumber("62٫5"), EXTENDED_LITERAL(62.5));
    EXPECT_EQ(FormatNumber(62.5), "62٫5");
    EXPECT_EQ(FormatNumber(-1.5e-7), "-1٫5E-7");
    EXPECT_THROW(ParseNumber("62,5"), EConvertError);
    EXPECT_THROW(ParseNumber("62\xD9"), EConvertError);  // half of the separator
    EXPECT_THROW(ParseNumber("62\xD9\xAB\xAB" "5"), EConvertError);
    SetDecimalSeparator(",");
    EXPECT_EQ(ParseNumber("62,5"), EXTENDED_LITERAL(62.5));
    EXPECT_EQ(FormatNumber(62.5), "62,5");
}

}  // namespace
}  // namespace conversion::testing
