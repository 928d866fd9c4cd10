// The dialog of a chosen day on Windows, driven by real key and mouse input
// (SendInput) through the dialog's own loop, with clocks of the test's own:
// the day typed is the day taken, however it was typed and whatever
// today's month; anything else stays in the field with a line under it
// that says why; the arrows and the calendar keep to the days that may be
// asked for; the owner is disabled while it is open and has the focus
// back afterwards. The cases are the Debian dialog's
// (tests/official_rate/rate_day_dialog_cases.h).

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "official_rate/day/rate_day.h"
#include "official_rate/win32_dialog/rate_day_dialog.h"
#include "tests/official_rate/rate_day_dialog_cases.h"

namespace official_rate::win32 {
namespace {

using namespace dialog_cases;

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

std::string SelectedText(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = Wide(TextOf(edit));
    if (start >= end || end > text.size()) return "";
    return Utf8(text.substr(start, end - start));
}

// --- Input, as the keyboard and the mouse send it ---

bool Extended(WORD key) {
    switch (key) {
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT:
        case VK_HOME: case VK_END: case VK_INSERT: case VK_DELETE:
            return true;
        default:
            return false;
    }
}

INPUT KeyInput(WORD key, bool up, ULONG_PTR extra = 0) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (Extended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    input.ki.dwExtraInfo = extra;
    return input;
}

void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// `key` pressed and released with `held` held down.
void Press(WORD key, std::initializer_list<WORD> held = {}) {
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(KeyInput(h, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    for (auto h = std::rbegin(held); h != std::rend(held); ++h) inputs.push_back(KeyInput(*h, true));
    Send(inputs);
}

// Each character of `utf8` typed as a key of its own (VK_PACKET), letters
// of any script too.
void Type(const std::string& utf8) {
    std::vector<INPUT> inputs;
    for (wchar_t c : Wide(utf8)) {
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    Send(inputs);
}

void ClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// A click at a point of `window`'s client area.
void Click(HWND window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(window, &at);
    ClickAt(at);
}

void ClickMiddle(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    Click(window, r.right / 2, r.bottom / 2);
}

// What became of the dialog once the input sent so far has been handled.
enum class Settled { kOpen, kEnded, kTimedOut };

// Runs the dialog's messages until the input sent so far has been handled:
// a key of no meaning sent after it marks where it ends. Messages after the
// dialog has ended are dispatched as any loop would, so that no mark is
// left for the next dialog.
Settled Settle(HWND dialog) {
    Send({KeyInput(VK_F24, false), KeyInput(VK_F24, true)});
    const ULONGLONG deadline = GetTickCount64() + 10000;
    bool open = true;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const bool isMark = (message.message == WM_KEYDOWN || message.message == WM_KEYUP) &&
                                message.wParam == VK_F24;
            if (isMark && message.message == WM_KEYUP) return open ? Settled::kOpen : Settled::kEnded;
            if (isMark) continue;
            if (open) {
                open = HandleDialogMessage(dialog, message);
            } else {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return Settled::kTimedOut;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}

// --- The owner: a window of the program's kind with a field that has the focus ---

class Owner {
public:
    Owner() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"RateDayDialogTestOwner";
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"RateDayDialogTestOwner", L"Рублемер", WS_OVERLAPPEDWINDOW, 300, 200, 427, 317,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        field = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 64, 40, 121, 21,
                                window, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetFocus(field);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    ~Owner() { DestroyWindow(window); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    HWND window = nullptr;
    HWND field = nullptr;
};

class RateDayDialogTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    // Opens the dialog with `today` as its clock and has `drive` act on it;
    // the day it took.
    std::optional<CalendarDate> Ask(CalendarDate today, const std::function<void(HWND)>& drive) {
        today_ = today;
        bool driven = false;
        const auto taken = AskRateDay(owner_.window, [this] { return today_; }, std::nullopt, [&](HWND dialog) {
            driven = true;
            drive(dialog);
            // A drive stopped by a failed assertion leaves the dialog open:
            // Отмена ends it, so that the test goes on (an ended dialog's
            // window, gone next, drops the message).
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        EXPECT_TRUE(driven) << "the dialog did not open";
        return taken;
    }

    Owner owner_;
    CalendarDate today_;
};

HWND Field(HWND dialog) { return GetDlgItem(dialog, kFieldId); }
HWND Reason(HWND dialog) { return GetDlgItem(dialog, kReasonId); }

// The field's accessible description, as assistive technology reads it.
std::string Description(HWND field) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(field, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible)
        return "(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR description = nullptr;
    std::string result;
    if (SUCCEEDED(accessible->get_accDescription(self, &description)) && description) result = Utf8(description);
    SysFreeString(description);
    accessible->Release();
    return result;
}

// What the dialog shows while it stays open with a day refused: the line
// under the field, and anything amiss beside it.
std::string Refusal(HWND dialog, const std::string& typed) {
    std::string outcome = TextOf(Reason(dialog));
    if (TextOf(Field(dialog)) != typed) outcome += " (the field shows " + TextOf(Field(dialog)) + ")";
    if (GetFocus() != Field(dialog)) outcome += " (the focus is not in the field)";
    if (SelectedText(Field(dialog)) != typed) outcome += " (not all of it selected)";
    return outcome;
}

// How the user comes to type the day.
enum class Way {
    kAsItOpens,     // straight into the field as the dialog opens
    kClickCtrlA,    // a click into the text, then Ctrl+A
    kShiftTabBack,  // Tab to Получить, then Shift+Tab back into Дата
};

const char* Name(Way way) {
    switch (way) {
        case Way::kAsItOpens: return "as it opens";
        case Way::kClickCtrlA: return "after a click and Ctrl+A";
        case Way::kShiftTabBack: return "after Shift+Tab back";
    }
    return "";
}

void Enter(HWND dialog, Way way) {
    switch (way) {
        case Way::kAsItOpens:
            break;
        case Way::kClickCtrlA: {
            RECT r{};
            GetClientRect(Field(dialog), &r);
            Click(Field(dialog), r.right / 3, r.bottom / 2);
            Press('A', {VK_CONTROL});
            break;
        }
        case Way::kShiftTabBack:
            Press(VK_TAB);
            Press(VK_TAB, {VK_SHIFT});
            break;
    }
}

TEST_F(RateDayDialogTest, TheDayTypedIsTheDayTakenWhateverTodayAndHoweverTyped) {
    for (const Way way : {Way::kAsItOpens, Way::kClickCtrlA, Way::kShiftTabBack}) {
        for (const TypedCase& c : TypedCases()) {
            std::string refusal;
            const auto taken = Ask(c.today, [&](HWND dialog) {
                Enter(dialog, way);
                Type(c.typed);
                Press(VK_RETURN);
                const Settled settled = Settle(dialog);
                ASSERT_NE(settled, Settled::kTimedOut);
                if (settled == Settled::kEnded) return;
                refusal = Refusal(dialog, c.typed);
                Press(VK_ESCAPE);
                ASSERT_EQ(Settle(dialog), Settled::kEnded);
            });
            const std::string outcome = taken ? DateText(*taken) : refusal.empty() ? "closed" : refusal;
            EXPECT_EQ(outcome, c.outcome) << c.typed << " typed " << Name(way) << ", today " << DateText(c.today);
        }
    }
}

TEST_F(RateDayDialogTest, OpensAtTodayOverItsDisabledOwnerAndGivesTheFocusBack) {
    const auto taken = Ask({31, 12, 2026}, [&](HWND dialog) {
        EXPECT_EQ(TextOf(dialog), "Курс ЦБ РФ на дату");
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner_.window);
        EXPECT_FALSE(IsWindowEnabled(owner_.window)) << "the owner takes no input while the dialog is open";
        EXPECT_EQ(GetForegroundWindow(), dialog);
        EXPECT_EQ(GetFocus(), Field(dialog));
        EXPECT_EQ(TextOf(Field(dialog)), "31.12.2026");
        EXPECT_EQ(SelectedText(Field(dialog)), "31.12.2026");
        EXPECT_EQ(TextOf(Reason(dialog)), "");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, kLabelId)), "Дата");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, kFetchId)), "Получить");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, kCancelId)), "Отмена");
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, kFetchId), GWL_STYLE) & BS_DEFPUSHBUTTON);
        // The label just before the field names it.
        EXPECT_EQ(GetWindow(Field(dialog), GW_HWNDPREV), GetDlgItem(dialog, kLabelId));
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kEnded);
    });
    ASSERT_TRUE(taken.has_value()) << "Enter takes today as it is";
    EXPECT_EQ(DateText(*taken), "31.12.2026");
    EXPECT_TRUE(IsWindowEnabled(owner_.window));
    EXPECT_EQ(GetActiveWindow(), owner_.window);
    EXPECT_EQ(GetFocus(), owner_.field);
}

TEST_F(RateDayDialogTest, EscOtmenaAndClosingAskNothing) {
    const struct {
        const char* what;
        std::function<void(HWND)> close;
    } ways[] = {
        {"Esc", [](HWND) { Press(VK_ESCAPE); }},
        {"a click on Отмена", [](HWND dialog) { ClickMiddle(GetDlgItem(dialog, kCancelId)); }},
        {"Tab, Tab and Space on Отмена",
         [](HWND) {
             Press(VK_TAB);
             Press(VK_TAB);
             Press(VK_SPACE);
         }},
        {"Alt+F4", [](HWND) { Press(VK_F4, {VK_MENU}); }},
        {"Esc after a refusal",
         [](HWND dialog) {
             Type("31.02.2024");
             Press(VK_RETURN);
             ASSERT_EQ(Settle(dialog), Settled::kOpen);
             Press(VK_ESCAPE);
         }},
    };
    for (const auto& way : ways) {
        bool ended = false;
        const auto taken = Ask({25, 12, 2026}, [&](HWND dialog) {
            way.close(dialog);
            ended = Settle(dialog) == Settled::kEnded;
        });
        EXPECT_TRUE(ended) << way.what << " did not close the dialog";
        EXPECT_FALSE(taken.has_value()) << way.what;
        EXPECT_TRUE(IsWindowEnabled(owner_.window)) << way.what;
        EXPECT_EQ(GetFocus(), owner_.field) << way.what;
    }
}

TEST_F(RateDayDialogTest, TheLineSaysWhyUntilTheDayChanges) {
    std::vector<HWND> described;
    static std::vector<HWND>* told = nullptr;
    told = &described;
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG, DWORD, DWORD) {
            if (object == OBJID_CLIENT) told->push_back(hwnd);
        },
        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const auto taken = Ask({25, 12, 2026}, [&](HWND dialog) {
        HWND field = Field(dialog);
        // The field emptied is no day.
        Press(VK_DELETE);
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(Refusal(dialog, ""), kNoSuchDay);
        Type("31.02.2024");
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(Refusal(dialog, "31.02.2024"), kNoSuchDay);
        EXPECT_NE(std::find(described.begin(), described.end(), field), described.end())
            << "the field's new description is not told";
        const std::string description = Description(field);
        // Wine's annotation service takes no description (E_NOTIMPL).
        if (!description.empty()) {
            EXPECT_EQ(description, kNoSuchDay);
        }
        // Again, with a click on Получить: the line stays, and the focus
        // goes back to the field, the text kept and selected.
        ClickMiddle(GetDlgItem(dialog, kFetchId));
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(Refusal(dialog, "31.02.2024"), kNoSuchDay);
        // The next day typed replaces it, and a change takes the line away
        // until Получить judges it again.
        described.clear();
        Type("2");
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(TextOf(field), "2");
        EXPECT_EQ(TextOf(Reason(dialog)), "");
        EXPECT_NE(std::find(described.begin(), described.end(), field), described.end());
        Type("7.12.2026");
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(Refusal(dialog, "27.12.2026"), kAfterTomorrow);
        // Past midnight the same day is tomorrow's, and taken.
        today_ = {26, 12, 2026};
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kEnded);
    });
    UnhookWinEvent(hook);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(DateText(*taken), "27.12.2026");
}

WORD KeyOf(StepKey key) {
    switch (key) {
        case StepKey::kUp: return VK_UP;
        case StepKey::kDown: return VK_DOWN;
        case StepKey::kPageDown: return VK_NEXT;
    }
    return 0;
}

TEST_F(RateDayDialogTest, TheArrowsStepThePartOfTheCaretWithinFirstToTomorrow) {
    for (const StepCase& c : StepCases()) {
        const std::string what = std::string(c.typed) + " from " + std::to_string(c.caret);
        Ask(c.today, [&](HWND dialog) {
            HWND field = Field(dialog);
            if (*c.typed) Type(c.typed);
            ASSERT_EQ(Settle(dialog), Settled::kOpen);
            if (c.caret >= 0) SendMessageW(field, EM_SETSEL, c.caret, c.caret);
            else Press('A', {VK_CONTROL});
            for (int i = 0; i < c.presses; ++i) Press(KeyOf(c.key));
            ASSERT_EQ(Settle(dialog), Settled::kOpen);
            EXPECT_EQ(TextOf(field), c.shown) << what;
            EXPECT_EQ(SelectedText(field), c.selected) << what;
            Press(VK_ESCAPE);
            EXPECT_EQ(Settle(dialog), Settled::kEnded) << what;
        });
    }
    // Stepped, the whole day still selected: a day typed replaces it.
    const auto taken = Ask({25, 12, 2026}, [&](HWND dialog) {
        Press(VK_DOWN);
        Type("17.03.2024");
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kEnded);
    });
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(DateText(*taken), "17.03.2024");
}

std::string DayText(const SYSTEMTIME& t) { return DateText({t.wDay, t.wMonth, t.wYear}); }

// What a window draws, as a metafile records it: its texts and its
// polygons, each where it is in the client area, in the order drawn.
struct Drawn {
    std::string text;  // "" for a polygon
    RECT bounds{};
    COLORREF colour = 0;  // a text's colour
    POINT Centre() const { return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}; }
};

std::vector<Drawn> Drawing(HWND window) {
    HDC screen = GetDC(window);
    HDC recorder = CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ReleaseDC(window, screen);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(recorder), PRF_CLIENT);
    HENHMETAFILE drawing = CloseEnhMetaFile(recorder);
    struct Reading {
        std::vector<Drawn> drawn;
        COLORREF colour = 0;
    } reading;
    EnumEnhMetaFile(
        nullptr, drawing,
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) -> int {
            auto& r = *reinterpret_cast<Reading*>(data);
            if (record->iType == EMR_SETTEXTCOLOR) {
                r.colour = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
            } else if (record->iType == EMR_EXTTEXTOUTW) {
                const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
                const auto* chars =
                    reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(out) + out->emrtext.offString);
                const RECTL& b = out->rclBounds;
                r.drawn.push_back({Utf8(std::wstring(chars, out->emrtext.nChars)), {b.left, b.top, b.right, b.bottom},
                                   r.colour});
            } else if (record->iType == EMR_POLYGON16 || record->iType == EMR_POLYGON) {
                const RECTL& b = reinterpret_cast<const EMRPOLYGON*>(record)->rclBounds;
                r.drawn.push_back({"", {b.left, b.top, b.right, b.bottom}, 0});
            }
            return 1;
        },
        &reading, nullptr);
    DeleteEnhMetaFile(drawing);
    return reading.drawn;
}

// The texts drawn, one after the other, and the drawing of `text`.
std::string TextsOf(const std::vector<Drawn>& drawn) {
    std::string texts;
    for (const Drawn& d : drawn)
        if (!d.text.empty()) texts += (texts.empty() ? "" : " ") + d.text;
    return texts;
}

const Drawn* Find(const std::vector<Drawn>& drawn, const std::string& text) {
    for (const Drawn& d : drawn)
        if (d.text == text) return &d;
    return nullptr;
}

// The texts of a month of `days` days as the calendar draws it: the title,
// the weekdays, the days.
std::string MonthTexts(const std::string& title, int days) {
    std::string texts = title + " Пн Вт Ср Чт Пт Сб Вс";
    for (int day = 1; day <= days; ++day) texts += " " + std::to_string(day);
    return texts;
}

// The calendar opened with F4 over the dialog.
HWND OpenWithF4(HWND dialog) {
    Press(VK_F4);
    EXPECT_EQ(Settle(dialog), Settled::kOpen);
    return OpenCalendar(dialog);
}

TEST_F(RateDayDialogTest, TheCalendarIsInRussianWithWeeksFromMonday) {
    const struct {
        CalendarDate today;
        const char* typed;
        const char* month;  // the title, as drawn
        int days;
        const char* firstWeekday;  // the column of the month's first day
    } cases[] = {
        {{25, 12, 2026}, "", "Декабрь 2026", 31, "Вт"},
        {{25, 12, 2026}, "17.03.2024", "Март 2024", 31, "Пт"},
        {{25, 12, 2026}, "29.02.2024", "Февраль 2024", 29, "Чт"},
        {{25, 12, 2026}, "10.09.2023", "Сентябрь 2023", 30, "Пт"},
        {{25, 12, 2026}, "01.07.1992", "Июль 1992", 31, "Ср"},
        {{25, 12, 2026}, "01.02.2027", "Декабрь 2026", 31, "Вт"},  // after tomorrow: the latest day's month
        {{31, 12, 2026}, "", "Декабрь 2026", 31, "Вт"},
        {{30, 6, 2025}, "", "Июнь 2025", 30, "Вс"},
    };
    for (const auto& c : cases) {
        Ask(c.today, [&](HWND dialog) {
            if (*c.typed) Type(c.typed);
            HWND calendar = OpenWithF4(dialog);
            ASSERT_NE(calendar, nullptr) << c.month;
            const std::vector<Drawn> drawn = Drawing(calendar);
            EXPECT_EQ(TextsOf(drawn), MonthTexts(c.month, c.days));
            // The first day under its weekday.
            const Drawn* first = Find(drawn, "1");
            const Drawn* weekday = Find(drawn, c.firstWeekday);
            const Drawn* monday = Find(drawn, "Пн");
            const Drawn* tuesday = Find(drawn, "Вт");
            ASSERT_TRUE(first && weekday && monday && tuesday) << c.month;
            const LONG column = tuesday->Centre().x - monday->Centre().x;
            EXPECT_GT(column, 0) << c.month;
            EXPECT_LT(std::abs(first->Centre().x - weekday->Centre().x), column / 2)
                << c.month << ": the first day is not under " << c.firstWeekday;
            Press(VK_ESCAPE);
            ASSERT_EQ(Settle(dialog), Settled::kOpen);
            Press(VK_ESCAPE);
            ASSERT_EQ(Settle(dialog), Settled::kEnded);
        });
    }
}

TEST_F(RateDayDialogTest, TheCalendarsKeysAndArrowsKeepToTheDaysThatMayBeAskedFor) {
    const struct {
        CalendarDate today;
        const char* typed;
        std::vector<std::vector<WORD>> keys;  // each a key, after the keys held
        const char* chosen;
        const char* title;
    } cases[] = {
        {{25, 12, 2026}, "17.03.2024", {{VK_RIGHT}}, "18.03.2024", "Март 2024"},
        {{25, 12, 2026}, "17.03.2024", {{VK_LEFT}, {VK_UP}}, "09.03.2024", "Март 2024"},
        {{25, 12, 2026}, "29.03.2024", {{VK_DOWN}}, "05.04.2024", "Апрель 2024"},
        {{25, 12, 2026}, "31.03.2024", {{VK_NEXT}}, "30.04.2024", "Апрель 2024"},
        {{25, 12, 2026}, "29.02.2024", {{VK_CONTROL, VK_NEXT}}, "28.02.2025", "Февраль 2025"},
        {{25, 12, 2026}, "17.03.2024", {{VK_END}}, "31.03.2024", "Март 2024"},
        {{25, 12, 2026}, "17.03.2024", {{VK_HOME}, {VK_PRIOR}}, "01.02.2024", "Февраль 2024"},
        // Never past tomorrow, never before the first day.
        {{25, 12, 2026}, "", {{VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}}, "26.12.2026", "Декабрь 2026"},
        {{25, 12, 2026}, "", {{VK_NEXT}}, "26.12.2026", "Декабрь 2026"},
        {{31, 12, 2026}, "", {{VK_DOWN}}, "01.01.2027", "Январь 2027"},
        {{25, 12, 2026}, "03.07.1992", {{VK_UP}}, "01.07.1992", "Июль 1992"},
        {{25, 12, 2026}, "15.07.1992", {{VK_CONTROL, VK_PRIOR}}, "01.07.1992", "Июль 1992"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.typed) + " today " + DateText(c.today);
        const auto taken = Ask(c.today, [&](HWND dialog) {
            if (*c.typed) Type(c.typed);
            HWND calendar = OpenWithF4(dialog);
            ASSERT_NE(calendar, nullptr) << what;
            for (const auto& key : c.keys) {
                if (key.size() == 1) Press(key[0]);
                else Press(key[1], {key[0]});
            }
            ASSERT_EQ(Settle(dialog), Settled::kOpen) << what;
            EXPECT_EQ(TextOf(calendar), c.chosen) << what << ": its name is the day chosen";
            EXPECT_EQ(TextsOf(Drawing(calendar)).substr(0, std::string(c.title).size() + 1), std::string(c.title) + " ")
                << what;
            Press(VK_RETURN);
            ASSERT_EQ(Settle(dialog), Settled::kOpen) << what;
            EXPECT_EQ(TextOf(Field(dialog)), c.chosen) << what;
            Press(VK_RETURN);
            ASSERT_EQ(Settle(dialog), Settled::kEnded) << what;
        });
        ASSERT_TRUE(taken.has_value()) << what;
        EXPECT_EQ(DateText(*taken), c.chosen) << what;
    }
}

TEST_F(RateDayDialogTest, TheCalendarsMouse) {
    // The arrows beside the title go to the month before and after; the
    // title opens nothing; a day after tomorrow, greyed, is not taken; a
    // click on a day takes it into the field.
    const auto taken = Ask({25, 12, 2026}, [&](HWND dialog) {
        Type("17.10.2026");
        HWND calendar = OpenWithF4(dialog);
        ASSERT_NE(calendar, nullptr);
        std::vector<Drawn> drawn = Drawing(calendar);
        std::vector<RECT> arrows;
        for (const Drawn& d : drawn)
            if (d.text.empty()) arrows.push_back(d.bounds);
        ASSERT_EQ(arrows.size(), 2u) << "the arrows beside the title";
        const Drawn* title = Find(drawn, "Октябрь 2026");
        ASSERT_NE(title, nullptr) << TextsOf(drawn);
        const POINT previous{(arrows[0].left + arrows[0].right) / 2, (arrows[0].top + arrows[0].bottom) / 2};
        const POINT next{(arrows[1].left + arrows[1].right) / 2, (arrows[1].top + arrows[1].bottom) / 2};
        EXPECT_LT(previous.x, title->bounds.left);
        EXPECT_GT(next.x, title->bounds.right);
        Click(calendar, next.x, next.y);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(TextOf(calendar), "17.11.2026");
        Click(calendar, next.x, next.y);
        Click(calendar, next.x, next.y);  // no further than tomorrow's month
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(TextOf(calendar), "17.12.2026");
        Click(calendar, previous.x, previous.y);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(TextOf(calendar), "17.11.2026");
        Click(calendar, next.x, next.y);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);

        drawn = Drawing(calendar);
        title = Find(drawn, "Декабрь 2026");
        ASSERT_NE(title, nullptr) << TextsOf(drawn);
        Click(calendar, title->Centre().x, title->Centre().y);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(OpenCalendar(dialog), calendar);
        EXPECT_EQ(GetFocus(), calendar) << "the title opened something";
        EXPECT_EQ(TextsOf(Drawing(calendar)), MonthTexts("Декабрь 2026", 31));

        const Drawn* later = Find(drawn, "27");
        const Drawn* tomorrow = Find(drawn, "26");
        ASSERT_TRUE(later && tomorrow);
        EXPECT_EQ(later->colour, GetSysColor(COLOR_GRAYTEXT)) << "a day that may not be asked is greyed";
        EXPECT_NE(tomorrow->colour, GetSysColor(COLOR_GRAYTEXT));
        Click(calendar, later->Centre().x, later->Centre().y);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(OpenCalendar(dialog), calendar);
        EXPECT_EQ(TextOf(calendar), "17.12.2026");

        const Drawn* fifth = Find(drawn, "5");
        ASSERT_NE(fifth, nullptr);
        Click(calendar, fifth->Centre().x, fifth->Centre().y);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(OpenCalendar(dialog), nullptr);
        EXPECT_EQ(GetFocus(), Field(dialog));
        EXPECT_EQ(TextOf(Field(dialog)), "05.12.2026");
        EXPECT_EQ(SelectedText(Field(dialog)), "05.12.2026");
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kEnded);
    });
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(DateText(*taken), "05.12.2026");

    // A click beside it, on the dialog, closes it and leaves the field.
    Ask({25, 12, 2026}, [&](HWND dialog) {
        Type("17.03.2024");
        HWND calendar = OpenWithF4(dialog);
        ASSERT_NE(calendar, nullptr);
        Press(VK_RIGHT);
        ClickMiddle(GetDlgItem(dialog, kLabelId));
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(OpenCalendar(dialog), nullptr);
        EXPECT_FALSE(IsWindow(calendar));
        EXPECT_EQ(TextOf(Field(dialog)), "17.03.2024");
        Press(VK_ESCAPE);
        ASSERT_EQ(Settle(dialog), Settled::kEnded);
    });
}

TEST_F(RateDayDialogTest, TheCalendarOffersTheDaysThatMayBeAskedFor) {
    const auto arrow = [](HWND dialog) { ClickMiddle(GetDlgItem(dialog, kArrowId)); };
    const auto altDown = [](HWND) { Press(VK_DOWN, {VK_MENU}); };
    const auto f4 = [](HWND) { Press(VK_F4); };
    const struct {
        const char* what;
        CalendarDate today;
        const char* typed;
        std::function<void(HWND)> open;
        const char *first, *latest, *selected;
    } cases[] = {
        {"a click on the arrow", {25, 12, 2026}, "", arrow, "01.07.1992", "26.12.2026", "25.12.2026"},
        {"Alt+Down, a day typed", {25, 12, 2026}, "17.03.2024", altDown, "01.07.1992", "26.12.2026", "17.03.2024"},
        {"F4, a later day typed", {31, 12, 2026}, "01.05.2027", f4, "01.07.1992", "01.01.2027", "01.01.2027"},
        {"F4, no day typed", {25, 12, 2026}, "31.02.2024", f4, "01.07.1992", "26.12.2026", "25.12.2026"},
        {"a clock before the first day", {1, 1, 1980}, "", arrow, "01.01.1980", "01.01.1980", "01.01.1980"},
    };
    for (const auto& c : cases) {
        Ask(c.today, [&](HWND dialog) {
            if (*c.typed) Type(c.typed);
            c.open(dialog);
            ASSERT_EQ(Settle(dialog), Settled::kOpen) << c.what;
            HWND calendar = OpenCalendar(dialog);
            ASSERT_NE(calendar, nullptr) << c.what;
            EXPECT_TRUE(IsWindowVisible(calendar)) << c.what;
            EXPECT_EQ(GetFocus(), calendar) << c.what;
            SYSTEMTIME range[2] = {};
            const DWORD limits = static_cast<DWORD>(
                SendMessageW(calendar, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
            EXPECT_EQ(limits, DWORD{GDTR_MIN | GDTR_MAX}) << c.what;
            EXPECT_EQ(DayText(range[0]), c.first) << c.what;
            EXPECT_EQ(DayText(range[1]), c.latest) << c.what;
            SYSTEMTIME selected{};
            SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
            EXPECT_EQ(DayText(selected), c.selected) << c.what;
            // Esc closes it, the field as it was.
            Press(VK_ESCAPE);
            ASSERT_EQ(Settle(dialog), Settled::kOpen) << c.what;
            EXPECT_EQ(OpenCalendar(dialog), nullptr) << c.what;
            EXPECT_FALSE(IsWindow(calendar)) << c.what;
            EXPECT_TRUE(IsWindowVisible(dialog)) << c.what;
            EXPECT_EQ(GetFocus(), Field(dialog)) << c.what;
            EXPECT_EQ(TextOf(Field(dialog)), *c.typed ? c.typed : DateText(c.today)) << c.what;
            Press(VK_ESCAPE);
            EXPECT_EQ(Settle(dialog), Settled::kEnded) << c.what;
        });
    }
    // A day picked with Enter becomes the field's text, selected, the line
    // of an earlier refusal gone, and the day is taken.
    const auto taken = Ask({25, 12, 2026}, [&](HWND dialog) {
        Type("31.02.2024");
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        ASSERT_EQ(TextOf(Reason(dialog)), kNoSuchDay);
        Press(VK_F4);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        HWND calendar = OpenCalendar(dialog);
        ASSERT_NE(calendar, nullptr);
        SYSTEMTIME day = {2024, 3, 0, 17, 0, 0, 0, 0};
        SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kOpen);
        EXPECT_EQ(OpenCalendar(dialog), nullptr);
        EXPECT_EQ(GetFocus(), Field(dialog));
        EXPECT_EQ(TextOf(Field(dialog)), "17.03.2024");
        EXPECT_EQ(SelectedText(Field(dialog)), "17.03.2024");
        EXPECT_EQ(TextOf(Reason(dialog)), "") << "the day changed";
        Press(VK_RETURN);
        ASSERT_EQ(Settle(dialog), Settled::kEnded);
    });
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(DateText(*taken), "17.03.2024");
}

}  // namespace
}  // namespace official_rate::win32
