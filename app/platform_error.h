#pragma once
// A failure of the window system underneath the program, such as a display
// that cannot be opened.

#include "failures/exception.h"

namespace app {

using failures::Exception;

FAILURE_KIND(EPlatformError, Exception);

// The system cannot give a part of the program that it needs, such as a
// thread, for want of memory.
FAILURE_KIND(EOutOfResources, Exception);

}  // namespace app
