#pragma once
// A device-independent bitmap (`TBitmap`), 24-bit or 8-bit with a palette.
// Row 0 is the top row. The bitmap owns its pixel rows, each padded to a
// multiple of 4 bytes, and the platform draws them in place.

#include <cstddef>
#include <cstdint>
#include <vector>
#include <memory>
#include <span>

#include "components/picture/graphic.h"

namespace components {

enum class TPixelFormat {
    pf8bit,   // one palette index per pixel
    pf24bit,  // 3 bytes per pixel: blue, green, red
};

class TBitmap : public TGraphic {
public:
    // The rows of a bitmap may take at most this many bytes.
    static constexpr std::size_t MaxRowBytes = std::size_t{512} << 20;

    TBitmap() = default;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // Changing the pixel format drops the rows.
    void SetPixelFormat(TPixelFormat format);
    // Allocates rows of the current format; their pixels are undefined
    // until written, the padding at their ends is zero. Sizes with a
    // negative side, or whose rows would exceed MaxRowBytes, are refused
    // with false and leave the bitmap as it was.
    bool SetSize(int width, int height);

    std::size_t BytesPerRow() const { return bytesPerRow_; }
    unsigned char* ScanLine(int row) { return rows_.get() + static_cast<std::size_t>(row) * bytesPerRow_; }
    const unsigned char* ScanLine(int row) const {
        return rows_.get() + static_cast<std::size_t>(row) * bytesPerRow_;
    }
    // Sets rows [firstRow, Height()) to zero.
    void ClearRowsFrom(int firstRow);

    // The palette of an 8-bit bitmap, 0xAARRGGBB. Indices beyond it draw
    // black, as they do on a palette device.
    void SetPalette(std::span<const std::uint32_t> colours);
    int PaletteSize() const { return static_cast<int>(palette_.size()); }

    // The rows as the platform draws them, without a copy; no rows for an
    // empty bitmap.
    platform::PixelView Pixels() const;

    void Draw(platform::Canvas& canvas, const platform::Rect& rect, const platform::Rect& clip) override;

private:

    TPixelFormat pixelFormat_ = TPixelFormat::pf24bit;
    int width_ = 0;
    int height_ = 0;
    std::size_t bytesPerRow_ = 0;
    std::unique_ptr<unsigned char[]> rows_;
    std::vector<std::uint32_t> palette_;
    // The palette as drawn: 256 entries, black beyond the palette.
    std::vector<std::uint32_t> drawnPalette_;
};

}  // namespace components
