#include "components/picture/picture.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "components/picture/graphic.h"
#include "components/picture/picture_registry.h"
#include "conversion/extended.h"

namespace components {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }

int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void ReadPictureData(TPicture& picture, std::span<const unsigned char> block) {
    PictureDataReader reader(block);
    const auto nameBytes = reader.ReadBytes(reader.ReadByte());
    const std::string className(nameBytes.begin(), nameBytes.end());
    const GraphicReader read = FindGraphicReader(className);
    picture.SetGraphic(read ? read(reader) : nullptr);
}

namespace {

using conversion::Extended;

// length / aspect and length * aspect, rounded at 64 bits and cut toward zero.
int Over(int length, const Extended& aspect) {
    return static_cast<int>(conversion::TruncateToInteger(Extended(length) / aspect));
}
int Times(int length, const Extended& aspect) {
    return static_cast<int>(conversion::TruncateToInteger(Extended(length) * aspect));
}

// w / h (both above 0) rounded once to the nearest double, ties to even,
// worked out from the integers: the same double on every processor, also
// where doubles are computed in the x87 unit's wider registers (i386), whose
// quotient would be rounded twice, to 64 bits and then to 53.
double RoundedQuotient(int w, int h) {
    const auto divisor = static_cast<std::uint64_t>(h);
    std::uint64_t quotient = static_cast<std::uint64_t>(w) / divisor;
    std::uint64_t remainder = static_cast<std::uint64_t>(w) % divisor;
    int exponent = 0;
    // Long division until the quotient has the 53 bits of a double and one
    // more to round with; what remains tells whether anything lies beyond.
    while (quotient < (std::uint64_t{1} << 53)) {
        remainder <<= 1;
        const bool bit = remainder >= divisor;
        if (bit) remainder -= divisor;
        quotient = (quotient << 1) | (bit ? 1 : 0);
        --exponent;
    }
    const bool half = (quotient & 1) != 0;
    quotient >>= 1;
    ++exponent;
    if (half && (remainder != 0 || (quotient & 1) != 0)) ++quotient;
    return std::ldexp(static_cast<double>(quotient), exponent);
}

// The proportional fit of a w x h picture (both above 0) into cw x ch. The
// ratio is a double's, widened to the extended format.
void FitProportionally(int w, int h, int cw, int ch, int& width, int& height) {
    const Extended aspect = RoundedQuotient(w, h);
    if (w > h) {
        width = cw;
        height = Over(cw, aspect);
        if (height > ch) {
            height = ch;
            width = Times(ch, aspect);
        }
    } else {
        height = ch;
        width = Times(ch, aspect);
        if (width > cw) {
            width = cw;
            height = Over(cw, aspect);
        }
    }
}

}  // namespace

DrawRect PictureDrawRect(int w, int h, int cw, int ch, bool stretch, bool proportional, bool center) {
    int width = w;
    int height = h;
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional && w > 0 && h > 0) {
            FitProportionally(w, h, cw, ch, width, height);
        } else {
            width = cw;
            height = ch;
        }
    }
    DrawRect rect{0, 0, width, height};
    if (center) {
        const int dx = (cw - width) / 2;
        const int dy = (ch - height) / 2;
        rect = {dx, dy, dx + width, dy + height};
    }
    return rect;
}

void PaintPicture(platform::Canvas& canvas, const platform::Rect& frame, TPicture& picture, bool stretch,
                  bool proportional, bool center) {
    const DrawRect r =
        PictureDrawRect(picture.Width(), picture.Height(), frame.Width, frame.Height, stretch, proportional, center);
    TGraphic* graphic = picture.Graphic();
    if (!graphic) return;
    graphic->Draw(canvas, {frame.Left + r.Left, frame.Top + r.Top, r.Right - r.Left, r.Bottom - r.Top}, frame);
}

}  // namespace components
