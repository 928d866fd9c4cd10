#include "official_rate/day/rate_day.h"

#include <cstddef>
#include <ctime>

#include "text/ascii.h"

namespace official_rate {

bool ReadDate(std::string_view text, CalendarDate& date) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
    const std::string_view day = text.substr(0, 2), month = text.substr(3, 2), year = text.substr(6, 4);
    if (!ascii::IsDigits(day) || !ascii::IsDigits(month) || !ascii::IsDigits(year)) return false;
    const auto number = [](std::string_view digits) {
        int n = 0;
        for (char c : digits) n = n * 10 + (c - '0');
        return n;
    };
    const int d = number(day), m = number(month), y = number(year);
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    date = {d, m, y};
    return true;
}

std::string DateText(const CalendarDate& date) {
    const auto digits = [](int n, int width) {
        std::string s(static_cast<std::size_t>(width), '0');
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
    const long first = (long(a.year) * 100 + a.month) * 100 + a.day;
    const long second = (long(b.year) * 100 + b.month) * 100 + b.day;
    return first < second ? -1 : first > second ? 1 : 0;
}

std::string AddressForDay(std::string_view address, const CalendarDate& day) {
    std::string parameter = "date_req=" + DateText(day);
    for (char& c : parameter)
        if (c == '.') c = '/';
    const std::size_t fragment = address.find('#');
    const std::string_view before = address.substr(0, fragment);
    const std::string_view after = fragment == std::string_view::npos ? std::string_view() : address.substr(fragment);
    std::string asked(before);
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
    return CompareDays(set, asked) > 0 ? Failure::kLaterDay : Failure::kNone;
}

}  // namespace official_rate
