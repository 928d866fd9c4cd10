#pragma once
// Qt does not carry C++ exceptions through its event loop. Every place where
// Qt calls into our code (event handlers, message handling of our windows
// and controls) runs that code through Guarded(), which hands any failure
// that escapes it to the application's failure report and returns normally.

#include <utility>

namespace components {

// Reports the exception currently being handled. Must be called from inside
// a catch block. Never throws.
void ReportCurrentFailure() noexcept;

template <class F>
void Guarded(F&& fn) noexcept {
    try {
        std::forward<F>(fn)();
    } catch (...) {
        ReportCurrentFailure();
    }
}

}  // namespace components
