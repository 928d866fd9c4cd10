#include "ui/picture_kinds.h"

namespace ui {

void RegisterPictureKinds() {}

}  // namespace ui
