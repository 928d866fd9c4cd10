#pragma once
// Tests that run once for each decimal separator. Tables are written for a
// comma; with a full stop the roles of comma and full stop swap, with the
// Arabic decimal separator (U+066B, two bytes) it takes the comma's place.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace conversion::testing {

struct SeparatorCase {
    const char* name;
    const char* separator;
};

// The text as the user would type it with `separator`.
std::string Typed(std::string_view commaText, std::string_view separator);

// The text as the program writes it with `separator`.
std::string Written(std::string_view commaText, std::string_view separator);

// "'text' is not a valid floating point value"
std::string NotANumberMessage(std::string_view text);

class WithEachSeparator : public ::testing::TestWithParam<SeparatorCase> {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Typed(std::string_view commaText) const;
    std::string Written(std::string_view commaText) const;
};

#define INSTANTIATE_FOR_EACH_SEPARATOR(Suite)                                            \
    INSTANTIATE_TEST_SUITE_P(                                                            \
        , Suite,                                                                         \
        ::testing::Values(::conversion::testing::SeparatorCase{"Comma", ","},            \
                          ::conversion::testing::SeparatorCase{"FullStop", "."},         \
                          ::conversion::testing::SeparatorCase{"ArabicSeparator", "٫"}), \
        [](const auto& info) { return std::string(info.param.name); })

}  // namespace conversion::testing
