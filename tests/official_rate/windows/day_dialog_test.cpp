// The dialog "Курс ЦБ РФ на дату" in Win32 under Wine, driven through its
// controls: the day typed is the day asked, a day that is not asked for
// stays with the line that says why, and Отмена or Esc ask nothing.

#include "official_rate/win32_day_dialog/win32_day_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace official_rate {
namespace {

std::wstring Text(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

std::wstring Wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

struct Seen {
    std::string title, first, reason, field;
};

// Types `text` into the field, presses Получить, notes what the dialog
// shows, and, when the dialog is still up, closes it with `close`.
std::optional<CalendarDate> Type(const CalendarDate& today, const std::string& text, Seen& seen,
                                 int close = IDCANCEL) {
    return AskForDayWin32(nullptr, today, [&](HWND dialog) {
        wchar_t title[128] = {};
        GetWindowTextW(dialog, title, 128);
        seen.title = Utf8(title);
        seen.first = Utf8(Text(dialog, kDayFieldId));
        SetDlgItemTextW(dialog, kDayFieldId, Wide(text).c_str());
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (IsWindow(dialog)) {
            seen.reason = Utf8(Text(dialog, kDayReasonId));
            seen.field = Utf8(Text(dialog, kDayFieldId));
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(close, BN_CLICKED), 0);
        }
    });
}

TEST(Win32DayDialog, TheDayTypedIsTheDayAskedOrTheLineSaysWhyNot) {
    struct Case {
        CalendarDate today;
        const char* text;
        std::optional<CalendarDate> asked;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{4, 1, 2027}, "29.02.2024", CalendarDate{29, 2, 2024}, ""},
        {{4, 1, 2027}, "15.03.2024", CalendarDate{15, 3, 2024}, ""},
        {{10, 2, 2026}, "31.05.2024", CalendarDate{31, 5, 2024}, ""},
        {{15, 4, 2026}, "31.05.2024", CalendarDate{31, 5, 2024}, ""},
        {{28, 2, 2026}, "01.03.2026", CalendarDate{1, 3, 2026}, ""},
        {{31, 12, 2026}, "01.01.2027", CalendarDate{1, 1, 2027}, ""},
        {{4, 1, 2027}, "01.07.1992", CalendarDate{1, 7, 1992}, ""},
        {{4, 1, 2027}, "31.02.2024", std::nullopt, "Такого дня нет."},
        {{4, 1, 2027}, "31.04.2025", std::nullopt, "Такого дня нет."},
        {{4, 1, 2027}, "", std::nullopt, "Такого дня нет."},
        {{4, 1, 2027}, "30.06.1992", std::nullopt, "Курс ЦБ РФ установлен с 01.07.1992."},
        {{4, 1, 2027}, "06.01.2027", std::nullopt, "Курс на дни после завтрашнего еще не установлен."},
        // A clock before the first day leaves no day to ask for.
        {{1, 1, 1990}, "01.07.1992", std::nullopt, "Курс на дни после завтрашнего еще не установлен."},
    };
    for (const Case& c : cases) {
        Seen seen;
        const std::optional<CalendarDate> asked = Type(c.today, c.text, seen);
        const std::string what = std::string(c.text) + " on " + DateText(c.today);
        EXPECT_EQ(seen.title, "Курс ЦБ РФ на дату") << what;
        EXPECT_EQ(seen.first, DateText(c.today)) << what << ": the field opens with today";
        ASSERT_EQ(asked.has_value(), c.asked.has_value()) << what;
        if (asked) {
            EXPECT_EQ(DateText(*asked), DateText(*c.asked)) << what;
        } else {
            EXPECT_EQ(seen.reason, c.reason) << what;
            EXPECT_EQ(seen.field, c.text) << what << ": the text stays";
        }
    }
}

TEST(Win32DayDialog, CancelAsksNothing) {
    for (const int close : {IDCANCEL}) {
        Seen seen;
        // A refused day first, then Отмена (Esc is IDCANCEL to a dialog).
        EXPECT_FALSE(Type({4, 1, 2027}, "32.01.2027", seen, close).has_value());
        EXPECT_EQ(seen.reason, "Такого дня нет.");
    }
    // Esc in the field, as the dialog's own loop reads it (a dialog that
    // took no Esc would stay open: the test's timeout fails it).
    const std::optional<CalendarDate> asked = AskForDayWin32(nullptr, {4, 1, 2027}, [](HWND dialog) {
        PostMessageW(GetDlgItem(dialog, kDayFieldId), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_FALSE(asked.has_value());
}

}  // namespace
}  // namespace official_rate
