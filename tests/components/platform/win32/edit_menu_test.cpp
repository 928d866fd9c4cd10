// An edit's context menu on Windows, on a real EDIT under Wine: the
// Debian program's entries, each enabled as the field allows, the window's
// added entries after them, and the standard ones doing what they say.

#include "components/platform/win32/edit_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace components::platform::win32 {
namespace {

// The length -1 makes both calls count the terminating null: "62,5" gives a size of 5, and the
// resize cuts it back to 4. Empty text gives 1 and ends up empty.
std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

struct Entry {
    std::string text;  // without its mnemonic mark and its key
    bool enabled;
};

// Reads the menu back by position, in the order shown. The menu stays the caller's to destroy.
std::vector<Entry> Entries(HMENU menu) {
    std::vector<Entry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        // Set up anew for each item, because the call overwrites cch with the length of the text
        // it found.
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 128;
        GetMenuItemInfoW(menu, UINT(i), TRUE, &item);
        // Separators carry no text, so the expected lists name the commands alone.
        if (item.fType & MFT_SEPARATOR) continue;
        std::wstring shown = text;
        // With no tab, find gives npos and substr keeps the whole text. "Курс ЦБ РФ на
        // &сегодня\tF5" loses its key here and its ampersand below, leaving "Курс ЦБ РФ на
        // сегодня".
        shown = shown.substr(0, shown.find(L'\t'));
        std::wstring plain;
        for (wchar_t c : shown)
            if (c != L'&') plain += c;
        entries.push_back({Utf8(plain), !(item.fState & MFS_GRAYED)});
    }
    return entries;
}

// Takes over the menu and destroys it, so a freshly built one can be passed straight in; the
// handle must not be used afterwards.
std::vector<std::string> Texts(HMENU menu) {
    std::vector<std::string> texts;
    for (const Entry& entry : Entries(menu)) texts.push_back(entry.text);
    DestroyMenu(menu);
    return texts;
}

// Курс's added entries, enabled or not.
std::vector<EditMenuEntry> RateEntries(bool enabled = true) {
    return {{L"Курс ЦБ РФ на &сегодня\tF5", enabled}, {L"Курс ЦБ РФ на &дату…", enabled}};
}

// Builds a new menu on each call, so the answer reflects the field's selection, text and undo
// state at that moment. A text that matches no entry also gives false, so it must be spelled
// exactly as Entries returns it, without mark or key.
bool Enabled(HWND field, const std::string& text, bool addedEnabled = true) {
    HMENU menu = BuildEditMenu(field, RateEntries(addedEnabled));
    bool enabled = false;
    for (const Entry& entry : Entries(menu))
        if (entry.text == text) enabled = entry.enabled;
    DestroyMenu(menu);
    return enabled;
}

std::wstring TextOf(HWND field) {
    wchar_t text[256] = {};
    GetWindowTextW(field, text, 256);
    return text;
}

// Gives each test a new EDIT holding "62,5" inside a top-level window that is never shown.
// Destroying the parent destroys the field with it, so TearDown frees only the window.
class FieldMenu : public testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        field = CreateWindowExW(0, L"EDIT", L"62,5", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 120, 20, window,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        // A fatal failure in SetUp keeps the test body from running on a null field; TearDown
        // still runs.
        ASSERT_NE(field, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }
    HWND window = nullptr, field = nullptr;
};

TEST_F(FieldMenu, HasTheDebianEntriesAndTheAddedOnesAfterThem) {
    const std::vector<std::string> standard = {"Отменить действие", "Повторить действие", "Вырезать", "Копировать",
                                               "Вставить", "Удалить", "Выделить всё"};
    std::vector<std::string> rate = standard;
    rate.push_back("Курс ЦБ РФ на сегодня");
    rate.push_back("Курс ЦБ РФ на дату…");
    EXPECT_EQ(Texts(BuildEditMenu(field, RateEntries())), rate);
    EXPECT_EQ(Texts(BuildEditMenu(field, {})), standard);
    EXPECT_TRUE(Enabled(field, "Курс ЦБ РФ на сегодня"));
    EXPECT_TRUE(Enabled(field, "Курс ЦБ РФ на дату…"));
    EXPECT_FALSE(Enabled(field, "Курс ЦБ РФ на сегодня", false)) << "disabled by the window";
    EXPECT_FALSE(Enabled(field, "Курс ЦБ РФ на дату…", false)) << "disabled by the window";
    // Added entries have consecutive commands from kMenuFirstAdded, and the result is the entry's
    // index in the list given to BuildEditMenu. For a command the menu handles itself it is -1.
    EXPECT_EQ(RunEditMenuCommand(field, kMenuFirstAdded), 0);
    EXPECT_EQ(RunEditMenuCommand(field, kMenuFirstAdded + 1), 1);
    EXPECT_EQ(RunEditMenuCommand(field, kMenuSelectAll), -1) << "a standard entry is the menu's own";
}

// One continuous sequence: each step starts from the text, selection, clipboard and undo state the
// previous one left, so steps can't be reordered or removed on their own.
TEST_F(FieldMenu, TheStandardEntriesDoWhatTheySay) {
    // Start and end both 0 leave a caret with no selection, whatever the field began with.
    SendMessageW(field, EM_SETSEL, 0, 0);
    EXPECT_FALSE(Enabled(field, "Копировать")) << "nothing selected";
    EXPECT_FALSE(Enabled(field, "Вырезать"));
    EXPECT_FALSE(Enabled(field, "Удалить"));
    EXPECT_TRUE(Enabled(field, "Выделить всё"));
    RunEditMenuCommand(field, kMenuSelectAll);
    EXPECT_FALSE(Enabled(field, "Выделить всё")) << "all is selected";
    EXPECT_TRUE(Enabled(field, "Копировать"));
    // Copying has to come before deleting: it needs the selection, and the paste further down
    // takes its "62,5" from here.
    RunEditMenuCommand(field, kMenuCopy);
    RunEditMenuCommand(field, kMenuDelete);
    EXPECT_EQ(TextOf(field), L"");
    EXPECT_TRUE(Enabled(field, "Отменить действие"));
    EXPECT_FALSE(Enabled(field, "Повторить действие"));
    // Undoing the delete brings the text back and swaps which of undo and redo is enabled; the
    // redo below empties the field again, ready for the paste.
    RunEditMenuCommand(field, kMenuUndo);
    EXPECT_EQ(TextOf(field), L"62,5");
    EXPECT_FALSE(Enabled(field, "Отменить действие"));
    EXPECT_TRUE(Enabled(field, "Повторить действие"));
    RunEditMenuCommand(field, kMenuRedo);
    EXPECT_EQ(TextOf(field), L"");
    EXPECT_TRUE(Enabled(field, "Вставить"));
    RunEditMenuCommand(field, kMenuPaste);
    EXPECT_EQ(TextOf(field), L"62,5") << "pasted from what was copied";
    // After a paste the caret stands behind the new text with nothing selected, so cutting needs
    // the selection made again.
    RunEditMenuCommand(field, kMenuSelectAll);
    RunEditMenuCommand(field, kMenuCut);
    EXPECT_EQ(TextOf(field), L"");
    RunEditMenuCommand(field, kMenuPaste);
    EXPECT_EQ(TextOf(field), L"62,5");
}

}  // namespace
}  // namespace components::platform::win32
