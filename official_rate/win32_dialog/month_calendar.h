#pragma once
// A month calendar in Win32 itself, drawn by the program, so that its names
// are Russian as every text of the program is: the title names the month
// and the year ("Декабрь 2026"), the head row the weekdays from Monday
// ("Пн" to "Вс"), from the day's table (official_rate/day/rate_day.h). The
// common controls' month calendar takes its names from the system's
// language (under Wine from the prefix's locale, whatever the thread's),
// and a click on its title opens a list of months in that language.
//
// One month is shown, its days under their weekdays; the days outside the
// range are greyed and cannot be chosen, today is framed, the chosen day
// highlighted. The arrows beside the title, PageUp and PageDown (with Ctrl
// a year) and the mouse wheel go to the month before or after, the arrow
// keys to the day before or after or the week before or after, Home and End
// to the month's first and last day, always within the range; the title is
// no button.
//
// It answers the common controls' month calendar messages it needs:
// MCM_SETRANGE and MCM_GETRANGE, MCM_SETCURSEL and MCM_GETCURSEL,
// MCM_SETTODAY and MCM_GETTODAY, MCM_GETMINREQRECT (the size it needs with
// its font), and WM_SETFONT; a click on a day that may be chosen chooses
// it and tells the window that created it WM_NOTIFY with MCN_SELECT (an
// NMSELCHANGE). Its window text is the chosen day, ДД.ММ.ГГГГ, which
// assistive technology reads as its name, told as it changes.

#include <windows.h>

#include "official_rate/day/rate_day.h"

namespace official_rate::win32 {

inline constexpr wchar_t kMonthCalendarClass[] = L"RublemerMonthCalendar";

// Registers the class for this module, once; false where it cannot be.
bool RegisterMonthCalendar();

// A day as the calendar's messages carry it (SYSTEMTIME, its weekday
// counted from Sunday), and back.
SYSTEMTIME ToSystemTime(const CalendarDate& d);
CalendarDate FromSystemTime(const SYSTEMTIME& t);

}  // namespace official_rate::win32
