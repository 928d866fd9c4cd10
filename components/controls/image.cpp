/*
 * Reads a stored picture record into the control's picture and paints it over the control's whole
 * frame, whatever part is asked for.
 */
#include "components/controls/image.h"

#include "components/application/failure_boundary.h"

namespace components {

TImage::TImage(TForm* form) : TControl(form, platform::ControlKind::Image) {}

void TImage::SetPictureData(const BinaryValue& record) { ReadPictureData(picture_, record.Bytes); }

void TImage::Paint(platform::Canvas& canvas, platform::Rect) {
    const platform::Rect bounds = BoundsRect();
    // Starts at 0, 0 since the picture is placed within the control, not the client area.
    const platform::Rect frame{0, 0, bounds.Width, bounds.Height};
    // A failure while painting is shown right after the paint.
    const PaintInProgress painting;
    Guarded([&] { PaintPicture(canvas, frame, picture_, stretch_, proportional_, center_); });
}

}  // namespace components
