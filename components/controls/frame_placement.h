#pragma once
// Where a window's frame goes on the usable area of a screen: where it
// asks to be when the whole frame lies there; otherwise moved the least
// that brings it inside. Along an edge where the frame is longer than the
// area, it starts where the area starts and is cut to the area's length.
//   frame (10, 10) 200 x 100 in (0, 0) 800 x 600  ->  (10, 10) 200 x 100
//   frame (700, 10) 200 x 100 in (0, 0) 800 x 600 ->  (600, 10) 200 x 100
//   frame (-50, 10) 900 x 100 in (0, 0) 800 x 600 ->  (0, 10) 800 x 100

#include <algorithm>

#include "components/platform/platform.h"

namespace components {

namespace frame_placement {

struct Span {
    int start;
    int length;
};

inline Span PlacedInside(Span frame, Span area) {
    if (frame.length >= area.length) return {area.start, area.length};
    // The frame ends at start + length; the area has room up to its own end.
    const int latest = area.start + area.length - frame.length;
    return {std::clamp(frame.start, area.start, latest), frame.length};
}

}  // namespace frame_placement

// `frame` is the window with its frame, `area` the screen's available
// area; both in screen pixels. An empty area leaves the frame as it is.
inline platform::Rect PlacedInside(platform::Rect frame, platform::Rect area) {
    using frame_placement::Span;
    if (area.Width <= 0 || area.Height <= 0) return frame;
    const Span x = frame_placement::PlacedInside(Span{frame.Left, frame.Width}, Span{area.Left, area.Width});
    const Span y = frame_placement::PlacedInside(Span{frame.Top, frame.Height}, Span{area.Top, area.Height});
    return {x.start, y.start, x.length, y.length};
}

}  // namespace components
