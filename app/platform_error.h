#pragma once
// A failure of the window system underneath the program, such as a display
// that cannot be opened.

#include "failures/exception.h"

namespace app {

using failures::Exception;

FAILURE_KIND(EPlatformError, Exception);

}  // namespace app
