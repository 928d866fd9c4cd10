#pragma once
// The dialog "Курс ЦБ РФ на дату" on Windows, in Win32 itself, with the
// Debian dialog's behaviour: the field "Дата" holds ДД.ММ.ГГГГ (today at
// first, selected), read as a whole by the day's rules (rate_day.h) when
// Получить (the default button, Enter) is pressed; a day that does not
// exist or lies outside 01.07.1992 to tomorrow is not asked for, stays in
// the field, and the line under the field says why in the rules' words.
// The button beside the field drops down a month calendar limited to the
// same range, whose choice fills the field. Отмена and Esc ask nothing.

#include <windows.h>

#include <functional>
#include <optional>

#include "official_rate/day/rate_day.h"

namespace official_rate {

// Control identifiers, for the tests that drive the dialog.
inline constexpr int kDayFieldId = 101;
inline constexpr int kDayReasonId = 102;
inline constexpr int kDayCalendarButtonId = 103;

// Runs the dialog, owned by `owner`, and gives the day to ask for, or none
// when the user cancelled. `shown` runs once the dialog is up (for tests).
std::optional<CalendarDate> AskForDayWin32(HWND owner, const CalendarDate& today,
                                           const std::function<void(HWND dialog)>& shown = {});

}  // namespace official_rate
