#pragma once
// The layout scaling of a window at load, for a screen whose density or
// text height differs from the one the definition was laid out for.

#include "components/controls/window_font.h"
#include "components/loader/screen_metrics.h"

namespace components {

class TForm;

// The window font's height on a screen of screenPpi: the stored height
// scaled from designedPpi, except when the stored font is the platform's
// default font for that screen, which stays as it is.
int ScaledFontHeight(const TWindowFont& stored, int designedPpi, int screenPpi);

// Applies the font rule, measures T in the resulting font and, when T
// differs from the stored text height, scales every control by T over it.
// The window's own place and size are never scaled.
void ScaleLayout(TForm& form, const TScreenMetrics& screen);

}  // namespace components
