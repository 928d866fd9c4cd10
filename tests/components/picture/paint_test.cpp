// Painting a picture into its control's frame: whole source pixels, no
// averaging, clipped to the frame, the window colour left around it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "components/picture/bitmap.h"
#include "components/picture/picture.h"
#include "components/platform/qt/qt_backend.h"

namespace {

using components::TBitmap;
using components::TPicture;
using components::TPixelFormat;

// Paints bitmaps through PaintPicture onto a QImage that stands in for the window and reads the
// pixels back. LabelledBitmap writes each pixel's own coordinates into its colour, so a test can
// tell from a painted pixel which source pixel it came from. WindowArea gives the background, and
// a pixel still in that colour was not painted. The painting tests end their QPainter in an inner
// block before they look at the image. The last test paints nothing and covers the sizes a bitmap
// accepts.
const QRgb kWindow = qRgb(192, 220, 192);

// A 24-bit bitmap whose every pixel says where it came from: red is x, green
// is y, and blue a check value that averaging would break.
unsigned char Check(int x, int y) { return static_cast<unsigned char>(x * 7 + y * 13 + 5); }

// Red and green hold a coordinate in one byte, so width and height must stay at or below 256 for
// the labels to be unique. Averaging shows in blue: columns 10 and 11 of row 0 have check values
// 75 and 82, whose mean 78 fits neither.
std::unique_ptr<TBitmap> LabelledBitmap(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_TRUE(bitmap->SetSize(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = bitmap->ScanLine(y) + 3 * x;
            // A 24-bit pixel is stored blue, green, red, the reverse of the order in qRgb.
            p[0] = Check(x, y);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(x);
        }
    return bitmap;
}

QImage WindowArea(int width, int height) {
    QImage area(width, height, QImage::Format_RGB32);
    area.fill(kWindow);
    return area;
}

// Fitting the width gives a height of 113 * 150 / 200 = 84.75, cut to 84, and the 5 rows left over
// put 2 above and 3 below.
TEST(PaintTest, ReductionTakesWholeSourcePixelsAndLeavesTheWindowColourAround) {
    TPicture picture;
    picture.SetGraphic(LabelledBitmap(200, 150));
    QImage area = WindowArea(113, 89);
    {
        QPainter painter(&area);
        components::platform::Canvas canvas{painter};
        components::PaintPicture(canvas, components::platform::qt::FromQRect(area.rect()), picture, false, true, true);
    }
    // 200 x 150 goes into (0, 2, 113, 86).
    int previousY = -1;
    for (int y = 0; y < 89; ++y) {
        // The bottom edge 86 is exclusive, so rows 0, 1 and 86 to 88 keep the window colour.
        if (y < 2 || y >= 86) {
            for (int x = 0; x < 113; ++x) ASSERT_EQ(area.pixel(x, y), kWindow) << x << "," << y;
            continue;
        }
        // The first column names the source row, and the rest of the row must then agree with it.
        const int sourceY = qGreen(area.pixel(0, y));
        EXPECT_GT(sourceY, previousY) << "every row comes from a later source row";
        previousY = sourceY;
        // Starting at -1 lets source column 0 pass the strict comparison.
        int previousX = -1;
        for (int x = 0; x < 113; ++x) {
            const QRgb p = area.pixel(x, y);
            const int sourceX = qRed(p);
            ASSERT_EQ(qGreen(p), sourceY) << x << "," << y;
            ASSERT_EQ(qBlue(p), Check(sourceX, sourceY)) << "averaged pixel at " << x << "," << y;
            ASSERT_GT(sourceX, previousX) << x << "," << y;
            previousX = sourceX;
        }
    }
}

TEST(PaintTest, DrawingIsClippedToTheFrame) {
    // Without Proportional a larger picture keeps its size, centred over
    // the frame; nothing may land outside the frame.
    TPicture picture;
    // Centring puts the picture's left edge (40 - 120) / 2 = -40 and its top (30 - 100) / 2 = -35
    // from the frame's corner, so source columns 40 to 79 and rows 35 to 64 are visible.
    picture.SetGraphic(LabelledBitmap(120, 100));
    QImage area = WindowArea(80, 70);
    const QRect frame(10, 12, 40, 30);
    {
        QPainter painter(&area);
        components::platform::Canvas canvas{painter};
        components::PaintPicture(canvas, components::platform::qt::FromQRect(frame), picture, false, false, true);
    }
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = area.pixel(x, y);
            if (!frame.contains(x, y)) {
                ASSERT_EQ(p, kWindow) << x << "," << y;
                continue;
            }
            // The picture's centre lies over the frame's: x - 10 + 40 = source x.
            ASSERT_EQ(qRed(p), x - 10 + 40) << x << "," << y;
            ASSERT_EQ(qGreen(p), y - 12 + 35) << x << "," << y;
        }
}

TEST(PaintTest, EightBitBitmapDrawsItsPalette) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf8bit);
    ASSERT_TRUE(bitmap->SetSize(2, 1));
    const QRgb palette[] = {qRgb(1, 2, 3), qRgb(250, 100, 7)};
    bitmap->SetPalette(palette);
    // The indices run against the palette's order, so painting the entries in sequence would fail.
    bitmap->ScanLine(0)[0] = 1;
    bitmap->ScanLine(0)[1] = 0;
    TPicture picture;
    picture.SetGraphic(std::move(bitmap));
    QImage area = WindowArea(4, 3);
    {
        QPainter painter(&area);
        components::platform::Canvas canvas{painter};
        components::PaintPicture(canvas, components::platform::qt::FromQRect(area.rect()), picture, false, true, true);
    }
    // A 2 x 1 picture in a 4 x 3 frame sits at (1, 1).
    EXPECT_EQ(area.pixel(1, 1), palette[1]);
    EXPECT_EQ(area.pixel(2, 1), palette[0]);
    EXPECT_EQ(area.pixel(0, 1), kWindow);
    EXPECT_EQ(area.pixel(1, 0), kWindow);
}

TEST(PaintTest, NoPictureDrawsNothing) {
    TPicture picture;
    QImage area = WindowArea(10, 10);
    {
        QPainter painter(&area);
        components::platform::Canvas canvas{painter};
        components::PaintPicture(canvas, components::platform::qt::FromQRect(area.rect()), picture, true, true, true);
    }
    EXPECT_EQ(area, WindowArea(10, 10));
}

TEST(BitmapTest, RefusesSizesItCannotHold) {
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.SetSize(3, 2));
    EXPECT_EQ(bitmap.BytesPerRow(), 12u) << "rows are padded to 4 bytes";
    EXPECT_FALSE(bitmap.SetSize(-1, 5));
    // 65500 * 65500 is about 4.29 thousand million pixels, beyond a signed 32-bit count. A refused
    // size leaves the earlier 3 x 2 in place.
    EXPECT_FALSE(bitmap.SetSize(65500, 65500));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
}

}  // namespace
