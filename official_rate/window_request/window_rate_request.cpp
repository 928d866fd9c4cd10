/*
 * Carries one request at a time from the user's choice to the rate field. Request starts the
 * fetcher and returns; the answer comes back through Arrived, is held in answer_ while the window
 * is blocked, and then passes through End to Apply, which writes the field or throws the failure.
 * Edits reported meanwhile decide whether End drops the answer. Callbacks that may outlive the
 * object hold a weak reference to alive_ and test it before touching any member.
 */
#include "official_rate/window_request/window_rate_request.h"

#include <cstdlib>

#include "components/application/failure_boundary.h"
#include "components/controls/edit.h"
#include "components/platform/platform.h"
#include "official_rate/document/rate_answer.h"

namespace official_rate {

using components::platform::Backend;

WindowRateRequest::WindowRateRequest(components::TEdit& field, components::platform::Window* window,
                                     RateRequestParts parts)
    : field_(field), window_(window), parts_(std::move(parts)) {
    if (!parts_.addressVariable) parts_.addressVariable = [] { return std::getenv("RUBLEMER_RATE_URL"); };
    std::weak_ptr<bool> alive = alive_;
    // The raw self pointer is used only after the alive check, so a step called after destruction
    // does nothing.
    const auto guarded = [alive](void (WindowRateRequest::*step)(), WindowRateRequest* self) {
        return [alive, step, self] {
            if (alive.expired()) return;
            components::Guarded([&] { (self->*step)(); });
        };
    };
    // The pointer's type picks the overload of Request that takes no day.
    void (WindowRateRequest::*today)() = &WindowRateRequest::Request;
    field_.AddMenuEntry("Курс ЦБ РФ на &сегодня", "F5", guarded(today, this));
    // The dialog opens from the event loop, once the menu has gone.
    field_.AddMenuEntry("Курс ЦБ РФ на &дату…", "", [alive, ask = guarded(&WindowRateRequest::AskForDay, this)] {
        if (!alive.expired()) Backend().LoopPost(ask);
    });
    if (window) Backend().WindowAddKey(window, components::platform::Key::F5, guarded(today, this));
    field_.SetOnEdited([this] { UserEdited(); });
}

WindowRateRequest::~WindowRateRequest() {
    if (waiting_) Backend().TimerStop(waiting_);
    *alive_ = false;
    alive_.reset();
    // The handler captures a bare this with no alive check, so it must be removed before the
    // object goes.
    field_.SetOnEdited({});
}

void WindowRateRequest::Request() { Request(parts_.today()); }

void WindowRateRequest::Request(const CalendarDate& day) {
    if (running_) return;
    if (!fetcher_) fetcher_ = parts_.makeFetcher();
    if (!fetcher_) return;
    SetRunning(true);
    // Only edits made during this request count against its answer.
    editedSinceRequest_ = false;
    // Kept because Apply needs the day long after this call has returned.
    asked_ = day;
    std::weak_ptr<bool> alive = alive_;
    fetcher_->Start(AddressOfDay(parts_.addressVariable(), day), kDeadlineMilliseconds,
                    [alive, this](FetchResult result) {
                        if (!alive.expired()) Arrived(std::move(result));
                    });
}

void WindowRateRequest::AskForDay() {
    if (running_ || !parts_.askDay) return;
    if (const std::optional<CalendarDate> day = parts_.askDay(parts_.today)) Request(*day);
}

void WindowRateRequest::SetRunning(bool running) {
    running_ = running;
    Backend().EditSetMenuEntriesEnabled(field_.Handle(), !running);
}

void WindowRateRequest::Arrived(FetchResult result) {
    answer_ = std::move(result);
    EndWhenUnblocked();
}

// While a box, a dialog or a menu is open the answer waits, looked at again
// every tenth of a second.
void WindowRateRequest::EndWhenUnblocked() {
    // With a box open for 250 ms after the answer arrives, the looks at about 100 and 200 ms find
    // it blocked and the one at about 300 ms delivers it.
    if (window_ && Backend().WindowIsBlocked(window_)) {
        if (!waiting_) {
            std::weak_ptr<bool> alive = alive_;
            // From the loop, not the tick: ending stops the timer.
            waiting_ = Backend().TimerStart(100, [alive, this] {
                Backend().LoopPost([alive, this] {
                    if (!alive.expired()) EndWhenUnblocked();
                });
            });
        }
        // Without a timer of the loop's the answer cannot wait.
        if (waiting_) return;
    }
    if (waiting_) {
        Backend().TimerStop(waiting_);
        waiting_ = nullptr;
    }
    // A look queued before the timer stopped may come after the answer was taken.
    if (!answer_) return;
    const FetchResult result = std::move(*answer_);
    answer_.reset();
    End(result);
}

void WindowRateRequest::End(const FetchResult& result) {
    // Comes first so that a dropped or failed answer also enables the entries again.
    SetRunning(false);
    if (editedSinceRequest_) return;
    components::Guarded([&] { Apply(result); });
}

void WindowRateRequest::Apply(const FetchResult& result) {
    const std::string separator = parts_.separator ? parts_.separator() : std::string(".");
    const RateAnswer answer = ReadRateAnswer(result, asked_, separator);
    // Thrown before SetText, so the field keeps its text.
    if (!answer.failure.empty()) throw EOfficialRateError(answer.failure);
    field_.SetText(answer.rate);
    Describe(answer.description);
    described_ = true;
}

void WindowRateRequest::Describe(const std::string& description) {
    Backend().ControlSetHint(field_.Handle(), description);
    Backend().ControlSetDescription(field_.Handle(), description);
}

void WindowRateRequest::UserEdited() {
    if (running_) editedSinceRequest_ = true;
    // Only the first edit after a delivered rate clears the description.
    if (!described_) return;
    described_ = false;
    Describe({});
}

}  // namespace official_rate
