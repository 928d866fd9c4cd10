/*
 * Turns a fatal libjpeg error into a false return value: the installed error_exit stores the
 * message code and jumps back into RunJpegStep. InstallErrorManager must therefore come before the
 * first step.
 */
#include "ui/jpeg_error_manager.h"

namespace ui {

namespace {

JpegErrorManager& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrorManager*>(info->err); }

extern "C" void ErrorExit(j_common_ptr info) {
    JpegErrorManager& errors = ErrorsOf(info);
    errors.code = info->err->msg_code;
    std::longjmp(errors.jump, 1);
}

extern "C" void EmitMessage(j_common_ptr, int) {}

extern "C" void OutputMessage(j_common_ptr) {}

}  // namespace

void InstallErrorManager(jpeg_decompress_struct& info, JpegErrorManager& errors) {
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = OutputMessage;
    errors.code = 0;
}

bool RunJpegStep(j_decompress_ptr info, JpegStep step, void* context) noexcept {
    JpegErrorManager& errors = ErrorsOf(reinterpret_cast<j_common_ptr>(info));
    // Set afresh for each step, because a jump buffer is valid only while the function that called
    // setjmp is still running.
    if (setjmp(errors.jump) != 0) return false;
    step(info, context);
    return true;
}

}  // namespace ui
