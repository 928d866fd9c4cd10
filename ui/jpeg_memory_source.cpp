/*
 * Feeds libjpeg from a caller's bytes without copying them. InstallMemorySource hands over the
 * whole span as the first buffer, so the library asks for a refill only when the span is used up,
 * and FillInputBuffer then ends the stream.
 */
#include "ui/jpeg_memory_source.h"

#include <jerror.h>

namespace ui {

namespace {

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

JpegMemorySource& SourceOf(j_decompress_ptr info) { return *reinterpret_cast<JpegMemorySource*>(info->src); }

extern "C" void InitSource(j_decompress_ptr) {}

extern "C" boolean FillInputBuffer(j_decompress_ptr info) {
    if (SourceOf(info).bytes.empty()) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

// A skip is cut to what is left: with 10 bytes remaining, a skip of 50 empties the buffer, and the
// next read goes through FillInputBuffer and meets the end-of-image marker.
extern "C" void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& src = *info->src;
    const std::size_t skip = static_cast<std::size_t>(count) < src.bytes_in_buffer ? static_cast<std::size_t>(count)
                                                                                  : src.bytes_in_buffer;
    src.next_input_byte += skip;
    src.bytes_in_buffer -= skip;
}

extern "C" void TermSource(j_decompress_ptr) {}

}  // namespace

void InstallMemorySource(jpeg_decompress_struct& info, JpegMemorySource& source,
                         std::span<const unsigned char> bytes) {
    source.bytes = bytes;
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    source.pub.next_input_byte = bytes.data();
    source.pub.bytes_in_buffer = bytes.size();
    info.src = &source.pub;
}

}  // namespace ui
