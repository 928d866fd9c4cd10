/*
 * Adapts a window's font and controls to the screen's density and measured text height.
 */
#include "components/layout_scaling.h"

#include "components/control.h"
#include "components/form.h"
#include "components/mul_div.h"

namespace components {

int ScaledFontHeight(const TFontSpec& stored, int designedPpi, int screenPpi) {
    // A font that equals the screen's own default already suits its density, so it is not scaled.
    if (screenPpi == designedPpi || stored == TFontSpec::Default(screenPpi)) return stored.Height;
    // A height of -12 designed at 96 becomes -18 at 144.
    return MulDiv(stored.Height, screenPpi, designedPpi);
}

void ScaleLayout(TForm& form, const TScreenMetrics& screen) {
    TFontSpec font = form.FontSpec();
    font.Height = ScaledFontHeight(font, form.PixelsPerInch(), screen.PixelsPerInch);
    if (font != form.FontSpec()) form.SetFontSpec(font);
    const int measured = screen.TextHeight(form.font());
    if (measured == form.TextHeight()) return;
    for (TControl* control : form.Controls()) control->ChangeScale(measured, form.TextHeight());
}

}  // namespace components
