#include "components/loader/layout_scaling.h"

#include "components/controls/control.h"
#include "components/controls/form.h"
#include "components/controls/mul_div.h"

namespace components {

int ScaledFontHeight(const TWindowFont& stored, int designedPpi, int screenPpi) {
    if (screenPpi == designedPpi || stored == TWindowFont::Default(screenPpi)) return stored.Height;
    return MulDiv(stored.Height, screenPpi, designedPpi);
}

void ScaleLayout(TForm& form, const TScreenMetrics& screen) {
    TWindowFont font = form.WindowFont();
    font.Height = ScaledFontHeight(font, form.PixelsPerInch(), screen.PixelsPerInch);
    if (font != form.WindowFont()) form.SetWindowFont(font);
    const int measured = screen.TextHeight(form.WindowFont());
    if (measured == form.TextHeight()) return;
    for (TControl* control : form.Controls()) control->ChangeScale(measured, form.TextHeight());
}

}  // namespace components
