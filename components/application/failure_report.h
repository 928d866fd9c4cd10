#pragma once
// The failure report: what the user sees of a failure that escapes an event
// handler or the message handling of a window (failure_boundary.h says how
// a failure gets here).

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "components/platform/platform.h"

namespace components {

// Shows the exception currently being handled in a failure box captioned
// with the application's title (on standard error without an application
// object, the layer's or, on Debian, Qt's, or when the platform cannot
// build the box, as when there is no memory left for it). Must be called from
// inside a catch block. Never throws.
void ReportCurrentFailure() noexcept;

// What the failure box takes from the application object, which tells it
// when it is created and whenever they change: the caption (its title) and
// its main window, which a box belongs to while it is shown (else the
// active window does, where the platform has one). Without an application
// object that told them, a box is captioned with the program's name.
void SetFailureBoxApplication(std::string_view caption, platform::Window* mainWindow);
void ForgetFailureBoxApplication();

// Shows `text` in a failure box captioned `caption()`, or hands it to
// `write` when the platform cannot build the box: without its application
// object, without the room to build it (on Debian Qt may crash on an
// allocation that fails while it lays out and paints), or for any other
// failure of the box. The caption is asked for only when the box is built.
// Never throws.
void ShowFailureBoxOrWrite(const std::string& text, std::string (*caption)(),
                           void (*write)(const std::string& text) noexcept) noexcept;

// A message shown in a failure box ends in a full stop: one is appended
// when the code point of its last character lies above that of the full
// stop (0x2E). An empty message stays empty.
std::string WithFullStop(std::string_view message);

// The text of the box for a failure, or nothing for the silent EAbort
// (and kinds derived from it).
std::optional<std::string> FailureBoxText(const std::exception_ptr& failure);

// Marks a paint event in progress. A modal box must not run its nested
// loop inside a paint, so a failure reported meanwhile is shown right
// after the paint, from the event loop.
class PaintInProgress {
public:
    PaintInProgress();
    ~PaintInProgress();
    PaintInProgress(const PaintInProgress&) = delete;
    PaintInProgress& operator=(const PaintInProgress&) = delete;

    static bool Active();
};

}  // namespace components
