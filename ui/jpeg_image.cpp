/*
 * Reads a stored JPEG picture in two stages: loading keeps the compressed bytes and takes size,
 * grayscale and progressive flags from the header, and the first draw decodes those bytes into a
 * bitmap that later draws reuse. Each stage runs its own short-lived decompressor over the kept
 * bytes. The pixel format is fixed at construction from a file-wide default, so the default has to
 * be set before pictures are created.
 */
#include "ui/jpeg_image.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <string>

#include <jerror.h>

#include "components/definition/exceptions.h"
#include "ui/jpeg_decompressor.h"

namespace ui {

using components::TBitmap;
using components::TPixelFormat;

EJPEG::EJPEG(int code) : failures::Exception("JPEG error #" + std::to_string(code)), code_(code) {}

namespace {

TJPEGPixelFormat defaultPixelFormat = TJPEGPixelFormat::jf24Bit;

}  // namespace

// Must run between ReadHeader, which resets these fields to the library's defaults, and
// StartDecompress, which acts on them.
void ApplyDecodeOptions(jpeg_decompress_struct& info, TJPEGPixelFormat format) {
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_FLOAT;
    info.do_block_smoothing = TRUE;
    info.do_fancy_upsampling = TRUE;
    info.buffered_image = FALSE;
    if (format == TJPEGPixelFormat::jf8Bit) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
        info.dither_mode = JDITHER_FS;
        info.two_pass_quantize = TRUE;
    } else {
        info.out_color_space = JCS_EXT_BGR;  // rows go straight into the bitmap
    }
}

namespace {

// The palette from the library's colour map, one entry per colour.
void SetPaletteFromColourMap(TBitmap& bitmap, const jpeg_decompress_struct& info) {
    std::vector<std::uint32_t> palette(static_cast<std::size_t>(std::max(0, info.actual_number_of_colors)));
    for (int i = 0; i < info.actual_number_of_colors; ++i) {
        const std::uint32_t r = info.colormap[0][i];
        const bool colour = info.out_color_components >= 3;
        // A grayscale colour map has only component 0, so its value serves for all three channels.
        const std::uint32_t g = colour ? info.colormap[1][i] : r, b = colour ? info.colormap[2][i] : r;
        // Opaque alpha on top, then red, green and blue: r 0x12, g 0x34, b 0x56 give 0xFF123456.
        palette[static_cast<std::size_t>(i)] = 0xFF000000u | r << 16 | g << 8 | b;
    }
    bitmap.SetPalette(palette);
}

}  // namespace

void SetJpegDefaultPixelFormat(TJPEGPixelFormat format) { defaultPixelFormat = format; }

TJPEGPixelFormat JpegDefaultPixelFormat() { return defaultPixelFormat; }

TJPEGImage::TJPEGImage() : pixelFormat_(defaultPixelFormat) {}

std::unique_ptr<components::TGraphic> TJPEGImage::Read(components::PictureDataReader& reader) {
    auto image = std::make_unique<TJPEGImage>();
    image->ReadJpegData(reader);
    return image;
}

void TJPEGImage::ReadJpegData(components::PictureDataReader& reader) {
    const std::int32_t count = reader.ReadInt32();
    // Checked before the cast below, which would turn -1 into an enormous size.
    if (count < 0) throw components::EReadError("Stream read error");
    const auto bytes = reader.ReadBytes(static_cast<std::size_t>(count));
    data_.assign(bytes.begin(), bytes.end());
    // A count of zero is accepted here: the picture keeps size 0 by 0, and no decompressor is
    // created, as that would fail on empty input.
    if (data_.empty()) return;
    JpegDecompressor decompressor(data_);
    decompressor.ReadHeader();
    const jpeg_decompress_struct& info = decompressor.Info();
    width_ = static_cast<int>(info.image_width);
    height_ = static_cast<int>(info.image_height);
    grayscale_ = info.jpeg_color_space == JCS_GRAYSCALE;
    progressive_ = decompressor.HasMultipleScans();
}

int TJPEGImage::Width() const { return bitmap_ ? bitmap_->Width() : width_; }

int TJPEGImage::Height() const { return bitmap_ ? bitmap_->Height() : height_; }

TBitmap& TJPEGImage::DecodeJpeg() {
    if (!bitmap_) {
        bitmap_ = std::make_unique<TBitmap>();
        DecodeInto(*bitmap_);
    }
    return *bitmap_;
}

void TJPEGImage::DecodeInto(TBitmap& bitmap) const {
    JpegDecompressor decompressor(data_);
    jpeg_decompress_struct& info = decompressor.Info();
    decompressor.ReadHeader();
    ApplyDecodeOptions(info, pixelFormat_);
    bitmap.SetPixelFormat(pixelFormat_ == TJPEGPixelFormat::jf8Bit ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
    decompressor.StartDecompress();
    if (!bitmap.SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height)))
        throw EJPEG(JERR_IMAGE_TOO_BIG);
    // The colour map exists only once StartDecompress has run, since two-pass quantising chooses
    // the colours from the whole image first.
    if (info.quantize_colors) SetPaletteFromColourMap(bitmap, info);
    try {
        decompressor.ReadScanlines(bitmap.ScanLine(0), bitmap.BytesPerRow());
    } catch (const EJPEG&) {
        // output_scanline counts the rows finished, so it is also the index of the first missing
        // one: a failure after 40 of 100 rows clears rows 40 to 99.
        bitmap.ClearRowsFrom(static_cast<int>(info.output_scanline));  // rows not decoded show black
        throw;
    }
    // Outside the try block, because by now each row is decoded and a failure here must not clear
    // any.
    decompressor.FinishDecompress();
}

void TJPEGImage::Draw(components::platform::Canvas& canvas, const components::platform::Rect& rect,
                      const components::platform::Rect& clip) {
    DecodeJpeg().Draw(canvas, rect, clip);
}

}  // namespace ui
