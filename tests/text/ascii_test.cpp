/*
 * Checks the ASCII helpers first on single bytes and then on whole strings. The byte test compares
 * each class with a range written out on the integer value, for all 256 values. The string tests
 * run tables through the functions and print the input when a row fails. Rows with Cyrillic
 * letters or bytes above 127 show that what is not ASCII passes through unchanged.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every byte against the classes, so that a byte outside ASCII or a
// control character cannot slip into one.
TEST(Ascii, ClassesHoldExactlyTheirBytes) {
    // The counter is an int because a char could not reach 256 and the loop would not end. Where
    // char is signed, values from 128 up become negative in c, so the expected results are worked
    // out from i.
    for (int i = 0; i < 256; ++i) {
        const char c = char(i);
        EXPECT_EQ(ascii::IsDigit(c), i >= '0' && i <= '9') << i;
        EXPECT_EQ(ascii::IsWhitespace(c), i == ' ' || i == '\t' || i == '\n' || i == '\r') << i;
        EXPECT_EQ(ascii::IsBlank(c), i == ' ' || i == '\t') << i;
        const bool upper = i >= 'A' && i <= 'Z';
        EXPECT_EQ(ascii::Lower(c), upper ? char(i + 32) : c) << i;
        // For 'b' this is 98 - 97 + 10 = 11; a byte that is no hex digit gives -1.
        const int hex = (i >= '0' && i <= '9') ? i - '0'
                        : (i >= 'a' && i <= 'f') ? i - 'a' + 10
                        : (i >= 'A' && i <= 'F') ? i - 'A' + 10
                                                 : -1;
        EXPECT_EQ(ascii::HexValue(c), hex) << i;
    }
}

// Trimming removes the four whitespace bytes at the ends only: the blank inside "x y" stays, and
// so do "\v" and "\f". Empty text does not count as digits.
TEST(Ascii, WordsAndTrimming) {
    struct Case {
        std::string_view text;
        bool digits;
        std::string_view trimmed;
        std::string lowered;
    };
    const std::vector<Case> cases = {
        {"", false, "", ""},
        {"0123456789", true, "0123456789", "0123456789"},
        {"12a", false, "12a", "12a"},
        {" 12", false, "12", " 12"},
        {"\t\r\n x y \n\r\t", false, "x y", "\t\r\n x y \n\r\t"},
        {"\v1\f", false, "\v1\f", "\v1\f"},
        {"UTF-8 Ё", false, "UTF-8 Ё", "utf-8 Ё"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii::IsDigits(c.text), c.digits) << c.text;
        EXPECT_EQ(ascii::Trimmed(c.text), c.trimmed) << c.text;
        EXPECT_EQ(ascii::Lowered(c.text), c.lowered) << c.text;
    }
    EXPECT_TRUE(ascii::EqualIgnoringCase("Windows-1251", "windows-1251"));
    EXPECT_TRUE(ascii::EqualIgnoringCase("", ""));
    // One text being the start of the other is not enough; the lengths must agree.
    EXPECT_FALSE(ascii::EqualIgnoringCase("utf-8", "utf-80"));
    EXPECT_FALSE(ascii::EqualIgnoringCase("utf-8", "utf_8"));
    EXPECT_FALSE(ascii::EqualIgnoringCase("Ё", "ё"));
}

// The strict form refuses a '%' that starts no escape; the other keeps it
// as written and still decodes the escapes around it.
TEST(Ascii, PercentEscapes) {
    struct Case {
        std::string_view text;
        std::optional<std::string> strict;
        std::string keepingBroken;
    };
    // After a broken '%' the scan goes on with the very next character. In "%%41" the first '%' is
    // kept and the second starts an escape, giving "%A"; in "%4g%41" only the end decodes, giving
    // "%4gA". The "%00" row builds its string by length, since a literal would stop at the zero
    // byte.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"plain", "plain", "plain"},
        {"s%40cret", "s@cret", "s@cret"},
        {"%2f%2F", "//", "//"},
        {"%00", std::string(1, '\0'), std::string(1, '\0')},
        {"%ff", "\xff", "\xff"},
        {"%", std::nullopt, "%"},
        {"%4", std::nullopt, "%4"},
        {"a%4", std::nullopt, "a%4"},
        {"%zz", std::nullopt, "%zz"},
        {"%4g%41", std::nullopt, "%4gA"},
        {"%%41", std::nullopt, "%A"},
        {"%41%", std::nullopt, "A%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii::PercentDecoded(c.text), c.strict) << c.text;
        EXPECT_EQ(ascii::PercentDecodedKeepingBroken(c.text), c.keepingBroken) << c.text;
    }
}

}  // namespace
