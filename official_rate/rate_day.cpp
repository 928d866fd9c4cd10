/*
 * Works out the day side of a rate request: the local calendar day, the address that asks for a
 * given day, and, by comparing the day asked with the day the rate was set, its description and
 * whether it counts as a failure.
 */
#include "official_rate/rate_day.h"

#include <ctime>

namespace official_rate {

CalendarDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

int CompareDays(const CalendarDate& a, const CalendarDate& b) {
    // Packs a day into one number that sorts by date: 15.3.2024 becomes 20240315.
    const long first = (long(a.year) * 100 + a.month) * 100 + a.day;
    const long second = (long(b.year) * 100 + b.month) * 100 + b.day;
    return first < second ? -1 : first > second ? 1 : 0;
}

std::string AddressForDay(std::string_view address, const CalendarDate& day) {
    std::string parameter = "date_req=" + DateText(day);
    for (char& c : parameter)
        if (c == '.') c = '/';
    // The parameter must go before any '#', as a fragment is not part of the query: "a?x=1#f"
    // becomes "a?x=1&date_req=15/03/2024#f".
    const std::size_t fragment = address.find('#');
    const std::string_view before = address.substr(0, fragment);
    const std::string_view after = fragment == std::string_view::npos ? std::string_view() : address.substr(fragment);
    std::string asked(before);
    const std::size_t query = before.find('?');
    // An address already ending in '?' or '&' gets no second separator.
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
    // A rate set before the day asked is accepted; only a later one fails.
    return CompareDays(set, asked) > 0 ? Failure::kLaterDay : Failure::kNone;
}

}  // namespace official_rate
