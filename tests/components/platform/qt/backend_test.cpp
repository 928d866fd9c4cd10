// The Qt backend's table of operations: every operation is there, texts
// pass through the controls as UTF-8 unchanged, and what a window adds to
// its controls (its own key, an edit's entries, a hint) reaches the widgets.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>

#include "components/controls/controls.h"
#include "components/platform/platform.h"
#include "components/platform/qt/qt_backend.h"
#include "components/platform/qt/qt_controls.h"

namespace {

using namespace components;

// An operation left out of the table would be a null pointer that the
// layer calls.
TEST(QtBackend, FillsEveryOperationOfTheTable) {
    using Operation = void (*)();
    static_assert(sizeof(platform::Operations) % sizeof(Operation) == 0);
    // The count follows from the table's size, so an operation added to the table is checked
    // without a change here.
    constexpr std::size_t count = sizeof(platform::Operations) / sizeof(Operation);
    Operation operations[count];
    // The bytes are copied because reading the structure through a pointer to an array of another
    // type would be undefined.
    std::memcpy(operations, &platform::Backend(), sizeof operations);
    for (std::size_t i = 0; i < count; ++i) EXPECT_NE(operations[i], nullptr) << "operation " << i;
}

TEST(QtBackend, TextsPassThroughTheControlsUnchanged) {
    // The samples include what a toolkit could alter: an ampersand, which Qt takes as a mnemonic
    // mark, a tab, and a four-byte UTF-8 sequence, which needs two UTF-16 units in a QString.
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

// The least a window needs as its sink: it agrees to close and ignores the other notices.
struct QuietWindow : platform::WindowSink {
    bool CloseRequested() override { return true; }
    void FirstPainted() override {}
    void Activated() override {}
    void ClientResized(platform::Size) override {}
    void FocusNext(bool) override {}
    void SettingsChanged() override {}
};

TEST(QtBackend, AWindowsAdditionsReachItsWidgets) {
    TEdit edit;
    int chosen = 0;
    edit.AddMenuEntry("Курс ЦБ РФ на &сегодня", "F5", [&] { ++chosen; });
    // Disabled comes first, and triggering a disabled QAction does nothing, so only the second
    // pass may raise the count to 1.
    for (const bool enabled : {false, true}) {
        platform::Backend().EditSetMenuEntriesEnabled(edit.Handle(), enabled);
        // The menu is built anew in each pass, after the state is set, and belongs to the test.
        std::unique_ptr<QMenu> menu(platform::qt::CreateContextMenu(edit));
        // The added entry is expected after the edit's standard ones.
        QAction* added = menu->actions().last();
        EXPECT_EQ(added->text().toStdString(), "Курс ЦБ РФ на &сегодня");
        EXPECT_EQ(added->shortcut().toString().toStdString(), "F5");
        EXPECT_EQ(added->isEnabled(), enabled);
        added->trigger();
    }
    EXPECT_EQ(chosen, 1) << "a disabled entry is not chosen";

    platform::Backend().ControlSetHint(edit.Handle(), "Курс ЦБ РФ на 17.03.2024");
    EXPECT_EQ(platform::qt::Widget(edit).toolTip().toStdString(), "Курс ЦБ РФ на 17.03.2024");
    // An empty hint must remove the earlier one.
    platform::Backend().ControlSetHint(edit.Handle(), "");
    EXPECT_EQ(platform::qt::Widget(edit).toolTip().toStdString(), "");

    // Declared before the window is made, so that it is still there when WindowFree runs.
    QuietWindow sink;
    platform::Window* window = platform::Backend().WindowNew(sink);
    int pressed = 0;
    platform::Backend().WindowAddKey(window, platform::Key::F5, [&] { ++pressed; });
    window->Frame.show();
    window->Frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window->Frame));
    QTest::keyClick(&window->Frame, Qt::Key_F5);
    // No action was added for F4, so it must leave the count alone.
    QTest::keyClick(&window->Frame, Qt::Key_F4);
    EXPECT_EQ(pressed, 1);
    platform::Backend().WindowFree(window);
}

}  // namespace
