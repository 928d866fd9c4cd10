#pragma once
// The day a rate is asked for: today (the local calendar day) or one the
// user chose. The bank's script takes it as date_req=DD/MM/YYYY and
// answers with the rate in force that day, dated by the day it was set
// for: on a weekend or a holiday an earlier day. Plain C++.

#include <string>
#include <string_view>

#include "official_rate/rules/failure.h"

namespace official_rate {

struct CalendarDate {
    int day = 0, month = 0, year = 0;
};

// "dd.mm.yyyy" of a real day of the Gregorian calendar.
bool ReadDate(std::string_view text, CalendarDate& date);

// Whether `date` is a real day of the Gregorian calendar (year 1 to 9999).
bool IsRealDay(const CalendarDate& date);

// "dd.mm.yyyy" again, from the numbers alone.
std::string DateText(const CalendarDate& date);

// The local calendar day now.
CalendarDate Today();

// The earliest day the bank's script answers for.
inline constexpr CalendarDate kFirstRateDay{1, 7, 1992};

// -1, 0 or 1 as `a` is before, the same as or after `b`.
int CompareDays(const CalendarDate& a, const CalendarDate& b);

// The day after a real day `day`: tomorrow, for today.
CalendarDate NextDay(const CalendarDate& day);

// The number of days `month` of `year` has.
int DaysInMonth(int month, int year);

// Days counted from 01.01.1970 (0), earlier days negative; DayFromNumber
// is its inverse. A day `n` days after `day` is DayFromNumber(DayNumber(day) + n).
long long DayNumber(const CalendarDate& day);
CalendarDate DayFromNumber(long long number);

// The day of the week of a real day, counted from Monday (0) to Sunday (6),
// as a Russian calendar's weeks are.
int Weekday(const CalendarDate& day);

// The names a calendar of days shows, in Russian as every text of the
// program: a month's as its title names it, with the year after it
// ("Январь" to "Декабрь", for 1 to 12), and the weekdays of its head row
// from Monday ("Пн" to "Вс", for 0 to 6).
std::string_view MonthName(int month);
std::string_view WeekdayName(int weekday);

// Why a day the user typed is not asked for.
enum class DayRefusal {
    kNone,
    kNoSuchDay,       // the text is not a real day
    kBeforeFirstDay,  // before kFirstRateDay
    kAfterTomorrow,   // the bank sets a day's rate the day before, at the earliest
};

struct TypedDay {
    CalendarDate day;  // the day read, whenever the text is a real day
    DayRefusal refusal = DayRefusal::kNone;
};

// The text of the day's field read as a whole, as the user typed it: a day,
// a month and a year of four digits joined by points (ДД.ММ.ГГГГ; the day
// and the month may have one digit), or the eight digits ДДММГГГГ alone;
// blanks around it do not count. A real day from kFirstRateDay to the day
// after `today` is asked for exactly as typed; anything else is refused,
// with the first of these reasons that holds: no such day, before the
// first day, after tomorrow. (A clock set before 30.06.1992 leaves no day
// to ask for: every real day is refused, and the reason still holds.)
//   "17.03.2024", "1.3.2024", "17032024"          -> the day itself
//   "31.02.2024", "29.02.2023", "", "17.03.24"    -> kNoSuchDay
//   "30.06.1992"                                  -> kBeforeFirstDay
//   the day after tomorrow                        -> kAfterTomorrow
TypedDay ReadTypedDay(std::string_view text, const CalendarDate& today);

// The line under the day's field that says why its day is not asked for;
// "" for kNone.
//   kNoSuchDay       "Такого дня нет."
//   kBeforeFirstDay  "Курс ЦБ РФ установлен с 01.07.1992."
//   kAfterTomorrow   "Курс на дни после завтрашнего еще не установлен."
std::string RefusalText(DayRefusal refusal);

// `address` asking for `day`: date_req=DD/MM/YYYY joins its query (after
// "&" when it has one of its own), before any fragment.
//   https://www.cbr.ru/scripts/XML_daily.asp -> ...XML_daily.asp?date_req=17/03/2024
//   http://127.0.0.1:8080/daily?mirror=1     -> ...daily?mirror=1&date_req=17/03/2024
std::string AddressForDay(std::string_view address, const CalendarDate& day);

// The rate field's tooltip and description for a rate asked for `asked`
// whose document is dated `set`:
//   "Курс ЦБ РФ на 17.03.2024"
//   "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)"
std::string RateDescription(const CalendarDate& asked, const CalendarDate& set);

// Why a document dated `set` gives no rate for `asked`, or kNone: a day
// after the one asked for means the bank had not set that day's rate yet.
Failure DayFailure(const CalendarDate& asked, const CalendarDate& set);

}  // namespace official_rate
