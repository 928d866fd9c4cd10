#pragma once
// A failure of the window system underneath the program, such as a display
// that cannot be opened.

#include "conversion/exceptions.h"

namespace app {

class EPlatformError : public conversion::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EPlatformError"; }
};

}  // namespace app
