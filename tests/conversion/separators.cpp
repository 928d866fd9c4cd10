/*
 * Turns table texts written for a comma into texts for the separator under test, and sets that
 * separator around each test. Typed converts input and swaps comma and full stop where needed;
 * Written converts expected output and touches commas alone. The separator outlasts a test, so
 * TearDown puts the full stop back.
 */
#include "separators.h"

#include "conversion/conversion.h"

namespace conversion::testing {

std::string Typed(std::string_view commaText, std::string_view separator) {
    std::string text;
    for (const char c : commaText) {
        if (c == ',') {
            text += separator;
        } else if (c == '.' && separator == ".") {
            text += ',';
        } else {
            text += c;
        }
    }
    return text;
}

std::string Written(std::string_view commaText, std::string_view separator) {
    std::string text;
    for (const char c : commaText) {
        if (c == ',') {
            text += separator;
        } else {
            text += c;
        }
    }
    return text;
}

std::string NotANumberMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

void WithEachSeparator::SetUp() { SetDecimalSeparator(GetParam().separator); }

void WithEachSeparator::TearDown() { SetDecimalSeparator("."); }

std::string WithEachSeparator::Typed(std::string_view commaText) const {
    // Qualified because the member of the same name hides the namespace's function.
    return testing::Typed(commaText, GetParam().separator);
}

std::string WithEachSeparator::Written(std::string_view commaText) const {
    return testing::Written(commaText, GetParam().separator);
}

}  // namespace conversion::testing
