/*
 * Runs a modal dialog on a message loop of its own. AskRateDay keeps one Dialog struct on its
 * stack, lists it in OpenDialogs and creates the window, whose WM_INITDIALOG lays out the
 * controls; the dialog procedure, the subclassed field and the calendar popup then all work on
 * that struct. A handler ends the dialog by setting `done`, not by destroying the window: the loop
 * sees the flag, and AskRateDay tears everything down and returns `taken`. The text in the field
 * is the only record of the day being edited, so stepping, the calendar and Получить each read it
 * anew.
 */
#include "official_rate/win32_dialog/rate_day_dialog.h"

#include "official_rate/win32_dialog/month_calendar.h"

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace official_rate::win32 {
namespace {

// The first call, without a buffer, only measures; the second fills. The length is passed, so no
// terminator is counted: the 8 bytes of "Дата" give 4 characters. An empty text returns early
// because the conversion takes a length of 0 for an error.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The reverse of Wide, measured and filled in the same two calls. The last two arguments must stay
// null, since the conversion to UTF-8 fails with a default character.
std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// One character more than the length, for the terminator GetWindowTextW writes. The count it
// returns decides the final size, as the length asked for beforehand may be larger than the text.
std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The same day `months` later; a day the month does not have becomes its
// last (31.03 a month on is 30.04).
CalendarDate AddMonths(const CalendarDate& d, int months) {
    // Months counted through from year 0, so that the carry into another year falls out of the
    // division: 31.12.2026 and 2 months give 24325, which is year 2027 with remainder 1, so
    // February, and the day comes down to 28.
    const int index = d.year * 12 + (d.month - 1) + months;
    const int year = index / 12, month = index % 12 + 1;
    return {std::min(d.day, DaysInMonth(month, year)), month, year};
}

// Both return a reference to one of their arguments, so the result must be copied before a
// temporary passed in ends, as Clamped does by returning a value.
const CalendarDate& Earlier(const CalendarDate& a, const CalendarDate& b) { return CompareDays(a, b) <= 0 ? a : b; }
const CalendarDate& Later(const CalendarDate& a, const CalendarDate& b) { return CompareDays(a, b) >= 0 ? a : b; }

// The parts of the field's text: the day, the month and the year.
enum class Part { kDay, kMonth, kYear };

// The part `position` of `text` lies in: the points divide them; without
// points, as in ДДММГГГГ, two digits, two digits and the rest.
Part PartAt(std::wstring_view text, std::size_t position) {
    if (text.find(L'.') == std::wstring_view::npos)
        return position < 2 ? Part::kDay : position < 4 ? Part::kMonth : Part::kYear;
    // In "05.12.2026" position 2 is still before the first point and means the day, 3 the month, 6
    // the year. The bound keeps a position past the end from running off the text.
    const auto points = std::count(text.begin(), text.begin() + std::min(position, text.size()), L'.');
    return points == 0 ? Part::kDay : points == 1 ? Part::kMonth : Part::kYear;
}

// Where each part is in the text of a day written as ДД.ММ.ГГГГ.
constexpr int kPartStart[] = {0, 3, 6};
// Both arrays are indexed by the value of Part, so their order must stay that of its enumerators.
constexpr int kPartLength[] = {2, 2, 4};

// Posted by AskRateDay, not sent, so that the `opened` callback runs from the loop, after the
// focus and the selection are set.
constexpr UINT kOpened = WM_APP + 1;

// The state of one dialog. The subclass procedures and OpenDialogs hold its bare address, so it
// must stay in place until its windows are destroyed and it is off the list.
struct Dialog {
    Clock today;
    CalendarDate initial;
    std::function<void(HWND)> opened;
    HWND window = nullptr;
    HWND field = nullptr;
    HWND reason = nullptr;
    HWND calendar = nullptr;
    HFONT font = nullptr;
    // Ends the loop. With `taken` still empty it means that no day was chosen.
    bool done = false;
    bool quit = false;
    int quitCode = 0;
    std::optional<CalendarDate> taken;
    // Null where the service could not be created; the dialog then works without the accessible
    // description.
    IAccPropServices* annotations = nullptr;

    // The first and the last day the arrows and the calendar offer: from
    // the bank's first day to tomorrow (today alone when the clock is
    // before that).
    CalendarDate Latest() const {
        // The clock is read once, so that both days come from the same reading even at midnight.
        // On the eve of kFirstRateDay tomorrow equals it and is offered; a day earlier the clock's
        // own day is returned.
        const CalendarDate now = today();
        const CalendarDate tomorrow = NextDay(now);
        return CompareDays(tomorrow, kFirstRateDay) < 0 ? now : tomorrow;
    }
    // Before the first rate day both ends of the range become today, so the range is one day long
    // and not reversed.
    CalendarDate First() const {
        return CompareDays(Latest(), kFirstRateDay) < 0 ? today() : kFirstRateDay;
    }
    CalendarDate Clamped(const CalendarDate& d) const { return Earlier(Later(d, First()), Latest()); }
    // The real day the text holds.
    std::optional<CalendarDate> Shown() const {
        // A day refused for being out of range still counts as shown; only a text that is no day
        // gives nothing. Thus Step and the calendar can start from such a day and bring it into
        // the range through Clamped.
        const TypedDay typed = ReadTypedDay(Utf8(TextOf(field)), today());
        if (typed.refusal == DayRefusal::kNoSuchDay) return std::nullopt;
        return typed.day;
    }
};

// The open dialogs of the thread, the innermost last.
std::vector<Dialog*>& OpenDialogs() {
    // One list for each thread, as message queues are; the windows of a dialog belong to the
    // thread that created it.
    static thread_local std::vector<Dialog*> dialogs;
    return dialogs;
}

// `window` is null until WM_INITDIALOG stores it, so messages sent earlier in the creation find no
// dialog and DialogProc leaves them to the default handling.
Dialog* DialogOf(HWND window) {
    for (Dialog* d : OpenDialogs())
        if (d->window == window) return d;
    return nullptr;
}

// Measures are written for 96 dots an inch and rounded to the nearest: 11 at 144 is 16.5 and
// becomes 17.
int Scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }

int DpiOf(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time, once, because older Windows lacks GetDpiForWindow and a direct import
    // would keep the program from loading there.
    static const auto forWindow = reinterpret_cast<ForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (forWindow && window)
        if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
    // The screen's density, for systems without the function and for a null window; MessageFont
    // asks for it that way.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The message font of the system at the dialog's density.
HFONT MessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // The metrics are given for the system's density, so the height is carried from that to
        // the dialog's: -12 at 96 becomes -18 at 144. The sign is kept, as a negative height means
        // the character height without the internal leading.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, DpiOf(nullptr));
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    return nullptr;
}

RECT WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    // Stands if the query below fails too, so that the placing has an area to work with.
    RECT work{0, 0, 640, 480};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Moves a span into the area: start 1800 and length 300 in 0 to 1920 give 1620. A span that does
// not fit begins at the area's start; that test also keeps the bounds of std::clamp in order,
// which it requires.
int Placed(int start, int length, int areaStart, int areaEnd) {
    if (length >= areaEnd - areaStart) return areaStart;
    return std::clamp(start, areaStart, areaEnd - length);
}

// The line under the field, also the field's accessible description, told
// to assistive technology as it changes.
void ShowReason(Dialog& d, const std::wstring& reason) {
    SetWindowTextW(d.reason, reason.c_str());
    if (d.annotations)
        d.annotations->SetHwndPropStr(d.field, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION, reason.c_str());
    // Raised after the new text is in place, so that a program that asks in answer to the event
    // reads the new one.
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, d.field, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, d.reason, OBJID_CLIENT, CHILDID_SELF);
}

void SelectAll(HWND field) { SendMessageW(field, EM_SETSEL, 0, -1); }

// Получить: the field's day, if it may be asked for; else the dialog stays,
// the text in the field, selected, and the line says why.
void Fetch(Dialog& d) {
    const TypedDay typed = ReadTypedDay(Utf8(TextOf(d.field)), d.today());
    if (typed.refusal != DayRefusal::kNone) {
        // Neither the focus nor the selection changes the text, so no EN_CHANGE follows that would
        // wipe out the reason shown next.
        SetFocus(d.field);
        SelectAll(d.field);
        ShowReason(d, Wide(RefusalText(typed.refusal)));
        return;
    }
    d.taken = typed.day;
    d.done = true;
}

// Moves the part the caret is in by `steps` and writes the whole day back. A text that is no real
// day is left alone, as there is nothing to count from.
void Step(Dialog& d, int steps) {
    const std::optional<CalendarDate> shown = d.Shown();
    if (!shown) return;
    const std::wstring text = TextOf(d.field);
    DWORD start = 0, end = 0;
    SendMessageW(d.field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With everything selected, as when the dialog opens, the start is 0, so the day is stepped;
    // the flag keeps the selection whole afterwards.
    const bool all = start == 0 && end >= text.size() && !text.empty();
    const Part part = PartAt(text, std::min(start, end));
    // A year is stepped as 12 months, so the last-day rule of AddMonths serves both: 31.01.2026 a
    // month on is 28.02.2026, and 29.02.2024 a year on is 28.02.2025.
    CalendarDate stepped = part == Part::kDay     ? DayFromNumber(DayNumber(*shown) + steps)
                           : part == Part::kMonth ? AddMonths(*shown, steps)
                                                  : AddMonths(*shown, 12 * steps);
    stepped = d.Clamped(stepped);
    // Setting the text loses the selection, so it is made again below. Selecting the same part
    // lets a repeated key go on stepping it; the positions of kPartStart hold because the text has
    // just been written in full form.
    SetWindowTextW(d.field, Wide(DateText(stepped)).c_str());
    if (all) SelectAll(d.field);
    else SendMessageW(d.field, EM_SETSEL, kPartStart[int(part)], kPartStart[int(part)] + kPartLength[int(part)]);
}

void CloseCalendar(Dialog& d) {
    if (!d.calendar) return;
    HWND calendar = d.calendar;
    // Cleared before the window goes: destroying the active popup deactivates it, and CalendarProc
    // would otherwise take that for a click elsewhere and post a second close.
    d.calendar = nullptr;
    DestroyWindow(calendar);
    // DrawArrow shows the button pressed while `calendar` is set, so each change of it needs a
    // repaint.
    InvalidateRect(GetDlgItem(d.window, kArrowId), nullptr, TRUE);
}

// A day picked from the calendar becomes the field's text, all of it
// selected, the focus back in the field.
void Picked(Dialog& d, const CalendarDate& day) {
    // Callers pass a converted copy of the day, so it outlives the calendar destroyed here. The
    // new text raises EN_CHANGE, which clears an old reason.
    CloseCalendar(d);
    SetWindowTextW(d.field, Wide(DateText(day)).c_str());
    SetFocus(d.field);
    SelectAll(d.field);
}

// Sits in front of the calendar's own procedure and adds what makes it a popup of the dialog: Esc,
// Enter and closing when it loses activation. Other messages go on to the calendar.
LRESULT CALLBACK CalendarProc(HWND calendar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto& d = *reinterpret_cast<Dialog*>(data);
    switch (message) {
        case WM_GETDLGCODE:
            // Claims Enter, Esc, Tab and the arrows for the calendar when a dialog manager asks
            // who wants them.
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                CloseCalendar(d);
                SetFocus(d.field);
                return 0;
            }
            if (wParam == VK_RETURN) {
                SYSTEMTIME selected{};
                // Enter takes the day only where the calendar reports a selection; the key is used
                // up either way.
                if (SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected)))
                    Picked(d, FromSystemTime(selected));
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // A click elsewhere closes it and leaves the field as it was.
            if (LOWORD(wParam) == WA_INACTIVE && d.calendar == calendar) {
                // Marks the calendar as closed at once, while the window itself goes later through
                // the posted WM_CLOSE, not in the middle of the change of activation. The focus is
                // not moved, so it stays where the user clicked.
                d.calendar = nullptr;
                PostMessageW(calendar, WM_CLOSE, 0, 0);
                InvalidateRect(GetDlgItem(d.window, kArrowId), nullptr, TRUE);
            }
            break;
        case WM_CLOSE:
            DestroyWindow(calendar);
            return 0;
        case WM_NCDESTROY:
            // The last message a window gets, so the subclass is in place for all the earlier
            // ones.
            RemoveWindowSubclass(calendar, CalendarProc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(calendar, message, wParam, lParam);
}

void ShowCalendar(Dialog& d) {
    if (d.calendar) return;
    const DWORD style = WS_POPUP | WS_BORDER;
    if (!RegisterMonthCalendar()) return;
    // Created hidden and without size, as the size depends on the font and is asked for only after
    // that is set.
    HWND calendar = CreateWindowExW(WS_EX_TOOLWINDOW, kMonthCalendarClass, L"", style, 0, 0, 0, 0, d.window, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    if (!calendar) return;
    // Set before the popup is shown, since CalendarProc, DrawArrow and the WM_NOTIFY case compare
    // with it or read it.
    d.calendar = calendar;
    SetWindowSubclass(calendar, CalendarProc, 0, reinterpret_cast<DWORD_PTR>(&d));
    SendMessageW(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(d.font), FALSE);
    const CalendarDate first = d.First(), latest = d.Latest();
    // The range goes in before the selection, which is clamped to the same range below.
    SYSTEMTIME range[2] = {ToSystemTime(first), ToSystemTime(latest)};
    SendMessageW(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    SYSTEMTIME today = ToSystemTime(d.today());
    SendMessageW(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    const std::optional<CalendarDate> shown = d.Shown();
    // A text that is no day opens the calendar at today; a real day out of range opens it at the
    // nearest end.
    SYSTEMTIME selected = ToSystemTime(d.Clamped(shown ? *shown : d.today()));
    SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
    RECT size{};
    SendMessageW(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&size));
    // The size asked for is that of the client area; the border is added with the same styles the
    // window was created with.
    RECT frame{0, 0, size.right - size.left, size.bottom - size.top};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Under the field, or above it where the screen ends below; within the
    // screen.
    RECT field{};
    GetWindowRect(d.field, &field);
    const RECT area = WorkArea(d.window);
    int y = field.bottom;
    // With the field from 980 to 1000, a height of 200 and the area ending at 1040, the calendar
    // would reach 1200, so it goes above, to 780.
    if (y + height > area.bottom) y = field.top - height;
    const int x = Placed(field.left, width, area.left, area.right);
    y = Placed(y, height, area.top, area.bottom);
    SetWindowPos(calendar, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
    // The popup must become active: only then does a click elsewhere bring the WA_INACTIVE that
    // closes it.
    SetForegroundWindow(calendar);
    SetFocus(calendar);
    InvalidateRect(GetDlgItem(d.window, kArrowId), nullptr, TRUE);
}

// Sees the field's keys before the edit does. A handled key returns 0 and does not reach the edit;
// all else is passed on.
LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto& d = *reinterpret_cast<Dialog*>(data);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    switch (message) {
        case WM_KEYDOWN:
            if (ctrl || alt || shift) {
                if (ctrl && !alt && !shift && wParam == 'A') {
                    SelectAll(field);
                    return 0;
                }
                // With a modifier held the key stays the edit's own, so that Shift with an arrow
                // still selects.
                break;
            }
            switch (wParam) {
                case VK_UP: Step(d, 1); return 0;
                case VK_DOWN: Step(d, -1); return 0;
                case VK_PRIOR: Step(d, 10); return 0;
                case VK_NEXT: Step(d, -10); return 0;
                case VK_F4: ShowCalendar(d); return 0;
                default: break;
            }
            break;
        // Alt turns a key press into this message, so Alt+Down comes here and not to WM_KEYDOWN.
        // Alt+F4 does not match and goes on to the default handling.
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN && alt && !ctrl && !shift) {
                ShowCalendar(d);
                return 0;
            }
            break;
        case WM_CHAR:
            // Ctrl+A's character, which the edit would take for text.
            if (wParam == 1) return 0;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(field, FieldProc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(field, message, wParam, lParam);
}

// Controls are created in tab order, as each new one comes after its siblings. For a child window
// the menu argument carries the identifier that WM_COMMAND reports.
HWND Child(Dialog& d, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT r) {
    HWND child = CreateWindowExW(className == std::wstring_view(L"EDIT") ? WS_EX_CLIENTEDGE : 0, className, text,
                                 WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 d.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(d.font), FALSE);
    return child;
}

// Measures the texts in the dialog's font and derives every size from them, then creates the
// controls and places the window. It takes the owner's density where there is one, because the
// dialog opens over it.
void LayOut(Dialog& d, HWND owner) {
    const int dpi = DpiOf(owner ? owner : d.window);
    d.font = MessageFont(dpi);
    HDC dc = GetDC(d.window);
    HGDIOBJ old = SelectObject(dc, d.font ? d.font : GetStockObject(DEFAULT_GUI_FONT));
    const auto widthOf = [dc](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = static_cast<int>(metrics.tmHeight);
    const int labelWidth = widthOf(L"Дата");
    const int dayWidth = widthOf(L"00.00.0000 ");
    // Room is kept for the longest refusal from the start, so the dialog need not grow when a
    // reason appears.
    int widest = 0;
    for (const DayRefusal refusal : {DayRefusal::kNoSuchDay, DayRefusal::kBeforeFirstDay, DayRefusal::kAfterTomorrow})
        widest = std::max(widest, widthOf(Wide(RefusalText(refusal))));
    const int buttonText = std::max(widthOf(L"Получить"), widthOf(L"Отмена"));
    // The font is taken out of the device context before that is released, as the dialog goes on
    // using it and deletes it later.
    SelectObject(dc, old);
    ReleaseDC(d.window, dc);

    const int margin = Scaled(11, dpi), gap = Scaled(7, dpi);
    const int fieldHeight = line + Scaled(8, dpi);
    const int arrowWidth = GetSystemMetrics(SM_CXVSCROLL);
    // At 96 dots a text of 50 gives the least width, 75, and one of 70 gives 86.
    const int buttonWidth = std::max(Scaled(75, dpi), buttonText + Scaled(16, dpi));
    const int buttonHeight = Scaled(23, dpi);
    const int fieldLeft = margin + labelWidth + gap;
    const int fieldWidth = dayWidth + Scaled(8, dpi);
    const int reasonTop = margin + fieldHeight + Scaled(4, dpi);
    const int buttonsTop = reasonTop + line + gap + Scaled(4, dpi);
    // The wider of the two rows decides. At 96 dots with a label of 30, a date of 70, an arrow of
    // 17 and a longest reason of 240, the field starts at 48, the upper row needs 48 + 240 + 11 =
    // 299 and the buttons 11 + 150 + 7 + 11 = 179, so the width is 299.
    const int clientWidth = std::max({fieldLeft + std::max(fieldWidth + arrowWidth, widest) + margin,
                                      margin + 2 * buttonWidth + gap + margin});
    const int clientHeight = buttonsTop + buttonHeight + margin;

    // The label just before the field, which names it for assistive
    // technology; the tab order is the field, Получить, Отмена.
    Child(d, L"STATIC", L"Дата", SS_LEFT | SS_NOPREFIX, kLabelId,
          {margin, margin + (fieldHeight - line) / 2, margin + labelWidth, margin + (fieldHeight + line) / 2});
    d.field = Child(d, L"EDIT", L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kFieldId,
                    {fieldLeft, margin, fieldLeft + fieldWidth, margin + fieldHeight});
    // Without WS_TABSTOP, so that Tab goes from the field straight to the buttons; the keyboard
    // opens the calendar by F4 or Alt+Down.
    Child(d, L"BUTTON", L"", BS_OWNERDRAW, kArrowId,
          {fieldLeft + fieldWidth, margin, fieldLeft + fieldWidth + arrowWidth, margin + fieldHeight});
    d.reason = Child(d, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kReasonId,
                     {fieldLeft, reasonTop, clientWidth - margin, reasonTop + line});
    // The buttons are placed from the right edge, the last one first.
    const int cancelLeft = clientWidth - margin - buttonWidth;
    const int fetchLeft = cancelLeft - gap - buttonWidth;
    Child(d, L"BUTTON", L"Получить", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, kFetchId,
          {fetchLeft, buttonsTop, fetchLeft + buttonWidth, buttonsTop + buttonHeight});
    Child(d, L"BUTTON", L"Отмена", WS_TABSTOP | BS_PUSHBUTTON, kCancelId,
          {cancelLeft, buttonsTop, cancelLeft + buttonWidth, buttonsTop + buttonHeight});
    SetWindowSubclass(d.field, FieldProc, 0, reinterpret_cast<DWORD_PTR>(&d));
    SetWindowTextW(d.field, Wide(DateText(d.initial)).c_str());

    // Centred over the owner (else on the screen), within the screen.
    RECT outer{0, 0, clientWidth, clientHeight};
    // Turns the client size into the window's, with the caption and the frame of the styles it
    // really has.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(d.window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(d.window, GWL_EXSTYLE)));
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    const RECT area = WorkArea(owner ? owner : d.window);
    RECT over = area;
    // A hidden or minimized owner has no useful place on the screen, so the work area stands in
    // for it. Over an owner from 100 to 900 a width of 300 starts at 350.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
    const int x = Placed(over.left + (over.right - over.left - width) / 2, width, area.left, area.right);
    const int y = Placed(over.top + (over.bottom - over.top - height) / 2, height, area.top, area.bottom);
    SetWindowPos(d.window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawArrow(Dialog& d, const DRAWITEMSTRUCT& item) {
    UINT state = DFCS_SCROLLCOMBOBOX;
    // Pressed both while the button is held and as long as the calendar is open.
    if ((item.itemState & ODS_SELECTED) || d.calendar) state |= DFCS_PUSHED;
    DrawFrameControl(item.hDC, const_cast<RECT*>(&item.rcItem), DFC_SCROLL, state);
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Only this message carries the struct. Storing the window in it lets DialogOf find it for
        // all later ones, among them those the controls send while LayOut runs.
        auto* d = reinterpret_cast<Dialog*>(lParam);
        d->window = window;
        SetWindowTextW(window, L"Курс ЦБ РФ на дату");
        LayOut(*d, GetWindow(window, GW_OWNER));
        // FALSE keeps the dialog manager from setting the focus itself; AskRateDay does that once
        // the window is shown.
        return FALSE;
    }
    Dialog* d = DialogOf(window);
    if (!d) return FALSE;
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kFetchId: Fetch(*d); return TRUE;
                // Esc and the caption's close button arrive here too, as the dialog manager turns
                // both into IDCANCEL.
                case kCancelId: d->done = true; return TRUE;
                case kArrowId:
                    // An owner-drawn button also reports double clicks, which are not to open the
                    // calendar.
                    if (HIWORD(wParam) == BN_CLICKED) ShowCalendar(*d);
                    return TRUE;
                // EN_CHANGE comes both for typing and for texts set by Step and Picked. Asking for
                // a non-empty reason keeps assistive technology from being told of a change at
                // every keystroke.
                case kFieldId:
                    // A day changed is judged afresh on Получить.
                    if (HIWORD(wParam) == EN_CHANGE && GetWindowTextLengthW(d->reason) > 0) ShowReason(*d, L"");
                    return TRUE;
                default: return FALSE;
            }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // After the calendar is closed `calendar` is null, so a late notification from it is
            // not taken.
            if (header->hwndFrom == d->calendar && header->code == MCN_SELECT) {
                const auto* picked = reinterpret_cast<const NMSELCHANGE*>(lParam);
                Picked(*d, FromSystemTime(picked->stSelStart));
                return TRUE;
            }
            return FALSE;
        }
        case WM_DRAWITEM:
            if (wParam == kArrowId) {
                DrawArrow(*d, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            return FALSE;
        case kOpened:
            if (d->opened) d->opened(window);
            return TRUE;
        default:
            return FALSE;
    }
}

// A dialog template without controls: the dialog lays itself out when it
// is created, at its screen's density.
std::vector<WORD> Template() {
    // The three extra words, all zero, are the empty menu, the default class and the empty title
    // that must follow the 18 bytes of DLGTEMPLATE: 9 + 3 = 12 words. Without WS_VISIBLE the
    // window stays hidden until it is laid out.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t->dwExtendedStyle = WS_EX_DLGMODALFRAME;
    return words;
}

// One message, as the dialog's loop handles it.
void Handle(Dialog& d, MSG& message) {
    // WM_QUIT belongs to no window and cannot be dispatched, so it is turned into the end of the
    // dialog.
    if (message.message == WM_QUIT) {
        d.quit = true;
        d.quitCode = static_cast<int>(message.wParam);
        d.done = true;
        return;
    }
    // Handles Tab, Enter and Esc for the dialog and its children. The calendar is a popup and no
    // child, so its messages take the ordinary way below.
    if (!IsDialogMessageW(d.window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

bool HandleDialogMessage(HWND dialog, MSG& message) {
    Dialog* d = DialogOf(dialog);
    if (!d || d->done) return false;
    Handle(*d, message);
    // The struct is still there after the message, since a handler only sets `done` and AskRateDay
    // does the tearing down.
    return !d->done;
}

HWND OpenCalendar(HWND dialog) {
    Dialog* d = DialogOf(dialog);
    return d ? d->calendar : nullptr;
}

std::optional<CalendarDate> AskRateDay(HWND owner, Clock today, std::optional<CalendarDate> initial) {
    return AskRateDay(owner, std::move(today), initial, {});
}

std::optional<CalendarDate> AskRateDay(HWND owner, Clock today, std::optional<CalendarDate> initial,
                                       const std::function<void(HWND dialog)>& opened) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Dialog d;
    d.today = std::move(today);
    // The clock is asked through the struct, as the parameter has just been moved from. The
    // initial day is not clamped; Получить judges it like a typed one.
    d.initial = initial ? *initial : d.today();
    d.opened = opened;
    // The annotation service, where the thread has COM.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&d.annotations))))
        d.annotations = nullptr;

    // Both are read before the window is created, which changes them.
    const HWND focus = GetFocus();
    const HWND active = GetActiveWindow();
    // Listed before the creation, so that messages the controls send from within WM_INITDIALOG
    // find their dialog.
    OpenDialogs().push_back(&d);
    const std::vector<WORD> form = Template();
    HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(form.data()),
                                             owner, DialogProc, reinterpret_cast<LPARAM>(&d));
    // Nothing has been done to the owner yet, so only the list and the service are put back.
    if (!window) {
        OpenDialogs().pop_back();
        if (d.annotations) d.annotations->Release();
        return std::nullopt;
    }
    // An owner that was already disabled, as by another modal window, is left so and is not
    // enabled at the end.
    const bool ownerEnabled = owner && IsWindowEnabled(owner);
    if (ownerEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(d.field);
    SelectAll(d.field);
    if (opened) PostMessageW(window, kOpened, 0, 0);

    MSG message;
    while (!d.done) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            message.message = WM_QUIT;
            message.wParam = 0;
        }
        Handle(d, message);
    }

    // Closed while the dialog's window still exists, as the arrow is repainted through it.
    CloseCalendar(d);
    // The owner enabled before the dialog goes, so that Windows activates
    // it rather than another program's window.
    if (ownerEnabled) EnableWindow(owner, TRUE);
    DestroyWindow(window);
    // Taken off the list only after the window is gone, since messages during its destruction
    // still look the struct up. The font follows, when no control uses it any more.
    OpenDialogs().erase(std::find(OpenDialogs().begin(), OpenDialogs().end(), &d));
    if (d.font) DeleteObject(d.font);
    if (d.annotations) d.annotations->Release();
    // Either window may have been destroyed or hidden while the loop ran, so each is checked
    // before it is given back what it had.
    if (active && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
    if (focus && IsWindow(focus) && IsWindowVisible(focus) && GetFocus() != focus) SetFocus(focus);
    // The loop here took the quit message out of the queue; posted again, it ends the caller's
    // loop as well.
    if (d.quit) PostQuitMessage(d.quitCode);
    return d.taken;
}

}  // namespace official_rate::win32
