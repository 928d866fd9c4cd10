#pragma once
// The dialog "Курс ЦБ РФ на дату" on Windows, in Win32 itself: the field
// "Дата", an edit whose text ДД.ММ.ГГГГ is read as a whole by the day's
// rules (official_rate/day/rate_day.h), with a line under it that says why
// a day is not taken; "Получить", the default button (Enter), and "Отмена"
// (Esc). It behaves as the Debian dialog does:
// - a real day from 01.07.1992 to tomorrow is taken exactly as typed;
//   anything else stays in the field, selected, and the line says why
//   (also the field's accessible description, announced);
// - the field's whole text is selected as the dialog opens and after Tab
//   or Shift+Tab (the dialog manager's own rule for an edit), so that a day
//   typed replaces it;
// - Up and Down (PageUp and PageDown by ten) step the day, the month or
//   the year, as the caret is in it, within the days that may be asked for;
// - the arrow at the field's end, Alt+Down and F4 open a month calendar of
//   those days in Russian (month_calendar.h, in a popup), where a click or
//   Enter on a day puts it into the field; Esc or a click elsewhere closes
//   it and leaves the field as it was.
// The common controls' date picker is not used for the field: it fills one
// part at a time and clamps each to the day it shows at that moment.

#include <windows.h>

#include <functional>
#include <optional>

#include "official_rate/day/rate_day.h"

namespace official_rate::win32 {

// The local calendar day, or a test's clock; asked each time the days that
// may be asked for matter.
using Clock = std::function<CalendarDate()>;

// Opens the dialog over `owner`, which is disabled while it is open and
// active again afterwards with the focus back on the control that held it,
// and runs its messages until it ends: the day taken by Получить, or
// nothing for Отмена, Esc or closing it (the end of the program's loop, a
// WM_QUIT, ends it too and is posted again for the loop). The field starts
// at `initial`, or at today.
std::optional<CalendarDate> AskRateDay(HWND owner, Clock today, std::optional<CalendarDate> initial = std::nullopt);

// The same, with `opened` called once the dialog is up and has the focus,
// from within its loop (a test drives it from there).
std::optional<CalendarDate> AskRateDay(HWND owner, Clock today, std::optional<CalendarDate> initial,
                                       const std::function<void(HWND dialog)>& opened);

// Handles one message as the dialog's loop does; false once the dialog has
// ended (a test that drives it runs its messages through this).
bool HandleDialogMessage(HWND dialog, MSG& message);

// The dialog's controls, by their identifiers.
inline constexpr int kFieldId = 100;
inline constexpr int kReasonId = 101;
inline constexpr int kArrowId = 102;
inline constexpr int kLabelId = 103;
inline constexpr int kFetchId = IDOK;
inline constexpr int kCancelId = IDCANCEL;

// The month calendar while it is open, else nullptr.
HWND OpenCalendar(HWND dialog);

}  // namespace official_rate::win32
