// Decoding JPEG pictures into bitmaps at their first paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <set>

#include <jerror.h>

#include "components/picture/picture.h"
#include "tests/ui/jpeg_fixtures.h"
#include "ui/jpeg_image.h"
#include "ui/picture_kinds.h"
#include "components/platform/qt/qt_backend.h"

namespace {

using components::TBitmap;
using components::TPicture;
using components::TPixelFormat;
using ui::TJPEGImage;
using ui::TJPEGPixelFormat;
using namespace picture_test;

// JPEG pictures created while this lives decode to the given format.
class DefaultPixelFormat {
public:
    // The old format is saved before the body replaces it, so guards can nest: destroyed in
    // reverse order, each puts back the format it found.
    explicit DefaultPixelFormat(TJPEGPixelFormat format) : saved_(ui::JpegDefaultPixelFormat()) {
        ui::SetJpegDefaultPixelFormat(format);
    }
    ~DefaultPixelFormat() { ui::SetJpegDefaultPixelFormat(saved_); }

private:
    TJPEGPixelFormat saved_;
};

class JpegDecodeTest : public testing::Test {
protected:
    void SetUp() override { ui::RegisterPictureKinds(); }

    // Reads the stream through a full stored record, as a loaded form would, and returns a
    // reference into picture_, which stays the owner. Nothing is decoded yet: the size comes from
    // the header, and errors in the image data wait for DecodeJpeg or Paint. A wrong kind throws,
    // because a gtest ASSERT cannot be used in a function that returns a value.
    TJPEGImage& Load(std::span<const unsigned char> jpeg) {
        components::ReadPictureData(picture_, JpegRecord(jpeg));
        auto* image = dynamic_cast<TJPEGImage*>(picture_.Graphic());
        if (!image) throw std::runtime_error("no JPEG picture");
        return *image;
    }
    // Paints the picture into a 113 x 89 frame of window colour.
    QImage Paint() {
        // The fill is what the tests recognise as "not drawn": a pixel still at 192, 220, 192 was
        // left alone by the picture. A decoding failure leaves through this function as an
        // exception, so no frame is returned then.
        QImage frame(113, 89, QImage::Format_RGB32);
        frame.fill(qRgb(192, 220, 192));
        QPainter painter(&frame);
        components::platform::Canvas canvas{painter};
        components::PaintPicture(canvas, components::platform::qt::FromQRect(frame.rect()), picture_, false, true, true);
        return frame;
    }

    TPicture picture_;
};

// JPEG is lossy, so decoded channels are compared within a tolerance instead of exactly.
bool Near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }

TEST_F(JpegDecodeTest, ColourRowsAreBlueGreenRedTopRowFirst) {
    // Top half red, bottom half blue.
    const Bytes jpeg = EncodeJpeg(16, 16, [](int, int y) { return y < 8 ? Rgb{200, 30, 40} : Rgb{20, 60, 210}; });
    const TBitmap& bitmap = Load(jpeg).DecodeJpeg();
    ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    ASSERT_EQ(bitmap.Width(), 16);
    ASSERT_EQ(bitmap.Height(), 16);
    // 16 pixels of 3 bytes make 48, already a multiple of four, so the row has no padding.
    EXPECT_EQ(bitmap.BytesPerRow(), 48u);
    // Byte 12 is the blue of pixel 4. Rows 1 and 14 lie well away from the colour edge between
    // rows 7 and 8, where compression blurs the two halves.
    const unsigned char* top = bitmap.ScanLine(1) + 3 * 4;
    const unsigned char* bottom = bitmap.ScanLine(14) + 3 * 4;
    EXPECT_TRUE(Near(top[0], 40, 6) && Near(top[1], 30, 6) && Near(top[2], 200, 6))
        << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
    EXPECT_TRUE(Near(bottom[0], 210, 6) && Near(bottom[1], 60, 6) && Near(bottom[2], 20, 6))
        << int(bottom[0]) << "," << int(bottom[1]) << "," << int(bottom[2]);
}

TEST_F(JpegDecodeTest, GrayscaleStreamDecodesToEqualChannels) {
    // The encoder takes only the green value for a grey stream, so 77 is the level to expect in
    // all three channels.
    const Bytes jpeg = EncodeJpeg(8, 8, [](int, int) { return Rgb{0, 77, 0}; }, JpegKind::Grayscale);
    const TBitmap& bitmap = Load(jpeg).DecodeJpeg();
    ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    // Byte 9 starts pixel 3. The level may be off by a little, but the three channels must agree
    // exactly.
    const unsigned char* p = bitmap.ScanLine(3) + 9;
    EXPECT_TRUE(Near(p[0], 77, 3) && p[0] == p[1] && p[1] == p[2]);
}

TEST_F(JpegDecodeTest, PhotographDecodesTo24BitRowsOnce) {
    TJPEGImage& image = Load(Photograph());
    const TBitmap& bitmap = image.DecodeJpeg();
    // The bitmap handed out is the one the image keeps. The same address after two paints, checked
    // below, shows that painting reuses it.
    EXPECT_EQ(image.Bitmap(), &bitmap);
    EXPECT_EQ(bitmap.Width(), 640);
    EXPECT_EQ(bitmap.Height(), 480);
    // 640 * 3 = 1920 bytes a row, times 480 rows, with no padding.
    EXPECT_EQ(bitmap.BytesPerRow() * bitmap.Height(), 921600u);
    EXPECT_EQ(components::platform::qt::ImageOf(bitmap.Pixels()).constBits(), bitmap.ScanLine(0)) << "Qt draws the rows in place";
    EXPECT_EQ(components::platform::qt::ImageOf(bitmap.Pixels()).format(), QImage::Format_BGR888);
    // copy() is needed for a deep copy: a plain QImage may share the pixels, and then a change
    // made by painting would show on both sides of the comparison.
    const QImage before = components::platform::qt::ImageOf(bitmap.Pixels()).copy();
    Paint();
    Paint();
    EXPECT_EQ(image.Bitmap(), &bitmap);
    EXPECT_EQ(components::platform::qt::ImageOf(bitmap.Pixels()), before);
}

// The rows the Debian and the Windows programs decode the photograph to
// are the same, bit for bit: both builds compare them with one digest.
TEST_F(JpegDecodeTest, PhotographPixelsAreTheSharedDigest) {
    std::ifstream file(RUBLEMER_PHOTOGRAPH_PIXELS);
    std::string expected;
    ASSERT_TRUE(std::getline(file, expected)) << RUBLEMER_PHOTOGRAPH_PIXELS;
    const TBitmap& bitmap = Load(Photograph()).DecodeJpeg();
    // 64-bit FNV-1a over the blue, green and red bytes, top row first. The hash depends on the
    // order, so swapped channels or flipped rows change it as much as a wrong pixel does.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (int row = 0; row < bitmap.Height(); ++row) {
        const unsigned char* pixels = bitmap.ScanLine(row);
        // Only the 3 * Width pixel bytes count, so any row padding could not affect the digest.
        for (int i = 0; i < 3 * bitmap.Width(); ++i) hash = (hash ^ pixels[i]) * 0x100000001b3u;
    }
    // Sixteen hex digits with leading zeros, and the terminating null.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(digest, expected);
}

TEST_F(JpegDecodeTest, PaletteScreenGives8BitsWithAtMost236Colours) {
    // The guard has to stand before Load, because a picture takes its format when it is created,
    // not when it is decoded.
    const DefaultPixelFormat eightBit(TJPEGPixelFormat::jf8Bit);
    const Bytes jpeg = Photograph();
    TJPEGImage& image = Load(jpeg);
    const TBitmap& bitmap = image.DecodeJpeg();
    ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(components::platform::qt::ImageOf(bitmap.Pixels()).format(), QImage::Format_Indexed8);
    ASSERT_EQ(bitmap.Width(), 640);
    EXPECT_EQ(bitmap.BytesPerRow(), 640u);
    EXPECT_GT(bitmap.PaletteSize(), 100);
    EXPECT_LE(bitmap.PaletteSize(), 236);
    std::set<int> used;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) used.insert(bitmap.ScanLine(y)[x]);
    // The set is ordered, so its last element is the highest index in use; it must still have a
    // palette entry.
    EXPECT_LT(*used.rbegin(), bitmap.PaletteSize());

    // The dithered picture stays close to the 24-bit one.
    const DefaultPixelFormat full(TJPEGPixelFormat::jf24Bit);
    TPicture reference;
    components::ReadPictureData(reference, JpegRecord(jpeg));
    const QImage colour =
        components::platform::qt::ImageOf(dynamic_cast<TJPEGImage&>(*reference.Graphic()).DecodeJpeg().Pixels());
    const QImage dithered = components::platform::qt::ImageOf(bitmap.Pixels());
    long long difference = 0;
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) {
            const QRgb a = colour.pixel(x, y), b = dithered.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // Every seventh row and column gives 69 * 92 = 6348 samples. The limit is on the mean of the
    // three channel differences added together, so about 13 per channel; single dithered pixels
    // may be further off.
    EXPECT_LT(difference / ((480 / 7 + 1) * (640 / 7 + 1)), 40);
}

TEST_F(JpegDecodeTest, PaletteScreenIsTakenWhenThePictureIsCreated) {
    TJPEGImage* image = nullptr;
    {
        const DefaultPixelFormat eightBit(TJPEGPixelFormat::jf8Bit);
        // The encoded bytes and the record are temporaries that end with this statement, while
        // picture_ keeps the image alive beyond the block.
        image = &Load(EncodeJpeg(8, 8, [](int x, int) { return Rgb{static_cast<unsigned char>(x * 30), 0, 0}; }));
    }
    EXPECT_EQ(image->PixelFormat(), TJPEGPixelFormat::jf8Bit);
    // The guard is gone and the default restored by now, so the 8 bits can only come from the
    // format kept in the image.
    EXPECT_EQ(image->DecodeJpeg().PixelFormat(), TPixelFormat::pf8bit);
}

TEST_F(JpegDecodeTest, ZeroCountFailsAtTheFirstPaintOnlyAndDrawsNothing) {
    // A count of zero with no bytes after it loads without complaint; the error comes only when
    // the first paint asks for pixels.
    components::ReadPictureData(picture_, JpegRecord({}));
    try {
        Paint();
        ADD_FAILURE() << "the first paint must fail";
    } catch (const ui::EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_INPUT_EMPTY);
        // The message carries the library's error number, not its text.
        EXPECT_EQ(e.Message(), "JPEG error #" + std::to_string(JERR_INPUT_EMPTY));
    }
    QImage blank(113, 89, QImage::Format_RGB32);
    blank.fill(qRgb(192, 220, 192));
    EXPECT_EQ(Paint(), blank) << "later paints draw nothing and do not decode again";
    EXPECT_EQ(picture_.Width(), 0);
}

TEST_F(JpegDecodeTest, StartFailureKeepsAnEmptyBitmapAndIsNotRepeated) {
    // The library cannot turn CMYK into blue-green-red rows.
    TJPEGImage& image = Load(EncodeJpeg(16, 8, [](int, int) { return Rgb{10, 20, 30}; }, JpegKind::Cmyk));
    // The header was read, so the size is known before any decoding.
    EXPECT_EQ(image.Width(), 16);
    try {
        Paint();
        ADD_FAILURE() << "the first paint must fail";
    } catch (const ui::EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_CONVERSION_NOTIMPL);
    }
    // The failed decode leaves an empty bitmap in place, and from then on the size is taken from
    // it instead of the header. That bitmap also keeps the next paint from trying again.
    EXPECT_EQ(image.Width(), 0) << "the size is the empty bitmap's now";
    EXPECT_NO_THROW(Paint());
}

TEST_F(JpegDecodeTest, PictureTooLargeToHoldFailsAtTheFirstPaint) {
    // Small streams whose frames claim 65500 x 65500 pixels: the bitmap
    // would not fit, and the library may not buffer a progressive image of
    // that size either: it would need a backing store, or where size_t has
    // 32 bits, more memory than it can count.
    struct Case {
        JpegKind kind;
        unsigned char frameMarker;
        int code;
    };
    const int unbuffered = sizeof(std::size_t) >= 8 ? JERR_NO_BACKING_STORE : JERR_OUT_OF_MEMORY;
    // The baseline stream fails on the bitmap, which would need 65500 * 65500 * 3 bytes, nearly 13
    // GB. A progressive one has to gather coefficients for the whole image first, so the library's
    // own memory limit shows instead.
    for (const Case c : {Case{JpegKind::Colour, 0xC0, JERR_IMAGE_TOO_BIG},
                         Case{JpegKind::Progressive, 0xC2, unbuffered}}) {
        Bytes jpeg = EncodeJpeg(16, 16, [](int, int) { return Rgb{1, 2, 3}; }, c.kind);
        const auto segments = Segments(jpeg);
        const auto sof = std::find_if(segments.begin(), segments.end(),
                                      [&](const Segment& s) { return s.marker == c.frameMarker; });
        ASSERT_NE(sof, segments.end());
        // In a frame header the height is at offset 5 and the width at 7, after marker, length and
        // precision. Both are big-endian: 65500 is 0xFFDC, stored as 255, 220.
        for (std::size_t at : {sof->offset + 5, sof->offset + 7}) {
            jpeg[at] = 65500 >> 8;
            jpeg[at + 1] = 65500 & 255;
        }
        TJPEGImage& image = Load(jpeg);
        EXPECT_EQ(image.Width(), 65500);
        try {
            Paint();
            ADD_FAILURE() << "the first paint must fail";
        } catch (const ui::EJPEG& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
        EXPECT_EQ(image.Width(), 0);
        EXPECT_NO_THROW(Paint());
    }
}

// The photograph cut in the middle of its image data.
Bytes CutPhotograph() {
    Bytes jpeg = Photograph();
    const auto segments = Segments(jpeg);
    const auto sos = std::find_if(segments.begin(), segments.end(), [](const Segment& s) { return s.marker == 0xDA; });
    // The SOS segment's length leaves out the entropy data, so its end is the first data byte.
    // Every header survives the cut: with data from 200 to 1000, the first 600 bytes remain.
    const std::size_t dataStart = sos->offset + sos->length;
    jpeg.resize(dataStart + (jpeg.size() - dataStart) / 2);
    return jpeg;
}

TEST_F(JpegDecodeTest, StreamThatEndsEarlyShowsWhatWasDecoded) {
    // Running out of data is only a warning to the library, so this paint succeeds where the
    // broken streams of the other tests throw.
    const Bytes full = Photograph();
    TPicture complete;
    components::ReadPictureData(complete, JpegRecord(full));
    const TBitmap& reference = dynamic_cast<TJPEGImage&>(*complete.Graphic()).DecodeJpeg();

    TJPEGImage& image = Load(CutPhotograph());
    EXPECT_NO_THROW(Paint());
    const TBitmap& bitmap = *image.Bitmap();
    ASSERT_EQ(bitmap.Width(), 640);
    ASSERT_EQ(bitmap.Height(), 480);
    // The top rows are the photograph's; the rows past the cut are not.
    EXPECT_TRUE(std::equal(bitmap.ScanLine(0), bitmap.ScanLine(0) + 100 * bitmap.BytesPerRow(), reference.ScanLine(0)));
    EXPECT_FALSE(std::equal(bitmap.ScanLine(470), bitmap.ScanLine(470) + bitmap.BytesPerRow(), reference.ScanLine(470)));
}

TEST_F(JpegDecodeTest, FailureAfterTheRowsKeepsTheBitmapAndIsNotRepeated) {
    // A second scan in a single-scan stream: the library gives up at its end.
    const Bytes full = Photograph();
    const auto segments = Segments(full);
    const auto sos = std::find_if(segments.begin(), segments.end(), [](const Segment& s) { return s.marker == 0xDA; });
    Bytes jpeg = CutPhotograph();
    // The stream is now half the image data, the scan header again, two data bytes and EOI. The
    // header ends the first scan early and the missing rows are filled in, so the decoder trips
    // over the second scan only after the last row. The bytes come from full, a separate vector,
    // so growing jpeg leaves the source iterators valid.
    jpeg.insert(jpeg.end(), full.begin() + sos->offset, full.begin() + sos->offset + sos->length);
    jpeg.insert(jpeg.end(), {0x00, 0x00, 0xFF, 0xD9});

    TJPEGImage& image = Load(jpeg);
    try {
        Paint();
        ADD_FAILURE() << "the first paint must fail";
    } catch (const ui::EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_EOI_EXPECTED);
    }
    ASSERT_NE(image.Bitmap(), nullptr);
    // Unlike a failure at the start, which drops the size to 0, this one keeps the full bitmap.
    EXPECT_EQ(image.Width(), 640);
    const QImage painted = Paint();
    // Scaled to 113 wide, the 640 x 480 picture is about 84 rows high and centred in 89, so two
    // rows stay free above it: row 10 is photograph, row 0 background.
    EXPECT_NE(painted.pixel(56, 10), qRgb(192, 220, 192)) << "later paints draw the kept bitmap";
    EXPECT_EQ(painted.pixel(56, 0), qRgb(192, 220, 192));
}

}  // namespace
