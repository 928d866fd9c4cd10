/*
 * Allocates the pixel rows of a bitmap and keeps a QImage laid over them for painting. A change of
 * format, size or palette ends in UpdateImage, because the QImage holds the row pointer, the
 * dimensions and the colour table and would otherwise describe the previous state. Pixels written
 * later through ScanLine need no such call, since the image shares that memory.
 */
#include "components/picture/bitmap.h"

#include <QPainter>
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
    UpdateImage();
}

bool TBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) return false;
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 pixels of 24 bits
    // take 15 bytes, so 18 becomes 16.
    const std::size_t bytesPerRow = (static_cast<std::size_t>(width) * BytesPerPixel(pixelFormat_) + 3) & ~std::size_t{3};
    // Dividing the limit avoids a product that could overflow, and the test of height keeps zero
    // out of the divisor.
    if (height > 0 && bytesPerRow > MaxRowBytes / static_cast<std::size_t>(height)) return false;
    rows_.reset(new unsigned char[bytesPerRow * static_cast<std::size_t>(height)]);
    width_ = width;
    height_ = height;
    bytesPerRow_ = bytesPerRow;
    const std::size_t used = static_cast<std::size_t>(width) * BytesPerPixel(pixelFormat_);
    if (used < bytesPerRow)
        for (int row = 0; row < height; ++row) std::memset(ScanLine(row) + used, 0, bytesPerRow - used);
    UpdateImage();
    return true;
}

void TBitmap::ClearRowsFrom(int firstRow) {
    // Also returns for a bitmap of height 0, which has no rows to clear.
    if (firstRow >= height_) return;
    std::memset(ScanLine(firstRow), 0, static_cast<std::size_t>(height_ - firstRow) * bytesPerRow_);
}

void TBitmap::SetPalette(std::span<const QRgb> colours) {
    palette_ = QList<QRgb>(colours.begin(), colours.end());
    UpdateImage();
}

void TBitmap::UpdateImage() {
    if (width_ == 0 || height_ == 0) {
        image_ = QImage();
        return;
    }
    const bool indexed = pixelFormat_ == TPixelFormat::pf8bit;
    image_ = QImage(rows_.get(), width_, height_, static_cast<qsizetype>(bytesPerRow_),
                    indexed ? QImage::Format_Indexed8 : QImage::Format_BGR888);
    if (indexed) {
        // Indices beyond the palette draw black, as they do on a palette device.
        QList<QRgb> table = palette_;
        table.resize(256, qRgb(0, 0, 0));
        image_.setColorTable(table);
    }
}

void TBitmap::Draw(QPainter& painter, const QRect& rect) {
    if (image_.isNull() || rect.isEmpty()) return;
    // No SmoothPixmapTransform: the reduction keeps whole source pixels.
    painter.drawImage(rect, image_, image_.rect());
}

}  // namespace components
