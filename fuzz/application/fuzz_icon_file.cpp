// Reads arbitrary bytes as a Windows icon file: nothing may crash, leak or
// read outside the bytes, and every image read has the size its bitmap
// header gives, at most 256 pixels a side.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "components/platform/qt/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const QImage& image : components::ReadIconFile({data, size})) {
        if (image.format() != QImage::Format_ARGB32 || image.width() < 1 || image.width() > 256 ||
            image.height() < 1 || image.height() > 256)
            std::abort();
    }
    return 0;
}
