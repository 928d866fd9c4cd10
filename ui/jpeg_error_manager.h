#pragma once
// The library's error handling for our decompressors: a fatal error jumps
// back to the step that was running and hands over the library's message
// code; warnings and trace messages are dropped.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace ui {

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so that the library's pointer is ours
    std::jmp_buf jump;
    int code;
};

void InstallErrorManager(jpeg_decompress_struct& info, JpegErrorManager& errors);

// One step of work with the library. A step must own nothing with a
// destructor and must not throw: a fatal error leaves it by a jump.
using JpegStep = void (*)(j_decompress_ptr info, void* context);

// Runs step and returns true, or returns false with errors.code set when
// the library reported a fatal error.
bool RunJpegStep(j_decompress_ptr info, JpegStep step, void* context) noexcept;

}  // namespace ui
