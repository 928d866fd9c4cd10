/*
 * Asks the user for one day in a modal dialog whose template is built in memory. AskForDayWin32
 * lays out the controls and runs the dialog; Procedure answers its messages, reaching the shared
 * State through DWLP_USER. The result is read from the field's text alone, by ReadTypedDay on
 * IDOK: the drop-down calendar only writes its choice into that field. While the calendar is open,
 * IDOK and IDCANCEL close it and leave the dialog up.
 */
#include "official_rate/win32_day_dialog/win32_day_dialog.h"

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace official_rate {
namespace {

// The first call only measures, the second converts. No terminator is counted, because the length
// is passed, and empty text returns early because the API treats a length of zero as an error.
std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// A dialog template built in memory: the header, then each control.
class Template {
public:
    // Field order and widths are fixed by the template format, so nothing here may be moved or
    // left out. Sizes are in dialog units, which scale with the font named at the end.
    Template(const wchar_t* title, short width, short height) {
        Word(1);
        Word(0xFFFF);  // DLGTEMPLATEEX
        Dword(0);      // help id
        Dword(0);      // extended style
        // DS_SETFONT is what makes Windows expect the point size, weight, italic, charset and face
        // name after the title; without it they would be read as the start of the first control.
        Dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        // A byte offset rather than a pointer, because the vector may move its bytes as it grows.
        count_ = data_.size();
        Word(0);  // controls, counted as they are added
        Word(0);
        Word(0);
        Word(std::uint16_t(width));
        Word(std::uint16_t(height));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
        Word(8);    // point size
        Word(400);  // weight
        Word(0);    // italic, charset
        Text(L"MS Shell Dlg");
    }

    // Each item has to begin on a four-byte boundary, hence the zero bytes pushed first: the texts
    // before it vary in length and may end two bytes off.
    void Control(const wchar_t* className, const wchar_t* text, DWORD style, short x, short y, short width,
                 short height, int id) {
        while (data_.size() % 4) data_.push_back(0);
        Dword(0);  // help id
        Dword(0);  // extended style
        Dword(style | WS_CHILD | WS_VISIBLE);
        Word(std::uint16_t(x));
        Word(std::uint16_t(y));
        Word(std::uint16_t(width));
        Word(std::uint16_t(height));
        Dword(DWORD(id));
        Text(className);
        Text(text);
        Word(0);  // no creation data
        ++controls_;
        // The header's count is patched after each control, low byte first, so the template is
        // complete whenever Get is called.
        data_[count_] = std::uint8_t(controls_ & 0xFF);
        data_[count_ + 1] = std::uint8_t(controls_ >> 8);
    }

    // Points into data_, so a later Control call may leave the pointer dangling; take it after the
    // last control.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

private:
    void Word(std::uint16_t value) {
        data_.push_back(std::uint8_t(value & 0xFF));
        data_.push_back(std::uint8_t(value >> 8));
    }
    void Dword(DWORD value) {
        Word(std::uint16_t(value & 0xFFFF));
        Word(std::uint16_t(value >> 16));
    }
    // UTF-16 with a closing zero; an empty text is that zero alone.
    void Text(const wchar_t* text) {
        for (; *text; ++text) Word(std::uint16_t(*text));
        Word(0);
    }

    std::vector<std::uint8_t> data_;
    std::size_t count_ = 0;
    int controls_ = 0;
};

// Lives in AskForDayWin32's frame, which outlasts the modal dialog, so Procedure can work through
// a bare pointer. `chosen` stays empty until IDOK accepts a day.
struct State {
    CalendarDate today;
    std::optional<CalendarDate> chosen;
    const std::function<void(HWND)>* shown = nullptr;
    HWND calendar = nullptr;
};

// Posted from WM_INITDIALOG, not sent, so `shown` runs from the message loop after the
// initialisation has returned.
constexpr UINT kShown = WM_APP + 1;

SYSTEMTIME SystemTime(const CalendarDate& day) {
    SYSTEMTIME time{};
    time.wYear = WORD(day.year);
    time.wMonth = WORD(day.month);
    time.wDay = WORD(day.day);
    return time;
}

void SetReason(HWND dialog, const std::string& reason) {
    SetDlgItemTextW(dialog, kDayReasonId, Wide(reason).c_str());
}

std::wstring FieldText(HWND dialog) {
    const HWND field = GetDlgItem(dialog, kDayFieldId);
    // The length leaves out the terminator, so one more unit is reserved for GetWindowTextW to
    // write it; the resize then trims the string to what was copied.
    std::wstring text(std::size_t(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(field, text.data(), int(text.size()))));
    return text;
}

void CloseCalendar(State& state) {
    if (state.calendar) DestroyWindow(state.calendar);
    state.calendar = nullptr;
}

// The month calendar under the field, limited to the days that may be asked.
void OpenCalendar(HWND dialog, State& state) {
    // The button is a toggle: pressed with the calendar open, it closes it.
    if (state.calendar) return CloseCalendar(state);
    RECT field;
    GetWindowRect(GetDlgItem(dialog, kDayFieldId), &field);
    // Created hidden and without a size, since the size needed can only be asked of the control
    // itself; SetWindowPos below sets it and shows the window. The dialog is the owner and
    // receives the WM_NOTIFY of a choice.
    state.calendar = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, MONTHCAL_CLASSW, L"", WS_POPUP | WS_BORDER,
                                     field.left, field.bottom, 0, 0, dialog, nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
    if (!state.calendar) return;
    RECT size{};
    MonthCal_GetMinReqRect(state.calendar, &size);
    SYSTEMTIME range[2] = {SystemTime(kFirstRateDay), SystemTime(NextDay(state.today))};
    MonthCal_SetRange(state.calendar, GDTR_MIN | GDTR_MAX, range);
    TypedDay typed = ReadTypedDay(Utf8(FieldText(dialog)), state.today);
    // Text that ReadTypedDay refuses opens the calendar on today instead.
    SYSTEMTIME current = SystemTime(typed.refusal == DayRefusal::kNone ? typed.day : state.today);
    MonthCal_SetCurSel(state.calendar, &current);
    SetWindowPos(state.calendar, HWND_TOPMOST, field.left, field.bottom, size.right - size.left,
                 size.bottom - size.top, SWP_SHOWWINDOW);
    SetFocus(state.calendar);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored it, and messages such as WM_SETFONT arrive before that.
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<State*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            const HWND field = GetDlgItem(dialog, kDayFieldId);
            SetWindowTextW(field, Wide(DateText(state->today)).c_str());
            SendMessageW(field, EM_SETSEL, 0, -1);
            SetFocus(field);
            PostMessageW(dialog, kShown, 0, 0);
            return FALSE;  // the focus is set
        }
        case kShown:
            if (state && state->shown && *state->shown) (*state->shown)(dialog);
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // MCN_SELECT marks a definite choice. MCN_SELCHANGE, which also comes while the user
            // moves about, is let pass, so the calendar stays open then.
            if (state && header->hwndFrom == state->calendar && header->code == MCN_SELECT) {
                const auto* select = reinterpret_cast<const NMSELCHANGE*>(lParam);
                // Copied out first, because the calendar that sent `select` is destroyed below.
                const CalendarDate day{select->stSelStart.wDay, select->stSelStart.wMonth, select->stSelStart.wYear};
                SetDlgItemTextW(dialog, kDayFieldId, Wide(DateText(day)).c_str());
                SetReason(dialog, "");
                CloseCalendar(*state);
                SetFocus(GetDlgItem(dialog, kDayFieldId));
            }
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    if (state->calendar) {
                        CloseCalendar(*state);
                        return TRUE;
                    }
                    const TypedDay typed = ReadTypedDay(Utf8(FieldText(dialog)), state->today);
                    if (typed.refusal != DayRefusal::kNone) {
                        // Not asked: the text stays, and the line says why.
                        SetReason(dialog, RefusalText(typed.refusal));
                        const HWND field = GetDlgItem(dialog, kDayFieldId);
                        // Focus and a full selection let the next keystroke replace the refused
                        // text.
                        SetFocus(field);
                        SendMessageW(field, EM_SETSEL, 0, -1);
                        return TRUE;
                    }
                    state->chosen = typed.day;
                    CloseCalendar(*state);
                    // Makes DialogBoxIndirectParamW return IDOK, without which `chosen` would be
                    // ignored.
                    EndDialog(dialog, IDOK);
                    return TRUE;
                }
                case IDCANCEL:
                    if (state->calendar) {
                        CloseCalendar(*state);
                        return TRUE;
                    }
                    // Esc and the caption's close button arrive here as well as the Cancel button.
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case kDayCalendarButtonId:
                    OpenCalendar(dialog, *state);
                    return TRUE;
                case kDayFieldId:
                    // A new text: the reason of the one before no longer holds.
                    if (HIWORD(wParam) == EN_CHANGE) SetReason(dialog, "");
                    return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<CalendarDate> AskForDayWin32(HWND owner, const CalendarDate& today,
                                           const std::function<void(HWND dialog)>& shown) {
    // ICC_DATE_CLASSES registers the month calendar's class; without it OpenCalendar could not
    // create its window.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Template dialog(L"Курс ЦБ РФ на дату", 186, 74);
    // The order of these calls is the tab order. The label has to stand right before the EDIT,
    // because its '&' letter moves the focus to the next control that can take it.
    dialog.Control(L"STATIC", L"&Дата:", SS_LEFT, 7, 10, 30, 9, -1);
    dialog.Control(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 8, 96, 13, kDayFieldId);
    dialog.Control(L"BUTTON", L"\u25BE", BS_PUSHBUTTON | WS_TABSTOP, 138, 8, 14, 13, kDayCalendarButtonId);
    dialog.Control(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 7, 27, 172, 18, kDayReasonId);
    dialog.Control(L"BUTTON", L"Получить", BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 52, 50, 14, IDOK);
    dialog.Control(L"BUTTON", L"Отмена", BS_PUSHBUTTON | WS_TABSTOP, 129, 52, 50, 14, IDCANCEL);
    State state;
    state.today = today;
    state.shown = &shown;
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, &Procedure,
                                                   reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be created returns 0 or -1, so it gives no day, just like
    // cancelling.
    if (result != IDOK) return std::nullopt;
    return state.chosen;
}

}  // namespace official_rate
