#pragma once
// The user's request for the Bank of Russia's rate into the rate field, on
// the platform's table alone (components/platform/platform.h): the
// window's own F5 and two entries after the platform's own in the field's
// context menu, "Курс ЦБ РФ на сегодня" (F5 shown) and "Курс ЦБ РФ на
// дату…", which asks for the day first. Nothing is fetched otherwise.
//
// The exchange runs without blocking the window (the fetcher answers from
// the event loop); while it runs both entries are disabled and F5 asks
// nothing. Its answer puts the rate into the field in the user's decimal
// separator, with the hint and accessible description "Курс ЦБ РФ на <day
// asked>", followed by " (установлен на <day>)" when the document is dated
// by another day; a document dated after the day asked, and any other
// failure, is one failure box that says which (the failure report's, over
// the main window), and the field keeps its text. An answer is dropped
// without a box when the user has changed the field since the request; the
// day's hint and description go when the user changes the field. An answer
// waits while a box, a dialog or a popup menu is open over the window.
//
// What differs by platform comes in RateRequestParts: the fetcher (WinHTTP
// on Windows) and the dialog that asks for a day.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "official_rate/day/rate_day.h"
#include "official_rate/network/rate_fetcher.h"

namespace components {
class TEdit;
namespace platform {
struct Window;
struct Timer;
}
}  // namespace components

namespace official_rate {

struct RateRequestParts {
    // A new fetcher, made when the first request starts.
    std::function<std::unique_ptr<RateFetcher>()> makeFetcher;
    // Asks the user for a day, with the clock the dialog keeps its range by:
    // the day to ask for, or nothing when the user cancelled.
    std::function<std::optional<CalendarDate>(const std::function<CalendarDate()>& today)> askDay;
    // Today: the local calendar day, or a test's clock.
    std::function<CalendarDate()> today = Today;
    // The user's decimal separator the rate is written with.
    std::function<std::string()> separator;
    // RUBLEMER_RATE_URL as the request reads it (nullptr when unset).
    std::function<const char*()> addressVariable;
};

class WindowRateRequest {
public:
    // Adds F5 to `window` and the entries to `field`'s context menu.
    WindowRateRequest(components::TEdit& field, components::platform::Window* window, RateRequestParts parts);
    ~WindowRateRequest();
    WindowRateRequest(const WindowRateRequest&) = delete;
    WindowRateRequest& operator=(const WindowRateRequest&) = delete;

    // Starts a request for today's rate, or for `day`'s, unless one runs.
    void Request();
    void Request(const CalendarDate& day);
    bool Running() const { return running_; }

    // Asks for a day and, unless the user cancelled, for that day's rate.
    void AskForDay();

private:
    void Arrived(FetchResult result);
    void EndWhenUnblocked();
    void End(const FetchResult& result);
    void Apply(const FetchResult& result);
    void UserEdited();
    void SetRunning(bool running);
    void Describe(const std::string& description);

    components::TEdit& field_;
    components::platform::Window* window_;
    RateRequestParts parts_;
    std::unique_ptr<RateFetcher> fetcher_;
    CalendarDate asked_;
    std::optional<FetchResult> answer_;
    // Looks again while the answer waits.
    components::platform::Timer* waiting_ = nullptr;
    bool running_ = false;
    bool editedSinceRequest_ = false;
    bool described_ = false;
    // Cleared when the request goes, so that work still queued does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace official_rate
