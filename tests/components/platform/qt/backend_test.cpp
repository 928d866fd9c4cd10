// The Qt backend's table of operations: every operation is there, and
// texts pass through the controls as UTF-8 unchanged.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "components/controls/controls.h"
#include "components/platform/platform.h"

namespace {

using namespace components;

// An operation left out of the table would be a null pointer that the
// layer calls.
TEST(QtBackend, FillsEveryOperationOfTheTable) {
    using Operation = void (*)();
    static_assert(sizeof(platform::Operations) % sizeof(Operation) == 0);
    constexpr std::size_t count = sizeof(platform::Operations) / sizeof(Operation);
    Operation operations[count];
    std::memcpy(operations, &platform::Backend(), sizeof operations);
    for (std::size_t i = 0; i < count; ++i) EXPECT_NE(operations[i], nullptr) << "operation " << i;
}

TEST(QtBackend, TextsPassThroughTheControlsUnchanged) {
    const std::string texts[] = {"", "Рублемер", "3 $ = 187,5 руб.", "a\tb&&c", "٫", std::string("\xF0\x9F\x92\xB1")};
    TLabel label;
    TEdit edit;
    TButton button;
    for (const std::string& text : texts) {
        label.SetCaption(text);
        edit.SetText(text);
        button.SetCaption(text);
        EXPECT_EQ(label.Caption(), text);
        EXPECT_EQ(edit.Text(), text);
        EXPECT_EQ(button.Caption(), text);
    }
}

}  // namespace
