#pragma once
// The two measures of the screen that the layout scaling at load uses.

#include <functional>

#include "components/controls/window_font.h"

namespace components {

struct TScreenMetrics {
    // S: the screen's logical pixels per inch, measured vertically.
    int PixelsPerInch = 96;
    // T: the height of the text "0" in a font on the screen.
    std::function<int(const TWindowFont&)> TextHeight;

    // The primary screen, measured by the platform.
    static TScreenMetrics Current();
};

}  // namespace components
