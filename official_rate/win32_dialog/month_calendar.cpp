/*
 * Draws and runs a one-month calendar in its own window class, answering the MCM_ messages and
 * sending the MCN_ notifications of the common month calendar. CalendarProc creates a Calendar on
 * WM_NCCREATE, keeps it in GWLP_USERDATA and frees it on WM_NCDESTROY. Keys, clicks, the wheel,
 * MCM_SETRANGE and MCM_SETCURSEL change the day through Choose, which clamps it and turns to its
 * month. The layout is not stored: painting, hit testing and the size query measure it afresh with
 * the same code, so they agree. RegisterMonthCalendar has to succeed before a window is created.
 */
#include "official_rate/win32_dialog/month_calendar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "official_rate/day/rate_day.h"

namespace official_rate::win32 {
namespace {

// The early return matters: a length of zero is an error for the API.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// These return a reference to one of their arguments, so a result kept from temporaries would
// dangle; Clamped copies it at once.
const CalendarDate& Earlier(const CalendarDate& a, const CalendarDate& b) { return CompareDays(a, b) <= 0 ? a : b; }
const CalendarDate& Later(const CalendarDate& a, const CalendarDate& b) { return CompareDays(a, b) >= 0 ? a : b; }

// The same day `months` later, or the month's last day where it has no
// such day.
CalendarDate AddMonths(const CalendarDate& d, int months) {
    // Months are counted from zero so that the year carries by plain division. 31.01.2023 plus 1
    // is 2023 * 12 + 0 + 1 = 24277, which gives year 2023, month 2, and the day is cut to 28. The
    // cut is not undone on the way back: a month earlier is then 28.01.
    const int index = d.year * 12 + (d.month - 1) + months;
    const int year = index / 12, month = index % 12 + 1;
    return {std::min(d.day, DaysInMonth(month, year)), month, year};
}

// Up to 6 blank cells before the 1st and 31 days make 37, more than five rows of 7 can hold.
constexpr int kWeeks = 6;  // a month spans six weeks at most

// Where the parts are, in the client area, for the font's line height.
struct Layout {
    int pad = 0, titleHeight = 0, cellWidth = 0, cellHeight = 0, width = 0, height = 0;
    RECT title{}, previous{}, next{};
    int headTop = 0, daysTop = 0;
};

// The state of one window. `shown` is kept at the first day of the selected day's month, so
// turning the page moves the selection too.
struct Calendar {
    HWND window = nullptr;
    HWND owner = nullptr;
    HFONT font = nullptr;       // the owner's, not ours
    HFONT titleFont = nullptr;  // ours: the font in bold
    CalendarDate first{1, 1, 1}, latest{31, 12, 9999};
    // The ends the owner has set. `first` and `latest` hold a value either way, and MCM_GETRANGE
    // uses these flags to report only the ends that were set.
    DWORD limits = 0;
    CalendarDate selected{};
    CalendarDate today{};
    CalendarDate shown{};  // the month shown: its first day

    HFONT Font() const { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
    bool MayChoose(const CalendarDate& d) const {
        return CompareDays(d, first) >= 0 && CompareDays(d, latest) <= 0;
    }
    // Needs `first` not after `latest`, which MCM_SETRANGE sees to.
    CalendarDate Clamped(const CalendarDate& d) const { return Earlier(Later(d, first), latest); }
};

Calendar* CalendarOf(HWND window) { return reinterpret_cast<Calendar*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
}

std::wstring Title(const CalendarDate& month) {
    return Wide(MonthName(month.month)) + L" " + std::to_wstring(month.year);
}

// Derives each measure from the font, taking the widest weekday and month name so that the size
// does not change from month to month. The caller's font is put back in `dc` before returning.
Layout Measure(const Calendar& c, HDC dc) {
    Layout l;
    HGDIOBJ old = SelectObject(dc, c.Font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = static_cast<int>(metrics.tmHeight);
    int cell = TextWidth(dc, L"00");
    for (int w = 0; w < 7; ++w) cell = std::max(cell, TextWidth(dc, Wide(WeekdayName(w))));
    SelectObject(dc, c.titleFont ? c.titleFont : c.Font());
    int title = 0;
    for (int m = 1; m <= 12; ++m) title = std::max(title, TextWidth(dc, Title({1, m, 2000})));
    SelectObject(dc, old);

    // For a line of 16: pad 4, cells 20 high, title 24 high. The weekday names then start at 4 +
    // 24 + 4 = 32, the days at 32 + 20 + 4 = 56, and the height is 56 + 6 * 20 + 4 = 180.
    l.pad = std::max(2, line / 4);
    l.cellWidth = cell + line;
    l.cellHeight = line + l.pad;
    l.titleHeight = line + 2 * l.pad;
    // Whichever is wider decides: the seven columns, or the longest title between its two square
    // arrow boxes.
    l.width = std::max(7 * l.cellWidth, title + 2 * l.titleHeight + 2 * l.pad) + 2 * l.pad;
    l.title = {l.pad + l.titleHeight, l.pad, l.width - l.pad - l.titleHeight, l.pad + l.titleHeight};
    l.previous = {l.pad, l.pad, l.pad + l.titleHeight, l.pad + l.titleHeight};
    l.next = {l.width - l.pad - l.titleHeight, l.pad, l.width - l.pad, l.pad + l.titleHeight};
    l.headTop = l.title.bottom + l.pad;
    l.daysTop = l.headTop + l.cellHeight + l.pad;
    l.height = l.daysTop + kWeeks * l.cellHeight + l.pad;
    return l;
}

Layout MeasureNow(const Calendar& c) {
    HDC dc = GetDC(c.window);
    const Layout l = Measure(c, dc);
    ReleaseDC(c.window, dc);
    return l;
}

// Centres the columns when the title has made the window wider than they need.
int GridLeft(const Layout& l) { return (l.width - 7 * l.cellWidth) / 2; }

// The cell of day `day` of the month shown.
RECT DayCell(const Calendar& c, const Layout& l, int day) {
    // Weekday of the 1st is the number of blank cells before it. With 2 blanks, day 13 has index
    // 14, which is column 0 of the third row.
    const int index = Weekday(c.shown) + day - 1;
    const int left = GridLeft(l) + (index % 7) * l.cellWidth;
    const int top = l.daysTop + (index / 7) * l.cellHeight;
    return {left, top, left + l.cellWidth, top + l.cellHeight};
}

bool HasPrevious(const Calendar& c) {
    // Compares months and not days. With `first` at 20.03 the arrow works in April even from
    // 05.04, and Choose then clamps 05.03 to 20.03.
    return c.shown.year * 12 + c.shown.month > c.first.year * 12 + c.first.month;
}
bool HasNext(const Calendar& c) { return c.shown.year * 12 + c.shown.month < c.latest.year * 12 + c.latest.month; }

void DrawTriangle(HDC dc, const RECT& r, bool left, bool enabled) {
    const int cx = static_cast<int>(r.left + r.right) / 2, cy = static_cast<int>(r.top + r.bottom) / 2;
    const int half = std::max(2, static_cast<int>(r.bottom - r.top) / 5);
    POINT points[3];
    if (left) {
        points[0] = {cx + half / 2, cy - half};
        points[1] = {cx + half / 2, cy + half};
        points[2] = {cx - half / 2 - 1, cy};
    } else {
        points[0] = {cx - half / 2, cy - half};
        points[1] = {cx - half / 2, cy + half};
        points[2] = {cx + half / 2 + 1, cy};
    }
    const int colour = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(colour));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    // The pen is ours and has to be out of the DC before it is deleted; the system colour brush
    // belongs to Windows and is not deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

void DrawCentred(HDC dc, const std::wstring& text, RECT r) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(const Calendar& c, HDC dc) {
    const Layout l = Measure(c, dc);
    RECT client{};
    GetClientRect(c.window, &client);
    // Has to cover the whole client area, because WM_ERASEBKGND is answered without erasing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, c.titleFont ? c.titleFont : c.Font());

    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawCentred(dc, Title(c.shown), l.title);
    DrawTriangle(dc, l.previous, true, HasPrevious(c));
    DrawTriangle(dc, l.next, false, HasNext(c));

    SelectObject(dc, c.Font());
    const int left = GridLeft(l);
    for (int w = 0; w < 7; ++w) {
        const RECT cell{left + w * l.cellWidth, l.headTop, left + (w + 1) * l.cellWidth, l.headTop + l.cellHeight};
        DrawCentred(dc, Wide(WeekdayName(w)), cell);
    }
    const RECT rule{left, l.daysTop - l.pad / 2 - 1, left + 7 * l.cellWidth, l.daysTop - l.pad / 2};
    FillRect(dc, &rule, GetSysColorBrush(COLOR_GRAYTEXT));

    // WM_SETFOCUS and WM_KILLFOCUS repaint the window because of this test.
    const bool focused = GetFocus() == c.window;
    const int days = DaysInMonth(c.shown.month, c.shown.year);
    for (int day = 1; day <= days; ++day) {
        const CalendarDate d{day, c.shown.month, c.shown.year};
        const RECT cell = DayCell(c, l, day);
        const bool chosen = CompareDays(d, c.selected) == 0;
        int colour = c.MayChoose(d) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
        if (chosen) {
            FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
            colour = COLOR_HIGHLIGHTTEXT;
        }
        if (CompareDays(d, c.today) == 0) {
            RECT frame = cell;
            InflateRect(&frame, -1, -1);
            // Today's frame changes colour on the chosen day, where the highlight colour would
            // vanish into the fill.
            FrameRect(dc, &frame, GetSysColorBrush(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(colour));
        DrawCentred(dc, std::to_wstring(day), cell);
        if (chosen && focused) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            DrawFocusRect(dc, &cell);
        }
    }
    SelectObject(dc, oldFont);
}

// The chosen day, the window's text and its name for assistive technology.
void Choose(Calendar& c, const CalendarDate& day) {
    // Every day passes through the clamp here, so callers may hand over days outside the range.
    // The owner is told nothing: Key and Click send their own notification afterwards.
    c.selected = c.Clamped(day);
    c.shown = {1, c.selected.month, c.selected.year};
    SetWindowTextW(c.window, Wide(DateText(c.selected)).c_str());
    // Comes after the new text is set, so that a screen reader asking for the name on this event
    // gets the new day.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, c.window, OBJID_CLIENT, CHILDID_SELF);
    InvalidateRect(c.window, nullptr, FALSE);
}

void Notify(Calendar& c, UINT code) {
    NMSELCHANGE change{};
    change.nmhdr.hwndFrom = c.window;
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(c.window));
    change.nmhdr.code = code;
    change.stSelStart = change.stSelEnd = ToSystemTime(c.selected);
    // SendMessageW returns only when the owner is done, and the owner may destroy the window
    // meanwhile, which frees `c`. Nothing may use `c` after this call; Key and Click return at
    // once.
    SendMessageW(c.owner, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// Gives false for a key it does not handle, which CalendarProc then passes to the default
// procedure. At the end of the range the day stays put, but MCN_SELCHANGE is still sent.
bool Key(Calendar& c, WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const CalendarDate s = c.selected;
    switch (key) {
        // Going through day numbers carries over the ends of months and years without special
        // cases.
        case VK_LEFT: Choose(c, DayFromNumber(DayNumber(s) - 1)); break;
        case VK_RIGHT: Choose(c, DayFromNumber(DayNumber(s) + 1)); break;
        case VK_UP: Choose(c, DayFromNumber(DayNumber(s) - 7)); break;
        case VK_DOWN: Choose(c, DayFromNumber(DayNumber(s) + 7)); break;
        case VK_PRIOR: Choose(c, AddMonths(s, ctrl ? -12 : -1)); break;
        case VK_NEXT: Choose(c, AddMonths(s, ctrl ? 12 : 1)); break;
        case VK_HOME: Choose(c, {1, s.month, s.year}); break;
        case VK_END: Choose(c, {DaysInMonth(s.month, s.year), s.month, s.year}); break;
        default: return false;
    }
    // Moving by keys is not a final choice, hence MCN_SELCHANGE; only a click on a day sends
    // MCN_SELECT.
    Notify(c, MCN_SELCHANGE);
    return true;
}

// A click: on an arrow, the month before or after; on a day that may be
// chosen, that day, told to the owner (who may close the calendar then).
void Click(Calendar& c, POINT at) {
    const Layout l = MeasureNow(c);
    if (PtInRect(&l.previous, at)) {
        // Turning the page moves the selected day but sends the owner no notification.
        if (HasPrevious(c)) Choose(c, AddMonths(c.selected, -1));
        return;
    }
    if (PtInRect(&l.next, at)) {
        if (HasNext(c)) Choose(c, AddMonths(c.selected, 1));
        return;
    }
    for (int day = 1; day <= DaysInMonth(c.shown.month, c.shown.year); ++day) {
        const RECT cell = DayCell(c, l, day);
        const CalendarDate d{day, c.shown.month, c.shown.year};
        // A day outside the range is ignored here, not clamped to the nearest one allowed.
        if (PtInRect(&cell, at) && c.MayChoose(d)) {
            Choose(c, d);
            Notify(c, MCN_SELECT);
            return;
        }
    }
}

void SetFont(Calendar& c, HFONT font) {
    // The given font remains the owner's and is not deleted; null falls back to the stock font
    // through Font().
    c.font = font;
    if (c.titleFont) DeleteObject(c.titleFont);
    c.titleFont = nullptr;
    LOGFONTW face{};
    // If the font cannot be described or the bold one cannot be made, titleFont stays null and the
    // title is drawn in the plain font.
    if (GetObjectW(c.Font(), sizeof(face), &face)) {
        face.lfWeight = FW_BOLD;
        c.titleFont = CreateFontIndirectW(&face);
    }
}

LRESULT CALLBACK CalendarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* c = new Calendar;
        c->window = window;
        // For a popup, hwndParent is the owner window, and Notify sends to it.
        c->owner = reinterpret_cast<const CREATESTRUCTW*>(lParam)->hwndParent;
        const SYSTEMTIME now = [] {
            SYSTEMTIME t{};
            GetLocalTime(&t);
            return t;
        }();
        c->today = c->selected = FromSystemTime(now);
        c->shown = {1, c->selected.month, c->selected.year};
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
        SetFont(*c, nullptr);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    Calendar* c = CalendarOf(window);
    // There is no Calendar before WM_NCCREATE, nor after WM_NCDESTROY has cleared the pointer.
    if (!c) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_NCDESTROY:
            // Cleared before the delete, so that a message arriving during the default handling
            // finds null and not freed memory.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            if (c->titleFont) DeleteObject(c->titleFont);
            delete c;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_SETFONT:
            SetFont(*c, reinterpret_cast<HFONT>(wParam));
            if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(c->font);
        case WM_GETDLGCODE:
            // Without this the dialog manager would keep the arrow keys for moving the focus
            // between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND:
            // Claims the background is erased; Paint fills it, and erasing it on screen first
            // would bring the flicker back.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            // Drawn off the screen first, so that nothing flickers.
            RECT client{};
            GetClientRect(window, &client);
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
            HGDIOBJ old = SelectObject(memory, bitmap);
            Paint(*c, memory);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // first.
            SelectObject(memory, old);
            DeleteObject(bitmap);
            DeleteDC(memory);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            // The sender supplies the DC, so there is no BeginPaint and no buffer.
            Paint(*c, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_KEYDOWN:
            if (Key(*c, wParam)) return 0;
            break;
        case WM_LBUTTONDOWN:
            // The casts to short keep the sign of coordinates that lie left of or above the
            // window.
            Click(*c, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_MOUSEWHEEL:
            // Counts whole notches of 120: 240 gives 2 and goes back two months, and less than one
            // notch gives 0 and moves nothing. Turning away from the user is positive, hence the
            // minus.
            if (const int turned = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) {
                const CalendarDate month = AddMonths(c->selected, -turned);
                Choose(*c, month);
            }
            return 0;
        case MCM_SETRANGE: {
            const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
            c->limits = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
            // range[0] is the first day and range[1] the last; an end without its flag is not read
            // and is left open.
            c->first = (c->limits & GDTR_MIN) ? FromSystemTime(range[0]) : CalendarDate{1, 1, 1};
            c->latest = (c->limits & GDTR_MAX) ? FromSystemTime(range[1]) : CalendarDate{31, 12, 9999};
            if (!IsRealDay(c->first)) c->first = {1, 1, 1};
            if (!IsRealDay(c->latest)) c->latest = {31, 12, 9999};
            // Reversed ends shrink to the single day `first`, which keeps the order Clamped relies
            // on.
            if (CompareDays(c->latest, c->first) < 0) c->latest = c->first;
            // Choosing the present day again pulls it into the new range and repaints the greyed
            // days.
            Choose(*c, c->selected);
            return TRUE;
        }
        case MCM_GETRANGE: {
            auto* range = reinterpret_cast<SYSTEMTIME*>(lParam);
            range[0] = (c->limits & GDTR_MIN) ? ToSystemTime(c->first) : SYSTEMTIME{};
            range[1] = (c->limits & GDTR_MAX) ? ToSystemTime(c->latest) : SYSTEMTIME{};
            return c->limits;
        }
        case MCM_SETCURSEL: {
            const CalendarDate d = FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam));
            // Unlike the keys, a day outside the range is refused with FALSE and the selection
            // stays as it was.
            if (!IsRealDay(d) || !c->MayChoose(d)) return FALSE;
            Choose(*c, d);
            return TRUE;
        }
        case MCM_GETCURSEL:
            *reinterpret_cast<SYSTEMTIME*>(lParam) = ToSystemTime(c->selected);
            return TRUE;
        case MCM_SETTODAY: {
            const CalendarDate d = FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam));
            // A day that does not exist leaves the former today in place.
            if (IsRealDay(d)) c->today = d;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        case MCM_GETTODAY:
            *reinterpret_cast<SYSTEMTIME*>(lParam) = ToSystemTime(c->today);
            return TRUE;
        case MCM_GETMINREQRECT: {
            // The size depends on the font, so the owner should ask after WM_SETFONT.
            const Layout l = MeasureNow(*c);
            *reinterpret_cast<RECT*>(lParam) = {0, 0, l.width, l.height};
            return TRUE;
        }
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool RegisterMonthCalendar() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A second RegisterClassExW for the same name would fail, so a class already there counts as
    // success and this may be called before each window.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kMonthCalendarClass, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = CalendarProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kMonthCalendarClass;
    return RegisterClassExW(&windowClass) != 0;
}

SYSTEMTIME ToSystemTime(const CalendarDate& d) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(d.year);
    t.wMonth = static_cast<WORD>(d.month);
    t.wDay = static_cast<WORD>(d.day);
    // Weekday has Monday as 0 and SYSTEMTIME has Sunday as 0, so Sunday goes from 6 to (6 + 1) % 7
    // = 0.
    t.wDayOfWeek = static_cast<WORD>((Weekday(d) + 1) % 7);  // from Sunday
    return t;
}

// Checks nothing: the MCM_ branches that take a day from outside pass the result to IsRealDay.
CalendarDate FromSystemTime(const SYSTEMTIME& t) { return {t.wDay, t.wMonth, t.wYear}; }

}  // namespace official_rate::win32
