// The day a rate is asked for: how it joins the address, what Курс's
// description says of it, and which answers it refuses.

#include "official_rate/day/rate_day.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "official_rate/rules/failure.h"

namespace official_rate {
namespace {

constexpr CalendarDate kSunday{17, 3, 2024};
constexpr CalendarDate kSaturday{16, 3, 2024};
constexpr CalendarDate kMonday{18, 3, 2024};

TEST(RateDay, JoinsTheAddressesQuery) {
    struct Case {
        const char* address;
        CalendarDate day;
        const char* asked;
    };
    const std::vector<Case> cases = {
        {"https://www.cbr.ru/scripts/XML_daily.asp", {2, 1, 2027},
         "https://www.cbr.ru/scripts/XML_daily.asp?date_req=02/01/2027"},
        {"https://www.cbr.ru/scripts/XML_daily.asp", kSunday,
         "https://www.cbr.ru/scripts/XML_daily.asp?date_req=17/03/2024"},
        {"http://127.0.0.1:8080/daily?mirror=1", kSunday, "http://127.0.0.1:8080/daily?mirror=1&date_req=17/03/2024"},
        {"http://127.0.0.1:8080/daily?a=1&b=2", kFirstRateDay, "http://127.0.0.1:8080/daily?a=1&b=2&date_req=01/07/1992"},
        {"http://127.0.0.1:8080/daily?", kSunday, "http://127.0.0.1:8080/daily?date_req=17/03/2024"},
        {"http://127.0.0.1:8080/daily?a=1&", kSunday, "http://127.0.0.1:8080/daily?a=1&date_req=17/03/2024"},
        {"http://127.0.0.1:8080/daily#top", kSunday, "http://127.0.0.1:8080/daily?date_req=17/03/2024#top"},
        {"http://127.0.0.1:8080/daily?a=1#x?y", kSunday, "http://127.0.0.1:8080/daily?a=1&date_req=17/03/2024#x?y"},
        {"http://127.0.0.1:8080", kSunday, "http://127.0.0.1:8080?date_req=17/03/2024"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressForDay(c.address, c.day), c.asked) << c.address;
}

TEST(RateDay, DescriptionNamesTheDayAskedAndTheDayOfTheRateWhenItDiffers) {
    EXPECT_EQ(RateDescription(kSunday, kSunday), "Курс ЦБ РФ на 17.03.2024");
    EXPECT_EQ(RateDescription(kSunday, kSaturday), "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)");
    EXPECT_EQ(RateDescription({1, 1, 2025}, {31, 12, 2024}), "Курс ЦБ РФ на 01.01.2025 (установлен на 31.12.2024)");
}

TEST(RateDay, AnAnswerDatedAfterTheDayAskedIsRefused) {
    struct Case {
        CalendarDate asked, set;
        Failure failure;
    };
    const std::vector<Case> cases = {
        {kSunday, kSunday, Failure::kNone},
        {kSunday, kSaturday, Failure::kNone},
        {kSunday, {30, 12, 1999}, Failure::kNone},
        {kSunday, kMonday, Failure::kLaterDay},
        {kSunday, {1, 4, 2024}, Failure::kLaterDay},
        {kSunday, {1, 1, 2025}, Failure::kLaterDay},
        {{31, 12, 2024}, {1, 1, 2025}, Failure::kLaterDay},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayFailure(c.asked, c.set), c.failure) << DateText(c.asked) << " asked, " << DateText(c.set) << " set";
    EXPECT_EQ(FailureMessage(Failure::kLaterDay),
              "Курс ЦБ РФ не получен: банк еще не установил курс на этот день, "
              "в ответе сервера курс на более поздний день");
}

}  // namespace
}  // namespace official_rate
