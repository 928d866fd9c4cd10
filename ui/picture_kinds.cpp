/*
 * Chooses the default JPEG pixel format from the primary screen's depth, then registers one reader
 * under two file extensions; a static flag makes repeated calls do nothing.
 */
#include "ui/picture_kinds.h"

#include <QGuiApplication>
#include <QScreen>

#include "components/picture/picture_registry.h"
#include "ui/jpeg_image.h"

namespace ui {

namespace {

// Screens of 8 bits per pixel or fewer get pictures with a palette.
TJPEGPixelFormat PixelFormatForPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the 24-bit format is used.
    return screen && screen->depth() <= 8 ? TJPEGPixelFormat::jf8Bit : TJPEGPixelFormat::jf24Bit;
}

}  // namespace

void RegisterPictureKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    SetJpegDefaultPixelFormat(PixelFormatForPrimaryScreen());
    components::RegisterFileFormat("jpeg", "JPEG Image File", "TJPEGImage", &TJPEGImage::Read);
    components::RegisterFileFormat("jpg", "JPEG Image File", "TJPEGImage", &TJPEGImage::Read);
}

}  // namespace ui
