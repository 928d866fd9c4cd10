#pragma once
// The layout scaling of a window at load, for a screen whose density or
// text height differs from the one the definition was laid out for, and
// again whenever the window moves to a monitor of another density.

#include <vector>

#include "components/controls/window_font.h"
#include "components/loader/screen_metrics.h"
#include "components/platform/platform.h"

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

// The window's font and its controls' bounds as its definition gives them,
// before any scaling; the bounds in the order of the window's controls.
struct TDesignedLayout {
    TWindowFont Font;
    std::vector<platform::Rect> Bounds;
};
TDesignedLayout DesignedLayout(const TForm& form);

// Lays the window out again for another screen by ScaleLayout's rule, from
// the designed layout, so that nothing drifts however often the density
// changes; each control then fits the new font as it did at load. Texts,
// focus and selections stay as they are.
void ScaleLayoutAgain(TForm& form, const TDesignedLayout& designed, const TScreenMetrics& screen);

}  // namespace components
