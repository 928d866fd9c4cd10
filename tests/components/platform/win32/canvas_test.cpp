// Pictures drawn by the Win32 backend: stretched taking whole source
// pixels (COLORONCOLOR on every screen of more than 8 bits per pixel),
// clipped, 24-bit and 8-bit with a palette.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"

namespace components::platform::win32 {
namespace {

// A 24-bit bitmap to draw on, read back pixel by pixel (0xRRGGBB).
class Target {
public:
    // The negative height makes row 0 the top one, and 32 bits per pixel leave no padding between
    // rows, so pixel (x, y) is simply bits_[y * width_ + x].
    Target(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        // A fill that no source picture here contains, so a pixel that drawing left alone can be
        // told from a drawn one. Rows24's blue is a multiple of 32, and 0x56 is 86.
        for (int i = 0; i < width * height; ++i) bits_[i] = 0x123456;
    }
    ~Target() {
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    HDC Dc() const { return dc_; }
    std::uint32_t At(int x, int y) const {
        // GDI may batch its drawing; without the flush, reading the bits directly could see them
        // as they were before it. The mask drops the unused top byte, which holds no colour.
        GdiFlush();
        return bits_[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    std::uint32_t* bits_ = nullptr;
};

// An 8 x 4 picture of 32 colours, none an average of others.
std::vector<unsigned char> Rows24() {
    std::vector<unsigned char> rows(24 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Rows are 24 bytes, 8 pixels of 3, already a multiple of 4. Pixel (2, 1) starts at
            // byte 30 and gets blue 64, green 65 and red 239, which Source24 reads back as
            // 0xEF4140.
            unsigned char* p = &rows[static_cast<std::size_t>(y * 24 + x * 3)];
            p[0] = static_cast<unsigned char>(x * 32);       // blue
            p[1] = static_cast<unsigned char>(y * 64 + 1);   // green
            p[2] = static_cast<unsigned char>(255 - x * 8);  // red
        }
    return rows;
}

std::uint32_t Source24(const std::vector<unsigned char>& rows, int x, int y) {
    const unsigned char* p = &rows[static_cast<std::size_t>(y * 24 + x * 3)];
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

TEST(CanvasPixels, AReductionTakesWholeSourcePixels) {
    ASSERT_GT(Backend().ScreenBitsPerPixel(), 8) << "the test screen has more than 8 bits per pixel";
    const std::vector<unsigned char> rows = Rows24();
    const PixelView view{PixelView::Format::Bgr24, 8, 4, 24, rows.data(), {}};
    std::set<std::uint32_t> source;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) source.insert(Source24(rows, x, y));
    Target target(10, 10);
    Canvas canvas{target.Dc(), {1, 1}};
    // The canvas origin {1, 1} is added to the bounds {1, 1, 3, 2}, so the 8 x 4 picture shrinks
    // to columns 2 to 4 and rows 2 to 3 of the target. A blended pixel would give a colour missing
    // from the source set.
    CanvasPixels(canvas, view, {1, 1, 3, 2}, {0, 0, 10, 10});
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 5; ++x) EXPECT_TRUE(source.count(target.At(x, y))) << x << "," << y << ": averaged";
    // Outside the target (and its canvas origin) nothing is drawn.
    EXPECT_EQ(target.At(0, 0), 0x123456u);
    // The first column to the right of the picture, then the first row beneath it: an error of one
    // pixel in origin or size shows here.
    EXPECT_EQ(target.At(5, 2), 0x123456u);
    EXPECT_EQ(target.At(2, 4), 0x123456u);
}

TEST(CanvasPixels, AtFullSizeEveryPixelIsTheSourcesAndTheClipHolds) {
    const std::vector<unsigned char> rows = Rows24();
    const PixelView view{PixelView::Format::Bgr24, 8, 4, 24, rows.data(), {}};
    Target target(8, 4);
    Canvas canvas{target.Dc(), {0, 0}};
    // The clip is 6 wide and the picture 8, so columns 6 and 7 must keep the fill.
    CanvasPixels(canvas, view, {0, 0, 8, 4}, {0, 0, 6, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(target.At(x, y), Source24(rows, x, y)) << x << "," << y;
    EXPECT_EQ(target.At(6, 0), 0x123456u);
    EXPECT_EQ(target.At(7, 3), 0x123456u);
}

TEST(CanvasPixels, AnIndexedPictureDrawsItsPaletteAndBlackBeyondIt) {
    // 4 x 1, each row padded to 4 bytes; index 3 lies beyond the palette.
    const unsigned char rows[4] = {0, 1, 2, 3};
    // Entries are 0xAARRGGBB. There are three of them for four indices, so the last pixel must
    // come out black.
    const std::uint32_t palette[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const PixelView view{PixelView::Format::Indexed8, 4, 1, 4, rows, palette};
    Target target(4, 1);
    Canvas canvas{target.Dc(), {0, 0}};
    CanvasPixels(canvas, view, {0, 0, 4, 1}, {0, 0, 4, 1});
    EXPECT_EQ(target.At(0, 0), 0xFF0000u);
    EXPECT_EQ(target.At(1, 0), 0x00FF00u);
    EXPECT_EQ(target.At(2, 0), 0x0000FFu);
    EXPECT_EQ(target.At(3, 0), 0x000000u);
}

}  // namespace
}  // namespace components::platform::win32
