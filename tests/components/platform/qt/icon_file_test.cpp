// Reading Windows icon files: the program's own icon, bitmaps of every
// depth read, and damaged files, which give no image and leave the
// application with the standard icon.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <cctype>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "components/platform/qt/application_icon.h"
#include "components/platform/qt/icon_file.h"
#include "components/application/resources.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads icon files with ReadIconFile and checks the images pixel by pixel. The files come from two
// sources: the program's own icon resource, whole or with one thing damaged, and small files that
// Write composes from a Synthetic description. The PutWord and PutDoubleWord helpers patch fields
// in both kinds. Damaged files also go through ApplicationIcon, which must then fall back to the
// standard icon. A missing resource gives empty bytes here, so the tests fail on their
// expectations.
Bytes ProgramIcon() {
    const auto icon = components::FindResource("MAINICON");
    return icon ? Bytes(icon->begin(), icon->end()) : Bytes{};
}

// Icon files are little-endian, so the low byte goes first. The vector must already reach past at
// + 1, since nothing is appended.
void PutWord(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}

void PutDoubleWord(Bytes& bytes, std::size_t at, std::uint32_t value) {
    PutWord(bytes, at, value & 0xFFFF);
    PutWord(bytes, at + 2, value >> 16);
}

// The directory entry's size and offset, and the fields of the bitmap header
// of the program's icon, which starts at byte 22.
constexpr std::size_t kEntrySize = 14, kEntryOffset = 18, kHeader = 22;

TEST(ProgramIcon, IsOne32By32ImageTransparentWhereTheMaskIsSet) {
    const Bytes file = ProgramIcon();
    const std::vector<QImage> images = components::ReadIconFile(file);
    ASSERT_EQ(images.size(), 1u);
    const QImage& image = images.front();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // Masked pixels must be zero in colour as well as in alpha.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(image.pixel(corner), qRgba(0, 0, 0, 0)) << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixel(16, 16), qRgb(128, 0, 0)) << "the rouble sign, dark red";
    EXPECT_EQ(image.pixel(16, 2), qRgb(255, 255, 0)) << "the coin's face near its top, yellow";
    EXPECT_EQ(image.pixel(11, 1), qRgb(128, 128, 0)) << "the rim at the top, olive";
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) transparent += qAlpha(image.pixel(x, y)) == 0;
    // Of 1024 pixels 292 are transparent, which catches a mask that is misread away from the
    // corners.
    EXPECT_EQ(transparent, 292);
}

TEST(ProgramIcon, ReadsAsQtsOwnIconReaderReadsIt) {
    const Bytes file = ProgramIcon();
    const std::vector<QImage> images = components::ReadIconFile(file);
    ASSERT_EQ(images.size(), 1u);
    // Qt's icon reader ships with Qt itself (imageformats/libqico.so of
    // libqt6gui6): not finding it means a broken plugin path.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("ico"))
        << "Qt's icon reader is not among the image plugins found in "
        << QCoreApplication::libraryPaths().join(", ").toStdString();
    // The format is named so that Qt does not have to detect it, and the conversion gives both
    // images the same pixel layout.
    const QImage reference =
        QImage::fromData(file.data(), int(file.size()), "ICO").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(reference.isNull()) << "Qt's icon reader did not read the program's icon";
    ASSERT_EQ(reference.size(), images.front().size());
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb expected = reference.pixel(x, y), seen = images.front().pixel(x, y);
            // The colour beneath a fully transparent pixel is invisible, so the two readers may
            // differ there and only alpha is compared.
            if (qAlpha(expected) == 0)
                EXPECT_EQ(qAlpha(seen), 0) << x << "," << y;
            else
                EXPECT_EQ(seen, expected) << x << "," << y;
        }
}

TEST(ProgramIcon, IsTheApplicationsIcon) {
    // QImage's comparison takes the format into account, hence the conversion to the one
    // ReadIconFile gives.
    const QImage image = components::ApplicationIcon().pixmap(32, 32).toImage().convertToFormat(
        QImage::Format_ARGB32);
    EXPECT_EQ(image, components::ReadIconFile(ProgramIcon()).front());
}

// An icon file of one bitmap, written here bit by bit: palette entry i is
// red i, green 255 - i, blue i / 2.
struct Synthetic {
    int width, height;
    unsigned bitsPerPixel;
    // Must stay below 2 to the power of bitsPerPixel, or PutBits would spill into neighbouring
    // pixels.
    std::function<unsigned(int x, int y)> index;
    std::function<bool(int x, int y)> masked;

    // The colour the reader should give: index 37 is (37, 218, 18), and a masked pixel is
    // transparent black.
    QRgb Colour(int x, int y) const {
        const unsigned i = index(x, y);
        return masked(x, y) ? qRgba(0, 0, 0, 0) : qRgb(int(i), int(255 - i), int(i / 2));
    }
};

// The leftmost pixel takes the highest bits of a byte. With 4 bits, x = 5 starts at bit 20, which
// is byte 2 with a shift of 0, the low half. The value is ORed in, so the byte must start at zero,
// and the depth must divide 8 so that no pixel straddles two bytes.
void PutBits(Bytes& bytes, std::size_t rowAt, int x, unsigned bits, unsigned value) {
    const std::size_t bit = std::size_t(x) * bits;
    bytes[rowAt + bit / 8] |= (value << (8 - bits - bit % 8)) & 0xFF;
}

// Rows are padded to whole groups of 4 bytes: 9 pixels of 1 bit take 4 bytes, 33 take 8.
std::size_t RowBytes(int width, unsigned bits) { return (std::size_t(width) * bits + 31) / 32 * 4; }

// Lays out directory, 40-byte header, palette, pixels and mask in turn. For 5 x 7 at 4 bits the
// pixels start at 22 + 40 + 64 = 126, the mask at 126 + 28 = 154, and the file ends at 182.
Bytes Write(const Synthetic& s) {
    const std::size_t colours = std::size_t(1) << s.bitsPerPixel;
    const std::size_t pixelsAt = kHeader + 40 + 4 * colours;
    const std::size_t maskAt = pixelsAt + RowBytes(s.width, s.bitsPerPixel) * s.height;
    // The bytes start as zero, which PutBits relies on and which leaves the fields not set below
    // at zero.
    Bytes file(maskAt + RowBytes(s.width, 1) * s.height);
    PutWord(file, 2, 1);
    PutWord(file, 4, 1);
    PutDoubleWord(file, kEntrySize, std::uint32_t(file.size() - kHeader));
    PutDoubleWord(file, kEntryOffset, kHeader);
    PutDoubleWord(file, kHeader, 40);
    // The directory entry's own width and height stay zero, so the reader has to take the size
    // from this header.
    PutDoubleWord(file, kHeader + 4, s.width);
    // The header's height counts the pixel rows and the mask rows together.
    PutDoubleWord(file, kHeader + 8, 2 * s.height);
    PutWord(file, kHeader + 12, 1);
    PutWord(file, kHeader + 14, s.bitsPerPixel);
    for (std::size_t i = 0; i < colours; ++i) {
        // Palette entries are stored blue, green, red and a fourth byte that stays zero.
        file[kHeader + 40 + 4 * i] = i / 2;
        file[kHeader + 41 + 4 * i] = 255 - i;
        file[kHeader + 42 + 4 * i] = i;
    }
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // Rows are stored bottom-up: in an image 5 high, row 0 is stored as row 4.
            const std::size_t stored = s.height - 1 - y;
            PutBits(file, pixelsAt + stored * RowBytes(s.width, s.bitsPerPixel), x, s.bitsPerPixel,
                    s.index(x, y));
            PutBits(file, maskAt + stored * RowBytes(s.width, 1), x, 1, s.masked(x, y));
        }
    return file;
}

class SyntheticIcon : public ::testing::TestWithParam<Synthetic> {};

TEST_P(SyntheticIcon, ReadsEveryPixelBottomUpPastThePaddingOfEachRow) {
    const Synthetic& s = GetParam();
    const std::vector<QImage> images = components::ReadIconFile(Write(s));
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(images.front().size(), QSize(s.width, s.height));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            EXPECT_EQ(images.front().pixel(x, y), s.Colour(x, y)) << x << "," << y;
}

// Adjacent rows differ by 3, so a row read from the wrong place gives other indices.
unsigned Diagonal(int x, int y) { return unsigned(x + 3 * y); }

// The widths test the padding: at 33 pixels the last one, the only one masked, sits alone in the
// fifth byte of an 8-byte row. The 256-pixel case uses the whole 8-bit palette.
INSTANTIATE_TEST_SUITE_P(
    Depths, SyntheticIcon,
    ::testing::Values(
        Synthetic{9, 5, 1, [](int x, int y) { return Diagonal(x, y) % 2; }, [](int x, int y) { return x == y; }},
        Synthetic{33, 3, 1, [](int x, int) { return unsigned(x % 3 == 0); }, [](int x, int) { return x >= 32; }},
        Synthetic{5, 7, 4, [](int x, int y) { return Diagonal(x, y) % 16; }, [](int, int y) { return y == 0; }},
        Synthetic{16, 16, 4, [](int x, int y) { return Diagonal(x, y) % 16; }, [](int x, int) { return x < 2; }},
        Synthetic{3, 4, 8, [](int x, int y) { return Diagonal(x, y) * 37 % 256; }, [](int x, int y) { return x + y == 3; }},
        Synthetic{256, 2, 8, [](int x, int) { return unsigned(x); }, [](int, int) { return false; }}));

// One way to spoil the program's icon; apply changes a copy of the file in place.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

class DamagedIcon : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedIcon, GivesNoImageAndTheStandardIcon) {
    Bytes file = ProgramIcon();
    GetParam().apply(file);
    EXPECT_TRUE(components::ReadIconFile(file).empty());
    const QIcon icon = components::ApplicationIcon(components::ResourceBytes(file));
    ASSERT_FALSE(icon.isNull());
    // Compared with the icon given for no resource at all, so the test need not know what the
    // standard icon looks like.
    EXPECT_EQ(icon.pixmap(32, 32).toImage(), components::ApplicationIcon(std::nullopt).pixmap(32, 32).toImage());
}

// Many values sit just past a limit. The file is 766 bytes: 22 of directory and 744 of image, that
// is 40 of header, 64 of palette, 512 of pixels and 128 of mask. Hence the offset 766 and the
// sizes 745 and 743. For the entry count, 47 entries would end at 6 + 47 * 16 = 758, still inside
// the file, while 48 end at 774. The large hexadecimal sizes are negative when read as signed:
// 0xFFFFFFE0 is -32.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedIcon,
    ::testing::Values(
        Damage{"empty", [](Bytes& f) { f.clear(); }},
        Damage{"the directory cut short", [](Bytes& f) { f.resize(5); }},
        Damage{"the directory entry cut short", [](Bytes& f) { f.resize(21); }},
        Damage{"the bitmap header cut short", [](Bytes& f) { f.resize(50); }},
        Damage{"the mask cut short by one byte", [](Bytes& f) { f.pop_back(); }},
        Damage{"reserved word not zero", [](Bytes& f) { PutWord(f, 0, 1); }},
        Damage{"a cursor, not an icon", [](Bytes& f) { PutWord(f, 2, 2); }},
        Damage{"no images", [](Bytes& f) { PutWord(f, 4, 0); }},
        Damage{"more entries than the file holds", [](Bytes& f) { PutWord(f, 4, 48); }},
        Damage{"entry past the end of the file", [](Bytes& f) { PutDoubleWord(f, kEntryOffset, 766); }},
        Damage{"entry far outside the file", [](Bytes& f) { PutDoubleWord(f, kEntryOffset, 0xFFFFFFF0u); }},
        Damage{"entry longer than the file", [](Bytes& f) { PutDoubleWord(f, kEntrySize, 745); }},
        Damage{"entry of size zero", [](Bytes& f) { PutDoubleWord(f, kEntrySize, 0); }},
        Damage{"entry too short for its bitmap", [](Bytes& f) { PutDoubleWord(f, kEntrySize, 743); }},
        Damage{"bitmap header size zero", [](Bytes& f) { PutDoubleWord(f, kHeader, 0); }},
        Damage{"bitmap header size past the end", [](Bytes& f) { PutDoubleWord(f, kHeader, 0xFFFFFFFFu); }},
        Damage{"width zero", [](Bytes& f) { PutDoubleWord(f, kHeader + 4, 0); }},
        Damage{"width negative", [](Bytes& f) { PutDoubleWord(f, kHeader + 4, 0xFFFFFFE0u); }},
        Damage{"width larger than the bitmap", [](Bytes& f) { PutDoubleWord(f, kHeader + 4, 40); }},
        Damage{"height odd", [](Bytes& f) { PutDoubleWord(f, kHeader + 8, 63); }},
        Damage{"height stored top-down", [](Bytes& f) { PutDoubleWord(f, kHeader + 8, 0xFFFFFFC0u); }},
        Damage{"two planes", [](Bytes& f) { PutWord(f, kHeader + 12, 2); }},
        Damage{"24 bits per pixel", [](Bytes& f) { PutWord(f, kHeader + 14, 24); }},
        Damage{"0 bits per pixel", [](Bytes& f) { PutWord(f, kHeader + 14, 0); }},
        Damage{"compressed", [](Bytes& f) { PutDoubleWord(f, kHeader + 16, 1); }},
        Damage{"more colours than 4 bits hold", [](Bytes& f) { PutDoubleWord(f, kHeader + 32, 17); }}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name;
        // GoogleTest does not accept blanks or punctuation in a parameter's name, so they become
        // underscores. The descriptions must remain distinct after that. The cast matters because
        // isalnum is undefined for negative values.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(IconFile, LeavesOutADamagedImageAndReadsTheOthers) {
    const Bytes original = ProgramIcon();
    // Two entries: the first points outside the file, the second at the image.
    Bytes file(original.begin(), original.begin() + 22);
    PutWord(file, 4, 2);
    PutDoubleWord(file, kEntryOffset, 0xFFFF);
    // The second entry is a copy of the original one, bytes 6 to 21, and lands at 22 to 37.
    file.insert(file.end(), original.begin() + 6, original.begin() + 22);
    // Entries are 16 bytes long, so this is the second entry's offset field. The image now follows
    // both entries, at 6 + 2 * 16 = 38.
    PutDoubleWord(file, kEntryOffset + 16, 38);
    file.insert(file.end(), original.begin() + 22, original.end());
    const std::vector<QImage> images = components::ReadIconFile(file);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.front(), components::ReadIconFile(original).front());
}

}  // namespace
