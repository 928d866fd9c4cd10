// Text that is not a number, of any bytes and any length: an EConvertError
// that names the whole text, byte for byte, and nothing else happens.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"
#include "separators.h"

namespace conversion::testing {
namespace {

// ADD_FAILURE records the failure without throwing, so the catch below cannot swallow it; an
// exception of another type leaves the function and fails the test.
void ExpectNotANumber(const std::string& text) {
    try {
        ParseNumber(text);
        ADD_FAILURE() << "read as a number: " << text.substr(0, 40);
    } catch (const EConvertError& error) {
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings on a mismatch, a
        // megabyte each for the long texts.
        EXPECT_TRUE(error.Message() == NotANumberMessage(text)) << text.substr(0, 40);
    }
}

class BadInputTest : public WithEachSeparator {};

INSTANTIATE_FOR_EACH_SEPARATOR(BadInputTest);

TEST_P(BadInputTest, NamesTheWholeTextByteForByte) {
    ExpectNotANumber("");
    ExpectNotANumber("   ");
    // The length keeps the NUL from ending the text, and the split literal keeps "\0" and "2" from
    // joining into one octal escape.
    ExpectNotANumber(std::string("1\0" "2", 3));
    ExpectNotANumber(std::string("1", 2));  // a NUL at the end
    ExpectNotANumber(std::string("\0", 1));
    ExpectNotANumber("\xFF\xFE\x80");
    ExpectNotANumber("62\xD0\xB0");
    ExpectNotANumber("\xD0\xA0\xD1\x83\xD0\xB1");
    // The message must hold these directives as they stand, which fails if the text is ever used
    // as a format.
    ExpectNotANumber("'%s' %d %n");
}

TEST_P(BadInputTest, ReadsRandomBytesWithoutHarm) {
    std::mt19937_64 random(7);
    // Six bytes are written out and the seventh is the literal's own terminator, so NUL is drawn
    // twice as often. \xD9 and \xAB are the two halves of the separator "٫".
    const std::string alphabet = Typed("0123456789 +-eE,.") + std::string("\0\xD9\xAB\t\xA0x", 7);
    for (int i = 0; i < 100000; ++i) {
        std::string text(random() % 24, ' ');
        for (char& c : text) {
            c = random() % 4 == 0 ? static_cast<char>(random())
                                  : alphabet[random() % alphabet.size()];
        }
        // Chance may produce a number, so both ends are accepted: a finite value, or the error
        // with the exact text.
        try {
            const Extended value = ParseNumber(text);
            EXPECT_TRUE(IsFinite(value)) << text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), NotANumberMessage(text));
        }
    }
}

TEST_P(BadInputTest, HandlesMegabyteTexts) {
    constexpr std::size_t kMegabyte = 1 << 20;
    ExpectNotANumber(std::string(kMegabyte, '1'));
    ExpectNotANumber(std::string(kMegabyte, ' '));
    ExpectNotANumber(std::string(kMegabyte, 'x'));
    ExpectNotANumber(std::string(kMegabyte, '\0'));
    ExpectNotANumber(Typed("1,") + std::string(kMegabyte, '0'));
    ExpectNotANumber(std::string(kMegabyte, ' ') + "1" + std::string(kMegabyte, ' ') + "x");
    // The exponent is itself a number of over a million digits, far beyond any integer type.
    ExpectNotANumber("1e" + std::string(kMegabyte, '0') + "1" + std::string(kMegabyte, '0'));
    // Long texts that are numbers are read too.
    EXPECT_EQ(ParseNumber(Typed("0,") + std::string(kMegabyte, '0') + "1"), 0);
    EXPECT_EQ(ParseNumber(std::string(kMegabyte, '0') + "7"), 7);
    EXPECT_EQ(ParseNumber(" 5" + std::string(kMegabyte, ' ')), 5);
    // Leading zeros of an exponent do not make it large: this is 1e3.
    EXPECT_EQ(ParseNumber("1e" + std::string(kMegabyte, '0') + "3"), 1000);
}

}  // namespace
}  // namespace conversion::testing
