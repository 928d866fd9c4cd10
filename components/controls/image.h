#pragma once
// TImage: the picture control. It owns a picture holder, filled from the
// definition's "Picture.Data" record, and draws the picture into its frame
// (Center, Proportional, Stretch). It has no window colour of its own: what
// the picture leaves free shows the window behind it.

#include "components/controls/control.h"
#include "components/definition/property_value.h"
#include "components/picture/picture.h"

namespace components {

class TImage : public TControl {
public:
    explicit TImage(TForm* form = nullptr);

    TPicture& Picture() { return picture_; }
    bool Center() const { return center_; }
    bool Proportional() const { return proportional_; }
    bool Stretch() const { return stretch_; }

    void SetCenter(bool center) { center_ = center; }
    void SetProportional(bool proportional) { proportional_ = proportional; }
    void SetStretch(bool stretch) { stretch_ = stretch; }
    // Picture.Data: the stored picture record (see ReadPictureData).
    void SetPictureData(const BinaryValue& record);

protected:
    // A failure of drawing (a picture that cannot be decoded) is never
    // reported from inside the paint: it is reported right after it.
    void Paint(platform::Canvas& canvas, platform::Rect clip) override;

private:
    TPicture picture_;
    bool center_ = false;
    bool proportional_ = false;
    bool stretch_ = false;
};

}  // namespace components
