#include "components/platform/qt/screen_placement.h"

#include <algorithm>

namespace components {
namespace {

struct Span {
    int start;
    int length;
};

Span PlacedInside(Span frame, Span area) {
    if (frame.length >= area.length) return {area.start, area.length};
    // The frame ends at start + length; the area has room up to its own end.
    const int latest = area.start + area.length - frame.length;
    return {std::clamp(frame.start, area.start, latest), frame.length};
}

}  // namespace

QRect PlacedInside(const QRect& frame, const QRect& area) {
    if (area.isEmpty()) return frame;
    const Span x = PlacedInside({frame.x(), frame.width()}, {area.x(), area.width()});
    const Span y = PlacedInside({frame.y(), frame.height()}, {area.y(), area.height()});
    return QRect(x.start, y.start, x.length, y.length);
}

}  // namespace components
