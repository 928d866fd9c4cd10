// The window operations that on Windows need no window message: its name,
// its creation (made with the handle) and the control holding its focus.

#include <windows.h>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"

namespace components::platform::win32 {

// Windows has no object names for its own tools: the definition's name
// stays the layer's.
void WindowSetName(Window*, std::string_view) {}

// WindowNew creates the window at once.
void WindowRealize(Window*) {}

Control* WindowFocusedControl(const Window* w) {
    const HWND focus = GetFocus();
    for (Control* c : w->Controls)
        if (c->Handle == focus) return c;
    return nullptr;
}

}  // namespace components::platform::win32
