#pragma once
// Where a window's frame goes on the usable area of a screen, in Qt's
// rectangles: the rule of components/controls/frame_placement.h.

#include <QRect>

namespace components {

// `frame` is the window with its frame, `area` the screen's available
// area; both in screen pixels.
QRect PlacedInside(const QRect& frame, const QRect& area);

}  // namespace components
