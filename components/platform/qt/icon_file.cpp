#include "components/platform/qt/icon_file.h"

#include <array>
#include <cstdint>
#include <optional>

namespace components {
namespace {

constexpr std::size_t kDirectorySize = 6;    // ICONDIR
constexpr std::size_t kEntrySize = 16;       // ICONDIRENTRY
constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint16_t kIconType = 1;       // 2 would be a cursor
constexpr std::uint32_t kUncompressed = 0;   // BI_RGB
constexpr std::int32_t kLargestSide = 256;

std::uint16_t Word(ResourceBytes bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t DoubleWord(ResourceBytes bytes, std::size_t at) {
    return Word(bytes, at) | std::uint32_t(Word(bytes, at + 2)) << 16;
}

// Bytes in one row of a bitmap: whole pixels, padded to four bytes.
std::size_t RowBytes(std::int32_t width, unsigned bitsPerPixel) {
    return (std::size_t(width) * bitsPerPixel + 31) / 32 * 4;
}

// The `bitsPerPixel` bits of pixel `x` in a row, leftmost pixel in the
// highest bits of its byte.
unsigned PixelBits(const unsigned char* row, std::int32_t x, unsigned bitsPerPixel) {
    const std::size_t bit = std::size_t(x) * bitsPerPixel;
    const unsigned shift = 8 - bitsPerPixel - unsigned(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
}

// Where the parts of one image lie, from its start; all inside the image.
struct BitmapLayout {
    std::int32_t width = 0, height = 0;
    unsigned bitsPerPixel = 0;
    std::size_t colours = 0, paletteAt = 0, pixelsAt = 0, maskAt = 0;
};

bool SupportedDepth(unsigned bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

// The header gives the height of the colour bitmap and the mask together.
std::optional<BitmapLayout> Layout(ResourceBytes image) {
    if (image.size() < kInfoHeaderSize) return std::nullopt;
    const std::uint32_t headerSize = DoubleWord(image, 0);
    BitmapLayout l;
    l.width = std::int32_t(DoubleWord(image, 4));
    const auto bothHeights = std::int32_t(DoubleWord(image, 8));
    l.height = bothHeights / 2;
    l.bitsPerPixel = Word(image, 14);
    const std::uint32_t coloursUsed = DoubleWord(image, 32);
    // A header larger than the image is refused before any offset is added
    // to it: the sums below cannot wrap then, even where size_t has 32 bits.
    if (headerSize < kInfoHeaderSize || headerSize > image.size() || Word(image, 12) != 1 ||
        DoubleWord(image, 16) != kUncompressed ||
        !SupportedDepth(l.bitsPerPixel) || l.width <= 0 || l.width > kLargestSide || bothHeights <= 0 ||
        bothHeights % 2 != 0 || l.height > kLargestSide)
        return std::nullopt;
    const std::size_t paletteCapacity = std::size_t(1) << l.bitsPerPixel;
    l.colours = coloursUsed ? coloursUsed : paletteCapacity;
    if (l.colours > paletteCapacity) return std::nullopt;
    l.paletteAt = headerSize;
    l.pixelsAt = l.paletteAt + 4 * l.colours;
    l.maskAt = l.pixelsAt + RowBytes(l.width, l.bitsPerPixel) * std::size_t(l.height);
    if (l.maskAt + RowBytes(l.width, 1) * std::size_t(l.height) > image.size()) return std::nullopt;
    return l;
}

// Palette entries are blue, green, red and a reserved byte; an index past
// the colours the image uses reads as black.
std::array<QRgb, 256> Palette(ResourceBytes image, const BitmapLayout& l) {
    std::array<QRgb, 256> palette;
    palette.fill(qRgb(0, 0, 0));
    for (std::size_t i = 0; i < l.colours; ++i) {
        const std::size_t at = l.paletteAt + 4 * i;
        palette[i] = qRgb(image[at + 2], image[at + 1], image[at]);
    }
    return palette;
}

// Rows are stored bottom-up.
QImage Decode(ResourceBytes image, const BitmapLayout& l) {
    QImage result(l.width, l.height, QImage::Format_ARGB32);
    if (result.isNull()) return result;
    const std::array<QRgb, 256> palette = Palette(image, l);
    const std::size_t pixelRow = RowBytes(l.width, l.bitsPerPixel), maskRow = RowBytes(l.width, 1);
    for (std::int32_t y = 0; y < l.height; ++y) {
        const std::size_t stored = std::size_t(l.height - 1 - y);
        const unsigned char* pixels = image.data() + l.pixelsAt + stored * pixelRow;
        const unsigned char* mask = image.data() + l.maskAt + stored * maskRow;
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (std::int32_t x = 0; x < l.width; ++x)
            line[x] = PixelBits(mask, x, 1) ? qRgba(0, 0, 0, 0) : palette[PixelBits(pixels, x, l.bitsPerPixel)];
    }
    return result;
}

// The bytes of directory entry `index`, when they lie inside the file.
std::optional<ResourceBytes> EntryImage(ResourceBytes file, std::size_t index) {
    const std::size_t entry = kDirectorySize + kEntrySize * index;
    const std::uint32_t size = DoubleWord(file, entry + 8), offset = DoubleWord(file, entry + 12);
    if (offset > file.size() || size > file.size() - offset) return std::nullopt;
    return file.subspan(offset, size);
}

}  // namespace

std::vector<QImage> ReadIconFile(ResourceBytes file) {
    std::vector<QImage> images;
    if (file.size() < kDirectorySize || Word(file, 0) != 0 || Word(file, 2) != kIconType) return images;
    const std::size_t count = Word(file, 4);
    if (kDirectorySize + kEntrySize * count > file.size()) return images;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<ResourceBytes> image = EntryImage(file, i);
        if (!image) continue;
        if (const std::optional<BitmapLayout> layout = Layout(*image)) {
            QImage decoded = Decode(*image, *layout);
            if (!decoded.isNull()) images.push_back(std::move(decoded));
        }
    }
    return images;
}

}  // namespace components
