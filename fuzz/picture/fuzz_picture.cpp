// Reads arbitrary bytes as a stored picture record and paints the picture:
// nothing may crash or leak, and the only failures are EReadError and EJPEG.
// Odd-sized inputs decode as on a screen of 8 bits per pixel.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "components/definition/exceptions.h"
#include "components/picture/picture.h"
#include "components/platform/qt/qt_backend.h"
#include "ui/jpeg_image.h"
#include "ui/picture_kinds.h"

namespace {

// Larger pictures decode correctly but too slowly for fuzzing.
constexpr long long kMaxFuzzPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    ui::RegisterPictureKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ui::SetJpegDefaultPixelFormat(size % 2 ? ui::TJPEGPixelFormat::jf8Bit : ui::TJPEGPixelFormat::jf24Bit);
    components::TPicture picture;
    QImage frame(113, 89, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    components::platform::Canvas canvas{painter};
    try {
        components::ReadPictureData(picture, {data, size});
        if (static_cast<long long>(picture.Width()) * picture.Height() > kMaxFuzzPixels) return 0;
        for (int paint = 0; paint < 2; ++paint) {
            try {
                components::PaintPicture(canvas, components::platform::qt::FromQRect(frame.rect()), picture, false, true, true);
            } catch (const ui::EJPEG&) {
                if (paint > 0) __builtin_trap();  // a failed decoding is never repeated
            }
        }
    } catch (const components::EReadError&) {
    } catch (const ui::EJPEG&) {
    }
    return 0;
}
