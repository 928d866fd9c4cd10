#pragma once
// A libjpeg decompressor over bytes held in memory (the library's memory
// source), with our error handling.
// Each operation runs the library in a guarded step; a fatal error of the
// library leaves the operation as EJPEG. The destructor destroys the
// decompressor whatever happened before.

#include <cstddef>
#include <span>

#include "ui/jpeg_error_manager.h"

namespace ui {

class JpegDecompressor {
public:
    // The library may use at most this much memory for one image.
    static constexpr long MaxLibraryMemory = 512L << 20;

    // The bytes must outlive the decompressor; no bytes at all fail here
    // with the library's input-empty error.
    explicit JpegDecompressor(std::span<const unsigned char> bytes);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    jpeg_decompress_struct& Info() { return info_; }

    // jpeg_read_header, requiring an image.
    void ReadHeader();
    bool HasMultipleScans();
    void StartDecompress();
    // Reads the remaining scanlines; scanline r goes to firstRow + r * stride.
    void ReadScanlines(unsigned char* firstRow, std::size_t stride);
    void FinishDecompress();

private:
    void Run(JpegStep step, void* context = nullptr);

    jpeg_decompress_struct info_{};
    JpegErrorManager errors_{};
};

}  // namespace ui
