/*
 * Turns dates between text, numbers and day counts, and decides which days a rate may be asked
 * for. ReadDate and ReadTypedDay split text into parts and share RealDay, which fills in a date
 * only after IsRealDay accepts it. ReadTypedDay then compares the day with the first rate day and
 * with tomorrow, taking today from its caller. Once a document's date is known, DayFailure and
 * RateDescription compare it with the day asked for. Apart from Today, which reads the clock,
 * results depend on the arguments alone.
 */
#include "official_rate/day/rate_day.h"

#include <cstddef>
#include <ctime>

#include "text/ascii.h"

namespace official_rate {
namespace {

// The number in `digits`, one to four ASCII digits.
int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// `day`, `month` and `year` of one to four digits as a real day.
bool RealDay(std::string_view day, std::string_view month, std::string_view year, CalendarDate& date) {
    if (!ascii::IsDigits(day) || !ascii::IsDigits(month) || !ascii::IsDigits(year)) return false;
    const CalendarDate read{Number(day), Number(month), Number(year)};
    // An empty part cannot get past this point: Number would give 0 for it, which is no day, month
    // or year here. On refusal `date` keeps its former value.
    if (!IsRealDay(read)) return false;
    date = read;
    return true;
}

}  // namespace

int DaysInMonth(int month, int year) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table unchecked, so callers must pass 1 to 12. February of 2000 has 29
    // days, of 1900 only 28.
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The civil calendar's days as a count (Howard Hinnant's days_from_civil
// and civil_from_days): eras of 400 years of 146,097 days each, the year
// taken from March, so that a leap day ends it.
long long DayNumber(const CalendarDate& d) {
    const long long y = d.year - (d.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so 399 is taken off first to round negative years down: y =
    // -1 gives era -1 and yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 0,
    // 31, 61, 92. For 01.01.1970, m is 10 and doy 306; with era 4 and yoe 369 the count is 584388
    // + 135080 - 719468 = 0.
    const long long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate DayFromNumber(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the era's final day in
    // its last year: doe 146096 gives 145999 / 365 = 399, not 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {day, month, year};
}

// The second remainder brings negative counts into range: 28.12.1969 is day -4, so -1 becomes 6, a
// Sunday.
int Weekday(const CalendarDate& day) {
    // 01.01.1970 was a Thursday.
    return static_cast<int>(((DayNumber(day) + 3) % 7 + 7) % 7);
}

std::string_view MonthName(int month) {
    static constexpr std::string_view kNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : std::string_view();
}

std::string_view WeekdayName(int weekday) {
    static constexpr std::string_view kNames[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    return weekday >= 0 && weekday <= 6 ? kNames[weekday] : std::string_view();
}

bool IsRealDay(const CalendarDate& date) {
    // The month's range is tested before DaysInMonth uses it as an index.
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.month, date.year);
}

bool ReadDate(std::string_view text, CalendarDate& date) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
    return RealDay(text.substr(0, 2), text.substr(3, 2), text.substr(6, 4), date);
}

std::string DateText(const CalendarDate& date) {
    const auto digits = [](int n, int width) {
        std::string s(static_cast<std::size_t>(width), '0');
        // Fills from the right, so 3 in width 2 gives "03"; digits beyond the width are dropped.
        for (int i = width - 1; i >= 0; --i, n /= 10) s[static_cast<std::size_t>(i)] = char('0' + n % 10);
        return s;
    };
    return digits(date.day, 2) + "." + digits(date.month, 2) + "." + digits(date.year, 4);
}

CalendarDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // Windows' C library has the thread-safe form as localtime_s.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

int CompareDays(const CalendarDate& a, const CalendarDate& b) {
    // Packs the date so that numeric order is calendar order: 17.03.2024 becomes 20240317.
    const long first = (long(a.year) * 100 + a.month) * 100 + a.day;
    const long second = (long(b.year) * 100 + b.month) * 100 + b.day;
    return first < second ? -1 : first > second ? 1 : 0;
}

CalendarDate NextDay(const CalendarDate& day) {
    if (day.day < DaysInMonth(day.month, day.year)) return {day.day + 1, day.month, day.year};
    if (day.month < 12) return {1, day.month + 1, day.year};
    return {1, 1, day.year + 1};
}

TypedDay ReadTypedDay(std::string_view text, const CalendarDate& today) {
    text = ascii::Trimmed(text);
    TypedDay typed;
    bool real = false;
    if (text.size() == 8 && ascii::IsDigits(text)) {
        real = RealDay(text.substr(0, 2), text.substr(2, 2), text.substr(4, 4), typed.day);
    } else {
        const std::size_t first = text.find('.');
        const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
        if (second != std::string_view::npos) {
            const std::string_view day = text.substr(0, first), month = text.substr(first + 1, second - first - 1),
                                   year = text.substr(second + 1);
            // The length limits keep Number within four digits. A further point stays in the year
            // part and gets it refused.
            real = day.size() <= 2 && month.size() <= 2 && year.size() == 4 && RealDay(day, month, year, typed.day);
        }
    }
    // Must come first: an unread day is still all zeros and would otherwise compare as before the
    // first day.
    if (!real) typed.refusal = DayRefusal::kNoSuchDay;
    else if (CompareDays(typed.day, kFirstRateDay) < 0) typed.refusal = DayRefusal::kBeforeFirstDay;
    else if (CompareDays(typed.day, NextDay(today)) > 0) typed.refusal = DayRefusal::kAfterTomorrow;
    return typed;
}

std::string RefusalText(DayRefusal refusal) {
    switch (refusal) {
        case DayRefusal::kNone:
            return {};
        case DayRefusal::kNoSuchDay:
            return "Такого дня нет.";
        case DayRefusal::kBeforeFirstDay:
            return "Курс ЦБ РФ установлен с " + DateText(kFirstRateDay) + ".";
        case DayRefusal::kAfterTomorrow:
            return "Курс на дни после завтрашнего еще не установлен.";
    }
    return {};
}

std::string AddressForDay(std::string_view address, const CalendarDate& day) {
    std::string parameter = "date_req=" + DateText(day);
    for (char& c : parameter)
        if (c == '.') c = '/';
    const std::size_t fragment = address.find('#');
    const std::string_view before = address.substr(0, fragment);
    const std::string_view after = fragment == std::string_view::npos ? std::string_view() : address.substr(fragment);
    std::string asked(before);
    // "?" is added only when there is no query; a query that is empty or already ends in "&" needs
    // no separator.
    const std::size_t query = before.find('?');
    if (query == std::string_view::npos) asked += '?';
    else if (query + 1 < before.size() && before.back() != '&') asked += '&';
    asked += parameter;
    asked += after;
    return asked;
}

std::string RateDescription(const CalendarDate& asked, const CalendarDate& set) {
    std::string description = "Курс ЦБ РФ на " + DateText(asked);
    if (CompareDays(asked, set) != 0) description += " (установлен на " + DateText(set) + ")";
    return description;
}

Failure DayFailure(const CalendarDate& asked, const CalendarDate& set) {
    // An earlier document date is accepted: asked for 17.03.2024, one set for 16.03.2024 gives
    // kNone, one for 18.03.2024 kLaterDay.
    return CompareDays(set, asked) > 0 ? Failure::kLaterDay : Failure::kNone;
}

}  // namespace official_rate
