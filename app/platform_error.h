#pragma once
// A failure of the window system underneath the program, such as a display
// that cannot be opened.

#include "conversion/exceptions.h"

namespace app {

using conversion::Exception;

CONVERSION_DECLARE_EXCEPTION(EPlatformError, Exception);

}  // namespace app
