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

// "dd.mm.yyyy" again, from the numbers alone.
std::string DateText(const CalendarDate& date);

// The local calendar day now.
CalendarDate Today();

// The earliest day the bank's script answers for.
inline constexpr CalendarDate kFirstRateDay{1, 7, 1992};

// -1, 0 or 1 as `a` is before, the same as or after `b`.
int CompareDays(const CalendarDate& a, const CalendarDate& b);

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
