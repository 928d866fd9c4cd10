/*
 * Makes JPEG streams from a pixel function or from the photograph on disk, and wraps them in the
 * stored form that the picture reader takes. A record is built from the inside out: the stream
 * gets its count in front, then the class name goes before both. Segments works the other way,
 * locating the headers in a finished stream so that tests can patch or cut it. Nothing is shared
 * between calls, and each result owns its bytes. Encoder errors go to libjpeg's standard handler,
 * which ends the process, while file and parsing errors throw.
 */
#include "tests/ui/jpeg_fixtures.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

namespace picture_test {

Bytes EncodeJpeg(int width, int height, const std::function<Rgb(int x, int y)>& pixel, JpegKind kind,
                 int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place first, since jpeg_create_compress can already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate with malloc and grow as needed; out is
    // final only after jpeg_finish_compress.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    const bool gray = kind == JpegKind::Grayscale;
    const bool cmyk = kind == JpegKind::Cmyk;
    info.input_components = gray ? 1 : cmyk ? 4 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space set above and would overwrite the quality and
    // progression set below.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * info.input_components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb p = pixel(x, y);
            unsigned char* at = &row[static_cast<std::size_t>(x) * info.input_components];
            if (gray) {
                at[0] = p.g;
            } else {
                at[0] = p.r;
                at[1] = p.g;
                at[2] = p.b;
                // Red, green and blue serve as the first three CMYK inks, with black at 0.
                if (cmyk) at[3] = 0;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes result(out, out + outSize);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release this buffer, and result already holds a copy.
    std::free(out);
    return result;
}

Bytes PictureRecord(std::string_view className, std::span<const unsigned char> data) {
    Bytes record;
    record.reserve(1 + className.size() + data.size());
    // One byte of length, so the class name may have at most 255 characters.
    record.push_back(static_cast<unsigned char>(className.size()));
    for (const char c : className) record.push_back(static_cast<unsigned char>(c));
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

Bytes JpegData(std::int32_t count, std::span<const unsigned char> bytes) {
    // Unsigned, so negative counts shift cleanly: 300 becomes 2C 01 00 00 and -1 four FF bytes.
    // The count need not match bytes.size().
    const auto u = static_cast<std::uint32_t>(count);
    Bytes data{static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u >> 16),
               static_cast<unsigned char>(u >> 24)};
    data.insert(data.end(), bytes.begin(), bytes.end());
    return data;
}

Bytes JpegRecord(std::span<const unsigned char> jpeg) {
    return PictureRecord("TJPEGImage", JpegData(static_cast<std::int32_t>(jpeg.size()), jpeg));
}

Bytes Photograph() {
    std::ifstream in(RUBLEMER_PHOTOGRAPH, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " RUBLEMER_PHOTOGRAPH);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Segment> Segments(std::span<const unsigned char> jpeg) {
    std::vector<Segment> segments;
    std::size_t at = 0;
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF) throw std::runtime_error("expected a marker");
        const unsigned char marker = jpeg[at + 1];
        // SOI and EOI stand alone, with no length field to read.
        if (marker == 0xD8 || marker == 0xD9) {
            segments.push_back({marker, at, 2});
            at += 2;
            if (marker == 0xD9) break;
            continue;
        }
        if (at + 3 >= jpeg.size()) throw std::runtime_error("truncated segment");
        // The stored length counts its own two bytes but not the marker, hence the 2: a field of
        // 00 10 gives 18.
        const std::size_t length = 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
        segments.push_back({marker, at, length});
        at += length;
        if (marker == 0xDA) {  // entropy-coded data runs to the next marker other than RSTn or a stuffed 00
            while (at + 1 < jpeg.size() &&
                   !(jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7)))
                ++at;
        }
    }
    return segments;
}

}  // namespace picture_test
