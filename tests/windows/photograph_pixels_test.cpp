// The Windows build's libjpeg decodes the photograph to the pixels the
// Debian program shows (tests/ui/photograph_pixels.txt, which the Debian
// build's picture tests compare with too), with the JPEG picture kind's
// own decoder settings (ui/jpeg_image.h: full scale, floating-point
// inverse DCT, block smoothing, fancy upsampling, blue-green-red rows).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "ui/jpeg_image.h"

namespace {

std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PhotographPixels, AreTheDebianPrograms) {
    std::ifstream digestFile(RUBLEMER_PHOTOGRAPH_PIXELS);
    std::string expected;
    ASSERT_TRUE(std::getline(digestFile, expected)) << RUBLEMER_PHOTOGRAPH_PIXELS;
    const std::vector<unsigned char> jpeg = ReadFile(RUBLEMER_PHOTOGRAPH);
    ASSERT_FALSE(jpeg.empty()) << RUBLEMER_PHOTOGRAPH;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    ui::ApplyDecodeOptions(info, ui::TJPEGPixelFormat::jf24Bit);
    jpeg_start_decompress(&info);
    const std::size_t stride = (std::size_t{info.output_width} * 3 + 3) & ~std::size_t{3};
    std::vector<unsigned char> rows(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row[8];
        const JDIMENSION count = std::min<JDIMENSION>(8, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i) row[i] = rows.data() + (info.output_scanline + i) * stride;
        jpeg_read_scanlines(&info, row, count);
    }
    jpeg_finish_decompress(&info);
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (JDIMENSION y = 0; y < info.output_height; ++y)
        for (std::size_t i = 0; i < std::size_t{info.output_width} * 3; ++i)
            hash = (hash ^ rows[y * stride + i]) * 0x100000001b3u;
    jpeg_destroy_decompress(&info);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(digest, expected);
}

}  // namespace
