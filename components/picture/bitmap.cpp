/*
 * Keeps a bitmap's pixel rows in one block and lends them to the platform for drawing. The format
 * is chosen before the size, since changing it discards the rows, and pixels are written after
 * both. The view borrows the rows and palette, so it holds only until either is replaced.
 */
#include "components/picture/bitmap.h"

#include <cstring>

namespace components {

namespace {

std::size_t BytesPerPixel(TPixelFormat format) { return format == TPixelFormat::pf8bit ? 1 : 3; }

}  // namespace

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == pixelFormat_) return;
    pixelFormat_ = format;
    width_ = height_ = 0;
    bytesPerRow_ = 0;
    rows_.reset();
}

bool TBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) return false;
    // Rounds up to a multiple of 4: 5 pixels of 24 bits take 15 bytes, and (15 + 3) & ~3 gives 16.
    const std::size_t bytesPerRow = (static_cast<std::size_t>(width) * BytesPerPixel(pixelFormat_) + 3) & ~std::size_t{3};
    // Dividing the limit avoids a product that could overflow; the height test keeps zero out of
    // the divisor.
    if (height > 0 && bytesPerRow > MaxRowBytes / static_cast<std::size_t>(height)) return false;
    // Allocated before any field changes, so a throwing new leaves the old bitmap whole.
    rows_.reset(new unsigned char[bytesPerRow * static_cast<std::size_t>(height)]);
    width_ = width;
    height_ = height;
    bytesPerRow_ = bytesPerRow;
    const std::size_t used = static_cast<std::size_t>(width) * BytesPerPixel(pixelFormat_);
    if (used < bytesPerRow)
        for (int row = 0; row < height; ++row) std::memset(ScanLine(row) + used, 0, bytesPerRow - used);
    return true;
}

void TBitmap::ClearRowsFrom(int firstRow) {
    if (firstRow >= height_) return;
    // Rows lie back to back, so one fill reaches the end.
    std::memset(ScanLine(firstRow), 0, static_cast<std::size_t>(height_ - firstRow) * bytesPerRow_);
}

void TBitmap::SetPalette(std::span<const std::uint32_t> colours) {
    palette_.assign(colours.begin(), colours.end());
    drawnPalette_ = palette_;
    // An 8-bit index reaches 255 at most, so 256 entries cover every pixel value; a longer palette
    // is cut.
    drawnPalette_.resize(256, 0xFF000000u);
}

platform::PixelView TBitmap::Pixels() const {
    platform::PixelView view;
    if (width_ == 0 || height_ == 0) return view;
    const bool indexed = pixelFormat_ == TPixelFormat::pf8bit;
    view.PixelFormat = indexed ? platform::PixelView::Format::Indexed8 : platform::PixelView::Format::Bgr24;
    view.Width = width_;
    view.Height = height_;
    view.BytesPerRow = bytesPerRow_;
    view.Rows = rows_.get();
    if (indexed) {
        // Static because the returned view still points at it.
        static const std::vector<std::uint32_t> kBlack(256, 0xFF000000u);
        view.Palette = drawnPalette_.empty() ? std::span<const std::uint32_t>(kBlack) : drawnPalette_;
    }
    return view;
}

void TBitmap::Draw(platform::Canvas& canvas, const platform::Rect& rect, const platform::Rect& clip) {
    if (width_ == 0 || height_ == 0 || rect.Width <= 0 || rect.Height <= 0) return;
    // The reduction keeps whole source pixels.
    platform::Backend().CanvasPixels(canvas, Pixels(), rect, clip);
}

}  // namespace components
