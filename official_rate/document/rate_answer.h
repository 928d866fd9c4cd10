#pragma once
// The plain steps of a request for the rate, the same on every platform:
// the address asked for a day, and what the exchange's end gives the rate
// field, the rate with its description or the failure box's text. The
// window's glue (Qt's on Debian, Win32's on Windows) does the rest.

#include <string>
#include <string_view>

#include "failures/exception.h"
#include "official_rate/day/rate_day.h"
#include "official_rate/network/rate_fetcher.h"
#include "official_rate/rules/address_policy.h"

namespace official_rate {

using failures::Exception;

// The failure kind of a request that gave no rate: its box says why.
FAILURE_KIND(EOfficialRateError, Exception);

// The address a request for `day` asks: the one RUBLEMER_RATE_URL names
// (`environmentValue`, nullptr when unset) or the bank's, with the day's
// query (AddressForDay).
RequestAddress AddressOfDay(const char* environmentValue, const CalendarDate& day);

struct RateAnswer {
    // The failure box's text, "" when there is a rate.
    std::string failure;
    // The rate in the user's decimal separator, and the rate field's
    // tooltip and description (RateDescription).
    std::string rate, description;
};

// What the end of an exchange asked for `asked` gives: its failure, the
// document's (one that does not read, has no rate, or is dated after the
// day asked), or the rate written with `separator`.
RateAnswer ReadRateAnswer(const FetchResult& result, const CalendarDate& asked, std::string_view separator);

}  // namespace official_rate
