#pragma once
// How a failure reaches the user once the event loop runs. Qt does not carry
// C++ exceptions through its own code, so a failure is handed to the
// failure report (failure_report.h) at the place where Qt called our code,
// and always in the same way:
//
// - Our code that Qt calls and that may fail runs through Guarded(): a
//   control's event handler (TButton's OnClick), work queued to the event
//   loop (the application's deferred start-up work), a callback of a
//   setting that changed (the regional settings) and a paint that draws a
//   picture, decoding it the first time (TImage). Guarded reports the
//   failure and returns normally, so Qt goes on as if nothing happened.
//   Inside a paint the report shows its box right after the paint instead
//   (PaintInProgress), since a modal box must not run its loop in a paint.
// - The platform's application object is the last net, for a failure that
//   escapes an event function without Guarded (on Debian the Qt backend's
//   QtApplication::notify, components/platform/qt/qt_window.h). The component layer's own event
//   functions only move the focus, lay out and draw, so that is at most a
//   lack of memory; it is reported in the same way.
//
// Nothing else catches a failure for the report. Before the event loop
// runs, a failure ends the start-up with a report of its own
// (app/startup_failure.h).

#include <utility>

#include "components/application/failure_report.h"

namespace components {

template <class F>
void Guarded(F&& fn) noexcept {
    try {
        std::forward<F>(fn)();
    } catch (...) {
        ReportCurrentFailure();
    }
}

}  // namespace components
