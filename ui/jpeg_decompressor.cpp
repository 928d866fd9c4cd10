#include "ui/jpeg_decompressor.h"

#include "ui/jpeg_image.h"

namespace ui {

namespace {

struct RowTarget {
    unsigned char* firstRow;
    std::size_t stride;
};

void CreateStep(j_decompress_ptr info, void*) {
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = JpegDecompressor::MaxLibraryMemory;
}

// The library's own memory source: when the bytes run out it supplies an
// end-of-image marker with its premature-end warning, so a stream that ends
// early yields what was decoded; no bytes at all raise the input-empty error.
void SourceStep(j_decompress_ptr info, void* context) {
    const auto& bytes = *static_cast<const std::span<const unsigned char>*>(context);
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

void ReadHeaderStep(j_decompress_ptr info, void*) { jpeg_read_header(info, TRUE); }

void HasMultipleScansStep(j_decompress_ptr info, void* result) {
    *static_cast<bool*>(result) = jpeg_has_multiple_scans(info) != FALSE;
}

void StartStep(j_decompress_ptr info, void*) { jpeg_start_decompress(info); }

void ReadScanlinesStep(j_decompress_ptr info, void* context) {
    const RowTarget& target = *static_cast<const RowTarget*>(context);
    constexpr JDIMENSION batch = 8;
    JSAMPROW rows[batch];
    while (info->output_scanline < info->output_height) {
        const JDIMENSION count =
            info->output_height - info->output_scanline < batch ? info->output_height - info->output_scanline : batch;
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = target.firstRow + (info->output_scanline + i) * target.stride;
        if (jpeg_read_scanlines(info, rows, count) == 0) return;
    }
}

void FinishStep(j_decompress_ptr info, void*) { jpeg_finish_decompress(info); }

}  // namespace

JpegDecompressor::JpegDecompressor(std::span<const unsigned char> bytes) {
    InstallErrorManager(info_, errors_);
    try {
        Run(CreateStep);
        Run(SourceStep, &bytes);
    } catch (...) {
        jpeg_destroy_decompress(&info_);  // the destructor does not run for a failed constructor
        throw;
    }
}

// The struct starts zeroed, so this is safe also when creation failed.
JpegDecompressor::~JpegDecompressor() { jpeg_destroy_decompress(&info_); }

void JpegDecompressor::Run(JpegStep step, void* context) {
    if (!RunJpegStep(&info_, step, context)) throw EJPEG(errors_.code);
}

void JpegDecompressor::ReadHeader() { Run(ReadHeaderStep); }

bool JpegDecompressor::HasMultipleScans() {
    bool result = false;
    Run(HasMultipleScansStep, &result);
    return result;
}

void JpegDecompressor::StartDecompress() { Run(StartStep); }

void JpegDecompressor::ReadScanlines(unsigned char* firstRow, std::size_t stride) {
    RowTarget target{firstRow, stride};
    Run(ReadScanlinesStep, &target);
}

void JpegDecompressor::FinishDecompress() { Run(FinishStep); }

}  // namespace ui
