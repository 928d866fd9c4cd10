#pragma once
// The network half of a request for today's rate: one exchange with the
// bank's server (or the one RUBLEMER_RATE_URL names) that gives the body
// of its answer or the reason there is none.
//
// It lives in a module of its own, loaded when the user first asks for the
// rate (network_module_loader.h), so that the network library is not loaded at
// start-up. This header is the whole of what the program and the module
// share: an abstract class and the name of the function that makes one.

#include <cstddef>
#include <functional>
#include <string>

#include "official_rate/rules/address_policy.h"
#include "official_rate/rules/exchange_limits.h"
#include "official_rate/rules/failure.h"

namespace official_rate {

struct FetchResult {
    Failure failure = Failure::kNone;
    // The status of an answer other than 200, for kHttpStatus.
    int httpStatus = 0;
    // The body of the answer, when there is no failure.
    std::string body;
    // What the failure's message names besides (FailureMessage).
    std::string detail = {};
};

class RateFetcher {
public:
    virtual ~RateFetcher() = default;

    // Starts one exchange with `address`. `done` runs once, from the event
    // loop and never from inside Start, with the body of a 200 answer or
    // the failure. The exchange ends within `deadlineMilliseconds`. Not
    // called while an exchange runs. Destroying the fetcher ends the
    // exchange at once, without calling `done`.
    virtual void Start(const RequestAddress& address, int deadlineMilliseconds,
                       std::function<void(FetchResult)> done) = 0;
};

}  // namespace official_rate

// The module's one exported function: a new fetcher, owned by the caller.
#define OFFICIAL_RATE_MAKE_FETCHER "official_rate_make_fetcher"
using OfficialRateMakeFetcher = official_rate::RateFetcher* (*)();
