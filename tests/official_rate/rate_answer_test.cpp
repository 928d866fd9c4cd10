// What the end of an exchange gives the rate field, the same on every
// platform: the rate in the user's separator with the day's description,
// or the one failure box's text.

#include "official_rate/document/rate_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/official_rate/daily_documents.h"

namespace official_rate {
namespace {

using namespace official_rate_test;

// "rate | description", or "box: text".
std::string Outcome(const RateAnswer& answer) {
    // A failure text decides the form by itself: when it is set, the rate and description are left
    // out of the comparison.
    if (!answer.failure.empty()) return "box: " + answer.failure;
    return answer.rate + " | " + answer.description;
}

TEST(RateAnswer, TheRateWithTheDaysOrOneBox) {
    // The day asked for stays the 17th; the documents below are dated the day before, the same day
    // and the day after.
    const CalendarDate sunday{17, 3, 2024};
    const FetchResult saturdays{Failure::kNone, 0, DailyDocument({Pound(), Dollar(), Tenge()}, "16.03.2024")};
    // With the unit rate switched off, the rate expected is the value as given, 92,2610.
    TestEntry valueAlone = Dollar("92,2610", "");
    valueAlone.withUnitRate = false;
    const FetchResult sundays{Failure::kNone, 0, DailyDocument({valueAlone}, "17.03.2024")};
    const FetchResult mondays{Failure::kNone, 0, DailyDocument({Dollar()}, "18.03.2024")};
    // The expected text comes from FailureMessage itself, so a row checks which failure, status
    // and detail are reported, not the wording.
    const auto box = [](Failure failure, int status = 0, std::string detail = {}) {
        return "box: " + FailureMessage(failure, status, detail);
    };
    struct Case {
        FetchResult result;
        const char* separator;
        std::string outcome;
    };
    // A document dated the 16th answers for the 17th, and the description then names both days;
    // one dated the 17th names a single day, and one dated the 18th is refused.
    const std::vector<Case> cases = {
        {saturdays, ",", "78,2 | Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)"},
        {saturdays, ".", "78.2 | Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)"},
        {sundays, ",", "92,2610 | Курс ЦБ РФ на 17.03.2024"},
        // The bank had not set the day's rate yet.
        {mondays, ",", box(Failure::kLaterDay)},
        {{Failure::kNone, 0, "<html>not the bank's</html>"}, ",", box(Failure::kNotXml)},
        {{Failure::kNone, 0, DailyDocument({Pound(), Tenge()}, "16.03.2024")}, ",", box(Failure::kNoUsdEntry)},
        {{Failure::kHttpStatus, 503, {}}, ",", box(Failure::kHttpStatus, 503)},
        {{Failure::kDeadline, 0, {}}, ",", box(Failure::kDeadline)},
        {{Failure::kProxy, 0, {}, "https_proxy"}, ",", box(Failure::kProxy, 0, "https_proxy")},
    };
    for (const Case& c : cases) EXPECT_EQ(Outcome(ReadRateAnswer(c.result, sunday, c.separator)), c.outcome);
}

TEST(RateAnswer, TheAddressAsksTheDay) {
    // A null override gives the bank's own address, with day and month padded to two digits: 3
    // becomes 03.
    EXPECT_EQ(AddressOfDay(nullptr, {17, 3, 2024}).address,
              "https://www.cbr.ru/scripts/XML_daily.asp?date_req=17/03/2024");
    // The blanks around the override are dropped, and since it already has a query, the day is
    // joined with & after m=1.
    const RequestAddress mirror = AddressOfDay(" https://localhost:8443/daily?m=1 ", {1, 7, 1992});
    EXPECT_EQ(mirror.address, "https://localhost:8443/daily?m=1&date_req=01/07/1992");
    EXPECT_TRUE(mirror.fromEnvironment);
}

}  // namespace
}  // namespace official_rate
