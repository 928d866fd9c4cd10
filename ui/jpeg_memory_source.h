#pragma once
// A data source over bytes held in memory. When the bytes run out before
// the library is done it supplies an end-of-image marker (with the
// library's premature-end warning), so a stream that ends early yields what
// was decoded; with no bytes at all it raises the input-empty error.

#include <cstddef>
#include <cstdio>
#include <span>

#include <jpeglib.h>

namespace ui {

struct JpegMemorySource {
    jpeg_source_mgr pub;  // first, so that the library's pointer is ours
    std::span<const unsigned char> bytes;
};

// The bytes must outlive the decompressor.
void InstallMemorySource(jpeg_decompress_struct& info, JpegMemorySource& source,
                         std::span<const unsigned char> bytes);

}  // namespace ui
