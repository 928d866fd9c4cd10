#pragma once
// The JPEG picture kind (`TJPEGImage`): holds the compressed bytes of a
// stored picture with the facts of its header, and decodes them into a
// bitmap once, when it is first drawn.

#include <memory>
#include <span>
#include <vector>

#include "components/picture/bitmap.h"
#include "components/picture/graphic.h"
#include "failures/exception.h"

struct jpeg_decompress_struct;

namespace ui {

// A fatal error of the JPEG library: "JPEG error #%d" with the library's
// message code.
class EJPEG : public failures::Exception {
public:
    FAILURE_KIND_NAME(EJPEG)
    explicit EJPEG(int code);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

// What JPEG pictures decode to: 24-bit colour, or 8 bits with a palette of
// at most 236 colours for screens of 8 bits per pixel or fewer.
enum class TJPEGPixelFormat { jf24Bit, jf8Bit };

// Sets the decode options of a JPEG picture on a decompressor whose header
// has been read: full scale, floating-point inverse DCT, block smoothing,
// and 24-bit rows in the bitmap's byte order or 8 bits quantised to 236
// colours with Floyd-Steinberg dithering.
void ApplyDecodeOptions(jpeg_decompress_struct& info, TJPEGPixelFormat format);

// The format that JPEG pictures created from now on take.
void SetJpegDefaultPixelFormat(TJPEGPixelFormat format);
TJPEGPixelFormat JpegDefaultPixelFormat();

class TJPEGImage : public components::TGraphic {
public:
    TJPEGImage();

    // Creates a JPEG picture from the kind's part of a stored picture record.
    static std::unique_ptr<components::TGraphic> Read(components::PictureDataReader& reader);

    // Reads a signed 32-bit count and that many bytes of JPEG stream, then
    // the stream's header. A count that is negative or larger than the rest
    // of the record fails with EReadError "Stream read error"; a header that
    // the library refuses fails with EJPEG.
    void ReadJpegData(components::PictureDataReader& reader);

    // The decoded bitmap's size once it exists, else the header's.
    int Width() const override;
    int Height() const override;
    bool Grayscale() const { return grayscale_; }
    bool ProgressiveEncoding() const { return progressive_; }
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    std::span<const unsigned char> Data() const { return data_; }

    // Decodes at the first call and keeps the bitmap; later calls return it
    // as it is. The bitmap is stored before decoding starts, so a failed
    // decoding leaves what was decoded and is never repeated. A picture too
    // large for a bitmap (TBitmap::MaxRowBytes) fails with the library's
    // image-too-big code.
    components::TBitmap& DecodeJpeg();
    // Null until the first DecodeJpeg.
    const components::TBitmap* Bitmap() const { return bitmap_.get(); }

    void Draw(components::platform::Canvas& canvas, const components::platform::Rect& rect,
              const components::platform::Rect& clip) override;

private:
    void DecodeInto(components::TBitmap& bitmap) const;

    TJPEGPixelFormat pixelFormat_;
    std::vector<unsigned char> data_;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    bool progressive_ = false;
    std::unique_ptr<components::TBitmap> bitmap_;
};

}  // namespace ui
