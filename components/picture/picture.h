#pragma once
// The picture holder of an image control, the stored picture record and
// the placement and drawing of a picture inside its control's frame.

#include <memory>
#include <span>

#include "components/platform/platform.h"

namespace components {

class TGraphic;  // a picture kind (see components/graphic.h)

// Owns at most one picture; neither copied nor moved.
class TPicture {
public:
    TPicture();
    ~TPicture();

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // The picture's size in pixels; 0 x 0 without a picture.
    int Width() const;
    int Height() const;

private:
    std::unique_ptr<TGraphic> graphic_;
};

// Reads a stored picture record: a byte n, n bytes of class name, then the
// picture kind's own data. An unknown or empty class name leaves the holder
// without a picture and reports nothing.
void ReadPictureData(TPicture& picture, std::span<const unsigned char> block);

// Where a w x h picture goes in a cw x ch frame (right and bottom exclusive).
// A proportional fit computes in the 80-bit extended format
// (conversion::Extended, 64-bit significand) on every processor and cuts
// toward zero; centring halves the spare room, rounding toward zero.
struct DrawRect {
    int Left, Top, Right, Bottom;
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};
DrawRect PictureDrawRect(int w, int h, int cw, int ch, bool stretch, bool proportional, bool center);

// Draws the picture into frame, decoding it first if it has not been yet,
// clipped to frame. Nothing is drawn around the picture, so the control's
// background shows there. A failure of the decoding leaves this call.
void PaintPicture(platform::Canvas& canvas, const platform::Rect& frame, TPicture& picture, bool stretch,
                  bool proportional, bool center);

}  // namespace components
