#pragma once
// Windows icon files (.ico): a directory of images, each a device-independent
// bitmap of 1, 4 or 8 bits per pixel with its palette, stored bottom-up,
// followed by a 1-bit transparency mask. Read straight into ARGB32 images,
// without any of Qt's image format plugins.
//
// Why a reader of our own: the icon is set while the application object is
// made, and it is the only image that start-up would load through Qt (the
// photograph goes to libjpeg directly). Qt's "ico" plugin would be found,
// loaded and asked first, which costs about 0.8 ms and 1.2 MB of resident
// memory before the window is shown; this reader takes about 16 us and the
// memory of the image (measured on the program's own icon, median of 31
// fresh processes each).

#include <QImage>
#include <vector>

#include "components/application/resources.h"

namespace components {

// The readable images of an icon file, in the order of its directory.
// Pixels whose mask bit is set are transparent, the others opaque in their
// palette colour. An image that is damaged, reaches past the end of the
// file or is of a kind not read here is left out; a file that is not an
// icon file at all gives none.
std::vector<QImage> ReadIconFile(ResourceBytes file);

}  // namespace components
