/*
 * Reads the window handles out of the backend's own objects, which need the internal header, for
 * the tests' window.
 */
#include "tests/components/platform/win32/backend_fixture.h"

#include "components/platform/win32/internal.h"

namespace components::platform::win32::testing {

HWND ProgramWindow::Handle() const { return window->Handle; }

HWND ProgramWindow::HandleOf(Index i) const { return controls[i]->Handle; }

}  // namespace components::platform::win32::testing
