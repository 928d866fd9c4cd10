/*
 * Registers the JPEG reader with the picture loader under both file extensions, after choosing the
 * decode format from the screen's colour depth.
 */
#include "ui/picture_kinds.h"

#include "components/picture/picture_registry.h"
#include "components/platform/platform.h"
#include "ui/jpeg_image.h"

namespace ui {

namespace {

// Screens of 8 bits per pixel or fewer get pictures with a palette.
TJPEGPixelFormat PixelFormatForPrimaryScreen() {
    return components::platform::Backend().ScreenBitsPerPixel() <= 8 ? TJPEGPixelFormat::jf8Bit
                                                                      : TJPEGPixelFormat::jf24Bit;
}

}  // namespace

void RegisterPictureKinds() {
    static bool registered = false;
    if (registered) return;
    // Set before the work, so a repeated call returns without registering the formats twice.
    registered = true;
    // Pictures copy this default when constructed, so it precedes the registration that lets the
    // loader create them.
    SetJpegDefaultPixelFormat(PixelFormatForPrimaryScreen());
    components::RegisterFileFormat("jpeg", "JPEG Image File", "TJPEGImage", &TJPEGImage::Read);
    components::RegisterFileFormat("jpg", "JPEG Image File", "TJPEGImage", &TJPEGImage::Read);
}

}  // namespace ui
