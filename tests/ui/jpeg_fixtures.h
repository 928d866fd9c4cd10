#pragma once
// Small JPEG streams and stored picture records made at test time.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace picture_test {

using Bytes = std::vector<unsigned char>;

struct Rgb {
    unsigned char r, g, b;
};

enum class JpegKind { Colour, Grayscale, Progressive, Cmyk };

// Encodes a width x height image whose pixel (x, y) is pixel(x, y).
Bytes EncodeJpeg(int width, int height, const std::function<Rgb(int x, int y)>& pixel,
                 JpegKind kind = JpegKind::Colour, int quality = 95);

// A stored picture record: class-name length, class name, then data.
Bytes PictureRecord(std::string_view className, std::span<const unsigned char> data);
// The JPEG kind's data: signed 32-bit little-endian count, then bytes.
Bytes JpegData(std::int32_t count, std::span<const unsigned char> bytes);
// A JPEG picture record of the stream: PictureRecord("TJPEGImage", ...).
Bytes JpegRecord(std::span<const unsigned char> jpeg);

// The committed photograph's JPEG stream.
Bytes Photograph();

// One marker segment of a JPEG stream: its marker byte and its whole
// bytes, FF and marker included (for SOS, without the entropy data).
struct Segment {
    unsigned char marker;
    std::size_t offset;
    std::size_t length;
};
// The segments from SOI to EOI, in order; entropy-coded data is skipped.
std::vector<Segment> Segments(std::span<const unsigned char> jpeg);

}  // namespace picture_test
