#include "components/loader/layout_scaling.h"

#include "components/controls/control.h"
#include "components/controls/form.h"
#include "components/controls/mul_div.h"

namespace components {
namespace {

// The window font for the screen and the factor its controls are scaled
// by: T over the stored text height.
struct Scale {
    TWindowFont Font;
    int Numerator;
    int Denominator;
};

Scale ScaleFor(const TForm& form, const TWindowFont& stored, const TScreenMetrics& screen) {
    TWindowFont font = stored;
    font.Height = ScaledFontHeight(stored, form.PixelsPerInch(), screen.PixelsPerInch);
    return {font, screen.TextHeight(font), form.TextHeight()};
}

}  // namespace

int ScaledFontHeight(const TWindowFont& stored, int designedPpi, int screenPpi) {
    if (screenPpi == designedPpi || stored == TWindowFont::Default(screenPpi)) return stored.Height;
    return MulDiv(stored.Height, screenPpi, designedPpi);
}

void ScaleLayout(TForm& form, const TScreenMetrics& screen) {
    const Scale scale = ScaleFor(form, form.WindowFont(), screen);
    if (scale.Font != form.WindowFont()) form.SetWindowFont(scale.Font);
    if (scale.Numerator == scale.Denominator) return;
    for (TControl* control : form.Controls()) control->ChangeScale(scale.Numerator, scale.Denominator);
}

TDesignedLayout DesignedLayout(const TForm& form) {
    TDesignedLayout designed{form.WindowFont(), {}};
    for (const TControl* control : form.Controls()) designed.Bounds.push_back(control->BoundsRect());
    return designed;
}

void ScaleLayoutAgain(TForm& form, const TDesignedLayout& designed, const TScreenMetrics& screen) {
    const Scale scale = ScaleFor(form, designed.Font, screen);
    const std::vector<TControl*>& controls = form.Controls();
    for (std::size_t i = 0; i < controls.size() && i < designed.Bounds.size(); ++i) {
        controls[i]->SetBoundsRect(designed.Bounds[i]);
        if (scale.Numerator != scale.Denominator) controls[i]->ChangeScale(scale.Numerator, scale.Denominator);
    }
    // Set even when unchanged: every control fits its font again, labels
    // their text and fields their height, as after loading.
    form.SetWindowFont(scale.Font);
}

}  // namespace components
