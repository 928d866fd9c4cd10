#pragma once

namespace ui {

// Makes the program's picture kinds known to the picture loader. Called once
// at start-up, before any window is created.
void RegisterPictureKinds();

}  // namespace ui
