// The day a rate is asked for: the day typed into the dialog read as a
// whole and judged against today, how it joins the address, what Курс's
// description says of it, and which answers it refuses.

#include "official_rate/day/rate_day.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "official_rate/rules/failure.h"

namespace official_rate {
namespace {

// Checks the day logic behind a rate request as plain functions, with no window, network or system
// clock: today is passed in, so rows give the same answer on whatever day they run. Typed text
// goes through ReadTypedDay, which gives back a day and a refusal together, and Outcome turns that
// pair into one string for the tables. The remaining tests cover date arithmetic, the query added
// to an address, the description and the check of an answer's date. Dates are written day, month,
// year, and the three constants are neighbouring days, so each can stand as the day before or
// after another.
constexpr CalendarDate kSunday{17, 3, 2024};
constexpr CalendarDate kSaturday{16, 3, 2024};
constexpr CalendarDate kMonday{18, 3, 2024};

// "dd.mm.yyyy", or what the day typed gave instead: the line that says why.
std::string Outcome(const TypedDay& typed) {
    // A refused real day still carries its date, but only the refusal's text comes out here. The
    // date behind a refusal therefore needs its own check, which ARefusedRealDayIsStillRead makes.
    return typed.refusal == DayRefusal::kNone ? DateText(typed.day) : RefusalText(typed.refusal);
}

TEST(TypedDay, ARealDayInRangeIsAskedAsTypedWhateverToday) {
    // The three lines are written out rather than taken from RefusalText, so a change of wording
    // there fails this table.
    constexpr const char* kNoSuchDay = "Такого дня нет.";
    constexpr const char* kBeforeFirst = "Курс ЦБ РФ установлен с 01.07.1992.";
    constexpr const char* kAfterTomorrow = "Курс на дни после завтрашнего еще не установлен.";
    struct Case {
        CalendarDate today;
        const char* typed;
        const char* outcome;  // the day asked, or the line that says why not
    };
    // Two limits meet in these rows: 01.07.1992 at the bottom and tomorrow at the top, both
    // included. With today 28.02.2026, 01.03.2026 is taken and 02.03.2026 is refused. Whether the
    // day exists is settled before its range: 29.02.2100 lies far after tomorrow, yet the answer
    // is that there is no such day. Today gets no exemption either, so with the clock at
    // 01.01.1980 that same day is refused as too early.
    const std::vector<Case> cases = {
        // Today in a 31-day month, a 30-day month, a February of 28 days and
        // one of 29: every day of any month is taken as typed.
        {{4, 1, 2027}, "15.03.2024", "15.03.2024"},
        {{4, 1, 2027}, "29.02.2024", "29.02.2024"},
        {{4, 1, 2027}, "31.12.2025", "31.12.2025"},
        {{10, 2, 2026}, "31.05.2024", "31.05.2024"},
        {{10, 2, 2026}, "30.01.2024", "30.01.2024"},
        {{10, 2, 2026}, "29.02.2024", "29.02.2024"},
        {{15, 4, 2026}, "31.05.2024", "31.05.2024"},
        {{15, 4, 2026}, "31.03.2026", "31.03.2026"},
        {{28, 2, 2026}, "31.01.2026", "31.01.2026"},
        {{28, 2, 2026}, "01.03.2026", "01.03.2026"},
        {{28, 2, 2026}, "02.03.2026", kAfterTomorrow},
        {{28, 2, 2026}, "29.02.2026", kNoSuchDay},
        {{29, 2, 2024}, "01.03.2024", "01.03.2024"},
        {{29, 2, 2024}, "29.02.2024", "29.02.2024"},
        {{29, 2, 2024}, "02.03.2024", kAfterTomorrow},
        {{30, 4, 2026}, "01.05.2026", "01.05.2026"},
        {{30, 4, 2026}, "31.05.2025", "31.05.2025"},
        {{30, 4, 2026}, "31.04.2026", kNoSuchDay},
        {{31, 5, 2024}, "01.06.2024", "01.06.2024"},
        {{31, 5, 2024}, "30.06.2024", kAfterTomorrow},
        {{31, 5, 2024}, "31.06.2023", kNoSuchDay},
        // The year's first and last days: tomorrow in another year.
        {{1, 1, 2027}, "31.12.2026", "31.12.2026"},
        {{1, 1, 2027}, "02.01.2027", "02.01.2027"},
        {{1, 1, 2027}, "03.01.2027", kAfterTomorrow},
        {{31, 12, 2026}, "01.01.2027", "01.01.2027"},
        {{31, 12, 2026}, "02.01.2027", kAfterTomorrow},
        {{31, 12, 2026}, "31.12.2027", kAfterTomorrow},
        // The first day, and the day before it.
        {{25, 12, 2026}, "01.07.1992", "01.07.1992"},
        {{25, 12, 2026}, "30.06.1992", kBeforeFirst},
        {{25, 12, 2026}, "01.01.0001", kBeforeFirst},
        {{25, 12, 2026}, "26.12.2026", "26.12.2026"},
        {{25, 12, 2026}, "27.12.2026", kAfterTomorrow},
        {{25, 12, 2026}, "31.12.9999", kAfterTomorrow},
        // A clock before the first day: tomorrow is the first day at the
        // latest, and every other day is refused with its reason.
        {{30, 6, 1992}, "01.07.1992", "01.07.1992"},
        {{30, 6, 1992}, "02.07.1992", kAfterTomorrow},
        {{1, 1, 1980}, "17.03.2024", kAfterTomorrow},
        {{1, 1, 1980}, "01.07.1992", kAfterTomorrow},
        {{1, 1, 1980}, "01.01.1980", kBeforeFirst},
        {{1, 1, 1980}, "31.02.1980", kNoSuchDay},
        // Leap years by the Gregorian rule.
        {{25, 12, 2026}, "29.02.2000", "29.02.2000"},
        {{25, 12, 2026}, "29.02.2100", kNoSuchDay},
        {{25, 12, 2026}, "29.02.1900", kNoSuchDay},
        {{25, 12, 2026}, "29.02.2023", kNoSuchDay},
        // Other ways of typing the same day.
        {{25, 12, 2026}, "1.3.2024", "01.03.2024"},
        {{25, 12, 2026}, "05.1.2000", "05.01.2000"},
        {{25, 12, 2026}, "17032024", "17.03.2024"},
        {{25, 12, 2026}, " 17.03.2024\t", "17.03.2024"},
        // Text that is no day.
        {{25, 12, 2026}, "", kNoSuchDay},
        {{25, 12, 2026}, "00.03.2024", kNoSuchDay},
        {{25, 12, 2026}, "32.01.2024", kNoSuchDay},
        {{25, 12, 2026}, "17.00.2024", kNoSuchDay},
        {{25, 12, 2026}, "17.13.2024", kNoSuchDay},
        {{25, 12, 2026}, "01.01.0000", kNoSuchDay},
        {{25, 12, 2026}, "17.03.24", kNoSuchDay},
        {{25, 12, 2026}, "17.03.02024", kNoSuchDay},
        {{25, 12, 2026}, "017.03.2024", kNoSuchDay},
        {{25, 12, 2026}, "17.03.2024.", kNoSuchDay},
        {{25, 12, 2026}, "17..2024", kNoSuchDay},
        {{25, 12, 2026}, "17.03", kNoSuchDay},
        {{25, 12, 2026}, "17/03/2024", kNoSuchDay},
        {{25, 12, 2026}, "17 03 2024", kNoSuchDay},
        {{25, 12, 2026}, "+1.03.2024", kNoSuchDay},
        {{25, 12, 2026}, "1703202", kNoSuchDay},
        {{25, 12, 2026}, "170320241", kNoSuchDay},
        {{25, 12, 2026}, "сегодня", kNoSuchDay},
        {{25, 12, 2026}, "\xD9\xA1.03.2024", kNoSuchDay},  // an Arabic-Indic one
    };
    // EXPECT lets the remaining rows run after a mismatch, and since many rows share the same
    // typed text or the same today, the message prints both to identify the row.
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(ReadTypedDay(c.typed, c.today)), c.outcome)
            << "\"" << c.typed << "\" typed, today " << DateText(c.today);
}

TEST(TypedDay, ARefusedRealDayIsStillRead) {
    // The arrows and the calendar start from it.
    const TypedDay later = ReadTypedDay("27.12.2026", {25, 12, 2026});
    // The refusal and the day are checked apart, because a reader that left the day unset on
    // refusal would still pass the table above.
    EXPECT_EQ(later.refusal, DayRefusal::kAfterTomorrow);
    EXPECT_EQ(DateText(later.day), "27.12.2026");
    const TypedDay earlier = ReadTypedDay("1.6.1992", {25, 12, 2026});
    EXPECT_EQ(earlier.refusal, DayRefusal::kBeforeFirstDay);
    // Typed as 1.6.1992 and printed with zeros, which shows that the day was parsed and not handed
    // back as text.
    EXPECT_EQ(DateText(earlier.day), "01.06.1992");
}

TEST(RateDay, TheNextDayCrossesMonthsAndYears) {
    // February is tried under each leap rule: 28.02.2024 leads to the 29th (divisible by 4),
    // 28.02.1900 to 1 March (a century), 28.02.2000 to the 29th (divisible by 400).
    const std::vector<std::pair<CalendarDate, const char*>> cases = {
        {{25, 12, 2026}, "26.12.2026"}, {{31, 12, 2026}, "01.01.2027"}, {{28, 2, 2026}, "01.03.2026"},
        {{28, 2, 2024}, "29.02.2024"},  {{29, 2, 2024}, "01.03.2024"},  {{30, 4, 2026}, "01.05.2026"},
        {{30, 5, 2026}, "31.05.2026"},  {{31, 5, 2026}, "01.06.2026"},  {{28, 2, 1900}, "01.03.1900"},
        {{28, 2, 2000}, "29.02.2000"},  {{30, 6, 1992}, "01.07.1992"},
    };
    for (const auto& [day, next] : cases) EXPECT_EQ(DateText(NextDay(day)), next) << DateText(day);
}

TEST(RateDay, DaysCountAcrossMonthsYearsAndEras) {
    // Day 0 is 01.01.1970 and earlier days are negative. 01.03.1970 is 59, that is 31 days of
    // January and 28 of February. The last two rows are the ends of the four-digit years, 0001 to
    // 9999.
    const std::vector<std::pair<CalendarDate, long long>> cases = {
        {{1, 1, 1970}, 0},        {{31, 12, 1969}, -1},   {{1, 3, 1970}, 59},     {{1, 7, 1992}, 8217},
        {{29, 2, 2000}, 11016},   {{1, 3, 2000}, 11017},  {{17, 3, 2024}, 19799}, {{1, 1, 2027}, 20819},
        {{1, 3, 1900}, -25508},   {{1, 1, 1}, -719162}, {{31, 12, 9999}, 2932896},
    };
    for (const auto& [day, number] : cases) {
        EXPECT_EQ(DayNumber(day), number) << DateText(day);
        // The way back is checked from the table's number, not from DayNumber's result, so errors
        // that cancel out between the two functions still show.
        EXPECT_EQ(DateText(DayFromNumber(number)), DateText(day)) << number;
    }
    // Every day of four centuries, one after the other.
    CalendarDate day{1, 1, 1900};
    // 1900 to 2299 is a full Gregorian cycle of 146097 days, with 2000 a leap year and 1900, 2100
    // and 2200 not. NextDay and DayFromNumber advance side by side and must agree at each step.
    // ASSERT stops at the first difference, since one slip in NextDay would put the following days
    // out as well.
    for (long long n = DayNumber(day); n < DayNumber({1, 1, 2300}); ++n, day = NextDay(day))
        ASSERT_EQ(DateText(DayFromNumber(n)), DateText(day)) << n;
}

TEST(RateDay, WeeksRunFromMondayWithRussianNames) {
    // 31.12.1969 and 01.01.0001 have negative day numbers, for which C++'s % gives a negative
    // remainder or zero; a weekday taken straight from it would be wrong there.
    const std::vector<std::pair<CalendarDate, const char*>> cases = {
        {kMonday, "Пн"},       {{19, 3, 2024}, "Вт"}, {{1, 7, 1992}, "Ср"}, {{29, 2, 2024}, "Чт"},
        {{1, 1, 1970}, "Чт"},  {kSaturday, "Сб"},     {kSunday, "Вс"},      {{1, 1, 2027}, "Пт"},
        {{31, 12, 1969}, "Ср"}, {{1, 1, 1}, "Пн"},
    };
    // Going through WeekdayName fixes the name of each day, not the number that Weekday returns
    // for it.
    for (const auto& [day, name] : cases) EXPECT_EQ(WeekdayName(Weekday(day)), name) << DateText(day);
    std::string months;
    // Months count from 1, and the space added after each name is why the expected text ends in
    // one.
    for (int m = 1; m <= 12; ++m) months += std::string(MonthName(m)) + " ";
    EXPECT_EQ(months, "Январь Февраль Март Апрель Май Июнь Июль Август Сентябрь Октябрь Ноябрь Декабрь ");
    // Numbers just outside the range give empty text: 0 and 13 around the months, 7 for weekdays.
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(WeekdayName(7), "");
}

TEST(RateDay, JoinsTheAddressesQuery) {
    struct Case {
        const char* address;
        CalendarDate day;
        const char* asked;
    };
    // The separator depends on how the query stands: "?" when there is none, "&" after existing
    // parameters, nothing when the address already ends its query in "?" or "&". The parameter
    // goes before "#", because a fragment is not sent to the server, and a "?" after "#" does not
    // count as a query. 02/01/2027 for 2 January shows the day first, with zeros kept and slashes
    // unescaped.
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
    // The day asked comes first and the day the rate was set for second; swapping the arguments
    // would still compile, as both are CalendarDate.
    EXPECT_EQ(RateDescription(kSunday, kSaturday), "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)");
    EXPECT_EQ(RateDescription({1, 1, 2025}, {31, 12, 2024}), "Курс ЦБ РФ на 01.01.2025 (установлен на 31.12.2024)");
}

TEST(RateDay, AnAnswerDatedAfterTheDayAskedIsRefused) {
    struct Case {
        CalendarDate asked, set;
        Failure failure;
    };
    // An earlier date is accepted however old, a later one refused even by a day. The rows need
    // year, then month, then day compared: 30.12.1999 has a larger day and month than 17.03.2024
    // but is earlier, while 01.01.2025 has smaller ones than 31.12.2024 but is later.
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
    // The message has no closing full stop; the request tests expect the box's text with one added
    // by components::WithFullStop.
    EXPECT_EQ(FailureMessage(Failure::kLaterDay),
              "Курс ЦБ РФ не получен: банк еще не установил курс на этот день, "
              "в ответе сервера курс на более поздний день");
}

}  // namespace
}  // namespace official_rate
