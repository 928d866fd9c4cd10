/*
 * Builds the address for a day's request and turns a finished exchange into display text.
 * ReadRateAnswer checks the exchange, then the document, then the day; the first failure yields
 * its message with the rate and description left empty.
 */
#include "official_rate/document/rate_answer.h"

#include "official_rate/document/daily_document.h"

namespace official_rate {

RequestAddress AddressOfDay(const char* environmentValue, const CalendarDate& day) {
    RequestAddress address = ChooseAddress(environmentValue);
    address.address = AddressForDay(address.address, day);
    return address;
}

RateAnswer ReadRateAnswer(const FetchResult& result, const CalendarDate& asked, std::string_view separator) {
    if (result.failure != Failure::kNone) return {FailureMessage(result.failure, result.httpStatus, result.detail), {}, {}};
    const DailyRate rate = ReadDailyRate(result.body);
    if (rate.failure != Failure::kNone) return {FailureMessage(rate.failure), {}, {}};
    if (const Failure failure = DayFailure(asked, rate.date); failure != Failure::kNone)
        return {FailureMessage(failure), {}, {}};
    // Only here is the comma replaced; until then the rate keeps the document's form.
    return {{}, WithSeparator(rate.rate, separator), RateDescription(asked, rate.date)};
}

}  // namespace official_rate
