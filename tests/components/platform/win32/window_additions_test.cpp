// What the window adds to its controls through the table on Win32: a key
// of the window's own, an edit's added context menu entries (opened as the
// user opens the menu, read in this process) and a control's hint.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/wide_text.h"
#include "tests/components/platform/win32/backend_fixture.h"

namespace components::platform::win32::testing {
namespace {

using WindowAdditions = BackendTest;

TEST_F(WindowAdditions, TheWindowsOwnKeyRunsWhereverTheFocusIsUnlessTheControlTakesIt) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    int pressed = 0;
    Ops().WindowAddKey(w.window, Key::F5, [&] { ++pressed; });
    for (const ProgramWindow::Index at : {ProgramWindow::Edit1, ProgramWindow::Edit2, ProgramWindow::Button1})
        PostMessageW(w.HandleOf(at), WM_KEYDOWN, VK_F5, 0);
    PostMessageW(w.Handle(), WM_KEYDOWN, VK_F5, 0);
    // Another key is not the window's.
    PostMessageW(w.HandleOf(ProgramWindow::Edit2), WM_KEYDOWN, VK_F10, 0);
    RunQueued();
    EXPECT_EQ(pressed, 4);
    w.sinks[ProgramWindow::Edit1].takeKey = [](Key key, Modifiers) { return key == Key::F5; };
    PostMessageW(w.HandleOf(ProgramWindow::Edit1), WM_KEYDOWN, VK_F5, 0);
    RunQueued();
    EXPECT_EQ(pressed, 4) << "the control took it";
}

struct ShownEntry {
    std::string text;  // as shown, with its mnemonic mark and its key
    bool enabled;
    friend bool operator==(const ShownEntry&, const ShownEntry&) = default;
};

std::ostream& operator<<(std::ostream& out, const ShownEntry& entry) {
    return out << '"' << entry.text << '"' << (entry.enabled ? "" : " (disabled)");
}

// What the open menu shows, and then the choice of its last entry (by its
// mnemonic) or none (Esc), from a timer that runs in the menu's own loop.
std::vector<ShownEntry>* shownEntries = nullptr;
bool chooseLast = false;

void CALLBACK ReadTheMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (!menuWindow || !IsWindowVisible(menuWindow)) return;
    KillTimer(nullptr, timer);
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        wchar_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        shownEntries->push_back({Utf8(text), !(state & (MF_GRAYED | MF_DISABLED))});
    }
    if (chooseLast) PostMessageW(menuWindow, WM_CHAR, L'д', 0);
    // A disabled entry leaves the menu open: Esc closes it (after a choice
    // it goes to the field, which ignores it).
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Opens the edit's menu as Shift+F10 does (WM_CONTEXTMENU at (-1, -1)) and
// gives what it showed once it has closed.
std::vector<ShownEntry> OpenMenu(HWND edit, bool chooseTheLast = false) {
    std::vector<ShownEntry> entries;
    shownEntries = &entries;
    chooseLast = chooseTheLast;
    SetTimer(nullptr, 0, 20, ReadTheMenu);
    SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(-1, -1));
    shownEntries = nullptr;
    return entries;
}

TEST_F(WindowAdditions, AnEditsAddedEntriesFollowTheStandardOnesAndRunOnceChosen) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    Ops().ControlSetText(w.controls[ProgramWindow::Edit1], "62,5");
    std::vector<std::string> chosen;
    Ops().EditAddMenuEntry(w.controls[ProgramWindow::Edit1], "Курс ЦБ РФ на &сегодня", "F5",
                           [&] { chosen.push_back("today"); });
    Ops().EditAddMenuEntry(w.controls[ProgramWindow::Edit1], "Курс ЦБ РФ на &дату…", "",
                           [&] { chosen.push_back("day"); });
    const std::vector<ShownEntry> standard = {
        {"&Отменить действие\tCtrl+Z", false}, {"&Повторить действие\tCtrl+Y", false}, {"Вы&резать\tCtrl+X", false},
        {"&Копировать\tCtrl+C", false},        {"Вст&авить\tCtrl+V", true},              {"&Удалить\tDel", false},
        {"Выделить &всё\tCtrl+A", true},
    };
    // The clipboard holds a text, so that Вставить is enabled.
    SendMessageW(w.HandleOf(ProgramWindow::Edit2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
    SendMessageW(w.HandleOf(ProgramWindow::Edit2), EM_SETSEL, 0, -1);
    SendMessageW(w.HandleOf(ProgramWindow::Edit2), WM_COPY, 0, 0);

    struct Case {
        bool enabled;
        bool chooseLast;
        std::vector<std::string> chosen;
    };
    for (const Case& c : {Case{true, false, {}}, Case{false, true, {}}, Case{true, true, {"day"}}}) {
        SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.chooseLast ? ", the last chosen" : ""));
        chosen.clear();
        SendMessageW(w.HandleOf(ProgramWindow::Edit1), EM_SETSEL, 0, 0);
        Ops().EditSetMenuEntriesEnabled(w.controls[ProgramWindow::Edit1], c.enabled);
        std::vector<ShownEntry> expected = standard;
        expected.push_back({"Курс ЦБ РФ на &сегодня\tF5", c.enabled});
        expected.push_back({"Курс ЦБ РФ на &дату…", c.enabled});
        EXPECT_EQ(OpenMenu(w.HandleOf(ProgramWindow::Edit1), c.chooseLast), expected);
        EXPECT_EQ(chosen, c.chosen);
    }
    // A field without added entries shows the standard ones alone.
    SendMessageW(w.HandleOf(ProgramWindow::Edit2), EM_SETSEL, 0, 0);
    std::vector<ShownEntry> shown = OpenMenu(w.HandleOf(ProgramWindow::Edit2));
    ASSERT_EQ(shown.size(), standard.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].text, standard[i].text);
}

// The tooltip tools of the window's tooltip window: their texts.
std::vector<std::string> Hints(HWND window) {
    std::vector<std::string> hints;
    HWND tooltips = nullptr;
    while ((tooltips = FindWindowExW(nullptr, tooltips, TOOLTIPS_CLASSW, nullptr)))
        if (GetWindow(tooltips, GW_OWNER) == window) break;
    if (!tooltips) return hints;
    const auto count = int(SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        if (!SendMessageW(tooltips, TTM_ENUMTOOLSW, WPARAM(i), reinterpret_cast<LPARAM>(&tool))) continue;
        tool.lpszText = text;
        SendMessageW(tooltips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        hints.push_back(Utf8(text));
    }
    return hints;
}

TEST_F(WindowAdditions, AHintIsATooltipOfTheControlUntilItIsEmptied) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    Control* field = w.controls[ProgramWindow::Edit1];
    EXPECT_EQ(Hints(w.Handle()), std::vector<std::string>{});
    for (const char* hint : {"Курс ЦБ РФ на 17.03.2024", "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)"}) {
        Ops().ControlSetHint(field, hint);
        EXPECT_EQ(Hints(w.Handle()), std::vector<std::string>{hint});
    }
    Ops().ControlSetHint(field, "");
    EXPECT_EQ(Hints(w.Handle()), std::vector<std::string>{});
    Ops().ControlSetHint(field, "Курс ЦБ РФ на 18.03.2024");
    EXPECT_EQ(Hints(w.Handle()), std::vector<std::string>{"Курс ЦБ РФ на 18.03.2024"});
}

}  // namespace
}  // namespace components::platform::win32::testing
