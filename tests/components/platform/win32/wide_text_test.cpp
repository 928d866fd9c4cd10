// UTF-8 to UTF-16 and back, as every text passes to and from the W
// functions, and the text a multi-line edit shows.

#include <gtest/gtest.h>

#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

TEST(WideText, RoundTripsEveryPlane) {
    for (const std::string& text : {std::string(), std::string("Рублемер"), std::string("62,5 $ = 187,5 руб."),
                                    std::string("𝟙 ₽ \t"), std::string(3, '\0')}) {
        EXPECT_EQ(Utf8(Wide(text)), text);
    }
    EXPECT_EQ(Wide("Курс"), L"Курс");
    EXPECT_EQ(Wide("𝟙"), L"\xD835\xDFD9");
}

TEST(WideText, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(Wide("a\xD9" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(Utf8(L"a\xD800" L"b"), "a\xEF\xBF\xBD" "b");
}

TEST(WideText, AMultiLineEditShowsEveryLineBreakAndNul) {
    EXPECT_EQ(ForMultiLineEdit(L"a\nb\rc\r\nd"), L"a\r\nb\r\nc\r\nd");
    EXPECT_EQ(ForMultiLineEdit(std::wstring(L"a\0b", 3)), L"a\x2400" L"b");
    EXPECT_EQ(ForMultiLineEdit(L"\t\t"), L"\t\t");
}

}  // namespace
}  // namespace components::platform::win32
