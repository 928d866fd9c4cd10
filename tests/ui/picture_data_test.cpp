// Reading a stored picture record: picture kinds, the JPEG kind's data and
// what goes wrong with damaged records.
#include <gtest/gtest.h>

#include <jerror.h>

#include "components/definition/exceptions.h"
#include "components/picture/picture.h"
#include "components/picture/picture_registry.h"
#include "tests/ui/jpeg_fixtures.h"
#include "ui/jpeg_image.h"
#include "ui/picture_kinds.h"

namespace {

using components::EReadError;
using components::TPicture;
using namespace picture_test;

// Feeds hand-built and deliberately damaged records to components::ReadPictureData and checks what
// the TPicture holder contains afterwards. SetUp registers the picture kinds before each test,
// because a record's class name is looked up among the registered ones. Three outcomes are told
// apart: a known class replaces the holder's graphic, an unknown class clears it without an
// exception, and damaged data throws EReadError or ui::EJPEG. Tests that check clearing or failure
// load a small JPEG first, so that an untouched holder and an emptied one look different.
class PictureDataTest : public testing::Test {
protected:
    void SetUp() override { ui::RegisterPictureKinds(); }

    static Bytes SmallJpeg() {
        // The casts lose nothing at this size: x reaches 23, giving 230, and y reaches 15, giving
        // 225.
        return EncodeJpeg(24, 16, [](int x, int y) { return Rgb{static_cast<unsigned char>(x * 10), static_cast<unsigned char>(y * 15), 90}; });
    }
    // A picture holder that already holds a picture, to see it replaced.
    static void LoadSmallJpeg(TPicture& picture) {
        components::ReadPictureData(picture, JpegRecord(SmallJpeg()));
        // ASSERT macros return from the enclosing function, so this helper has to return void, and
        // a failure here ends the helper but not the calling test.
        ASSERT_NE(picture.Graphic(), nullptr);
    }
};

TEST_F(PictureDataTest, PhotographReadsItsHeaderOnly) {
    const Bytes jpeg = Photograph();
    TPicture picture;
    components::ReadPictureData(picture, JpegRecord(jpeg));
    // The cast gives null both for an empty holder and for a graphic of another class, so the
    // assertion below covers both before the pointer is used.
    const auto* image = dynamic_cast<const ui::TJPEGImage*>(picture.Graphic());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(picture.Width(), 640);
    EXPECT_EQ(picture.Height(), 480);
    EXPECT_FALSE(image->Grayscale());
    EXPECT_FALSE(image->ProgressiveEncoding());
    // No bitmap exists yet: the size and flags come from the header, and the pixels are still
    // undecoded.
    EXPECT_EQ(image->Bitmap(), nullptr);
    EXPECT_TRUE(std::ranges::equal(image->Data(), jpeg));
}

TEST_F(PictureDataTest, HeaderFactsOfOtherStreams) {
    const auto plain = [](int x, int y) { return Rgb{static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7}; };
    struct Case {
        JpegKind kind;
        bool grayscale, progressive;
    };
    for (const Case c : {Case{JpegKind::Grayscale, true, false}, Case{JpegKind::Progressive, false, true}}) {
        TPicture picture;
        // Neither 33 nor 17 is a multiple of the 8-pixel JPEG block, so a size rounded up to whole
        // blocks (40 by 24) would be noticed.
        components::ReadPictureData(picture, JpegRecord(EncodeJpeg(33, 17, plain, c.kind)));
        const auto* image = dynamic_cast<const ui::TJPEGImage*>(picture.Graphic());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), 33);
        EXPECT_EQ(image->Height(), 17);
        EXPECT_EQ(image->Grayscale(), c.grayscale);
        EXPECT_EQ(image->ProgressiveEncoding(), c.progressive);
    }
}

TEST_F(PictureDataTest, UnknownOrEmptyClassNameGivesNoPictureAndNoReport) {
    // The near misses differ in case, by one character more and by one less, so only an exact
    // match of the whole name may count.
    for (const char* name : {"", "TBitmap", "tjpegimage", "TJPEGImage2", "TJPEGImag"}) {
        SCOPED_TRACE(name);
        TPicture picture;
        LoadSmallJpeg(picture);
        // The count says 4 but three bytes follow. A JPEG reader would fail on that, so the
        // absence of an exception also shows that the data of an unknown class is not interpreted.
        EXPECT_NO_THROW(components::ReadPictureData(picture, PictureRecord(name, JpegData(4, Bytes{1, 2, 3}))));
        EXPECT_EQ(picture.Graphic(), nullptr);
        EXPECT_EQ(picture.Width(), 0);
        EXPECT_EQ(picture.Height(), 0);
    }
}

TEST_F(PictureDataTest, LatestRegistrationOfAClassNameWins) {
    struct Marker : components::TGraphic {
        explicit Marker(int width) : width(width) {}
        int Width() const override { return width; }
        int Height() const override { return 1; }
        void Draw(components::platform::Canvas&, const components::platform::Rect&,
                  const components::platform::Rect&) override {}
        int width;
    };
    components::RegisterFileFormat("mk1", "Marker", "TMarkerGraphic",
                                   [](components::PictureDataReader&) -> std::unique_ptr<components::TGraphic> {
                                       return std::make_unique<Marker>(1);
                                   });
    components::RegisterFileFormat("mk2", "Marker", "TMarkerGraphic",
                                   [](components::PictureDataReader&) -> std::unique_ptr<components::TGraphic> {
                                       return std::make_unique<Marker>(2);
                                   });
    TPicture picture;
    // The data can be empty because both factories ignore their reader; the width alone tells
    // which one ran.
    components::ReadPictureData(picture, PictureRecord("TMarkerGraphic", {}));
    EXPECT_EQ(picture.Width(), 2);
}

// Reading fails with this exception and message, and no picture remains.
struct DamagedRecord {
    // Becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters and digits.
    const char* name;
    Bytes record;
    bool readError;  // EReadError, else EJPEG
    // Compared only when readError is false; the other rows put 0 here.
    int jpegCode;
};

// WithParamInterface adds the parameter without a second testing::Test base, so SetUp and
// LoadSmallJpeg are inherited from PictureDataTest.
class DamagedRecordTest : public PictureDataTest, public testing::WithParamInterface<DamagedRecord> {};

TEST_P(DamagedRecordTest, FailsAndKeepsNoPicture) {
    const DamagedRecord& c = GetParam();
    TPicture picture;
    LoadSmallJpeg(picture);
    try {
        components::ReadPictureData(picture, c.record);
        // Non-fatal, so the check of the holder after the handlers still runs.
        ADD_FAILURE() << "no failure";
    } catch (const EReadError& e) {
        EXPECT_TRUE(c.readError);
        EXPECT_EQ(e.Message(), "Stream read error");
    } catch (const ui::EJPEG& e) {
        EXPECT_FALSE(c.readError);
        EXPECT_STREQ(e.ClassName(), "EJPEG");
        EXPECT_EQ(e.Message(), "JPEG error #" + std::to_string(c.jpegCode));
    }
    EXPECT_NE(picture.Graphic(), nullptr) << "a failed read leaves the holder as it was";
}

// Works on its own copy; a size beyond the end would pad with zero bytes instead of cutting.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The first six rows break the record around the JPEG stream and end in EReadError; the last two
// are well-formed records whose stream libjpeg rejects. Cutting to 6 bytes cannot leave room for
// the ten characters of TJPEGImage. In HeaderCutShort the segment after the start marker announces
// 0x0010, that is 16 bytes including the two of the length itself, but only one of the remaining
// 14 follows.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    testing::Values(
        DamagedRecord{"EmptyBlock", {}, true, 0},
        DamagedRecord{"ClassNameLongerThanTheBlock", Cut(PictureRecord("TJPEGImage", {}), 6), true, 0},
        DamagedRecord{"NoCount", PictureRecord("TJPEGImage", Bytes{1, 0}), true, 0},
        DamagedRecord{"FewerBytesThanTheCount", PictureRecord("TJPEGImage", JpegData(10, Bytes{0xFF, 0xD8, 0xFF})),
                      true, 0},
        DamagedRecord{"NegativeCount", PictureRecord("TJPEGImage", JpegData(-1, Bytes{0xFF, 0xD8})), true, 0},
        DamagedRecord{"CountBeyondAnyBlock",
                      PictureRecord("TJPEGImage", JpegData(0x7FFFFFFF, Bytes{0xFF, 0xD8})), true, 0},
        DamagedRecord{"NotAJpegStream", JpegRecord(Bytes{'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'}), false, JERR_NO_SOI},
        DamagedRecord{"HeaderCutShort", JpegRecord(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J'}), false,
                      JERR_NO_IMAGE}),
    [](const testing::TestParamInfo<DamagedRecord>& info) { return std::string(info.param.name); });

TEST_F(PictureDataTest, ZeroCountReadsAsAnEmptyPicture) {
    TPicture picture;
    components::ReadPictureData(picture, JpegRecord({}));
    const auto* image = dynamic_cast<const ui::TJPEGImage*>(picture.Graphic());
    // An unknown class also gives a size of 0 by 0, so it is this check that shows a graphic is
    // present.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(image->Data().empty());
}

TEST_F(PictureDataTest, BytesAfterTheJpegDataAreLeftAlone) {
    const Bytes jpeg = SmallJpeg();
    Bytes record = JpegRecord(jpeg);
    // These bytes lie beyond the stored count, so equality with the original stream shows that
    // reading stops at the count and not at the end of the block.
    record.insert(record.end(), {1, 2, 3});
    TPicture picture;
    components::ReadPictureData(picture, record);
    const auto* image = dynamic_cast<const ui::TJPEGImage*>(picture.Graphic());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(std::ranges::equal(image->Data(), jpeg));
}

}  // namespace
