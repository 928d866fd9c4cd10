#pragma once
// Where a window's frame goes on the usable area of a screen: where it
// asks to be when the whole frame lies there; otherwise moved the least
// that brings it inside. Along an edge where the frame is longer than the
// area, it starts where the area starts and is cut to the area's length.

#include <QRect>

namespace components {

// `frame` is the window with its frame, `area` the screen's available
// area; both in screen pixels.
QRect PlacedInside(const QRect& frame, const QRect& area);

}  // namespace components
