// How the failure box's view lays a message out: wrapped to its width at a
// blank, else anywhere, every line break a line of its own, tabs wrapping
// too, so that nothing lies beyond the view's width.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/platform/win32/message_view.h"

namespace components::platform::win32 {
namespace {

// The lines of a layout as texts.
std::vector<std::wstring> Lines(const std::wstring& text, const MessageLayout& layout) {
    std::vector<std::wstring> lines;
    for (const auto& line : layout.Lines) lines.push_back(text.substr(line.Start, line.Length));
    return lines;
}

class MessageLayoutTest : public ::testing::Test {
protected:
    MessageLayoutTest() : dc_(CreateCompatibleDC(nullptr)) {
        SelectObject(dc_, GetStockObject(SYSTEM_FIXED_FONT));
        SIZE size{};
        GetTextExtentPoint32W(dc_, L"x", 1, &size);
        char_ = size.cx;
    }
    ~MessageLayoutTest() override { DeleteDC(dc_); }

    MessageLayout LayOut(const std::wstring& text, int characters) { return LayOutMessage(dc_, text, characters * char_); }

    HDC dc_;
    int char_ = 0;
};

TEST_F(MessageLayoutTest, WrapsAtABlankElseAnywhere) {
    const std::wstring words = L"one two three";
    EXPECT_EQ(Lines(words, LayOut(words, 8)), (std::vector<std::wstring>{L"one two ", L"three"}));
    const std::wstring word = L"abcdefghij";
    EXPECT_EQ(Lines(word, LayOut(word, 4)), (std::vector<std::wstring>{L"abcd", L"efgh", L"ij"}));
}

TEST_F(MessageLayoutTest, EveryLineBreakIsALine) {
    const std::wstring text = L"a\r\nb\r\n\r\nc";
    EXPECT_EQ(Lines(text, LayOut(text, 20)), (std::vector<std::wstring>{L"a", L"b", L"", L"c"}));
}

TEST_F(MessageLayoutTest, NoLineIsWiderThanTheView) {
    for (const std::wstring& text : {std::wstring(2000, L'\t'), std::wstring(100000, L'x'), std::wstring(3000, L' ')}) {
        const MessageLayout layout = LayOut(text, 40);
        EXPECT_LE(layout.Widest, 40 * char_);
        std::size_t shown = 0;
        for (const auto& line : layout.Lines) shown += line.Length;
        EXPECT_EQ(shown, text.size()) << "every character is on a line";
    }
}

}  // namespace
}  // namespace components::platform::win32
