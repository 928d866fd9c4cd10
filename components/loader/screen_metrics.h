#pragma once
// The two measures of the screen that the layout scaling at load uses.

#include <QFont>
#include <functional>

namespace components {

struct TScreenMetrics {
    // S: the screen's logical pixels per inch, measured vertically.
    int PixelsPerInch = 96;
    // T: the height of the text "0" in a font on the screen.
    std::function<int(const QFont&)> TextHeight;

    // The primary screen, measured with Qt's font metrics.
    static TScreenMetrics Current();
};

}  // namespace components
