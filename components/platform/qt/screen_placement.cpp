/*
 * Applies the layer's placement rule to Qt rectangles, converting both on the way in and the
 * result on the way out.
 */
#include "components/platform/qt/screen_placement.h"

#include "components/controls/frame_placement.h"

namespace components {

QRect PlacedInside(const QRect& frame, const QRect& area) {
    // An empty area leaves the frame where it is.
    if (area.isEmpty()) return frame;
    const platform::Rect placed =
        PlacedInside(platform::Rect{frame.x(), frame.y(), frame.width(), frame.height()},
                     platform::Rect{area.x(), area.y(), area.width(), area.height()});
    return QRect(placed.Left, placed.Top, placed.Width, placed.Height);
}

}  // namespace components
