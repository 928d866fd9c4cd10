/*
 * Builds the default font for a screen density, reads style members into flags and turns the
 * result into a platform font request.
 */
#include "components/controls/window_font.h"

#include "components/controls/mul_div.h"

namespace components {

TWindowFont TWindowFont::Default(int pixelsPerInch) {
    TWindowFont font;
    // At 96 pixels per inch, 8 × 96 / 72 = 10.67 rounds to 11, so Height is −11; at 120 it is −13.
    font.Height = -MulDiv(8, pixelsPerInch, 72);
    return font;
}

bool TWindowFont::SetStyle(const std::vector<std::string>& members) {
    // Styles not listed end up off. An unknown member returns false with those before it already
    // applied.
    Bold = Italic = Underline = StrikeOut = false;
    for (const std::string& m : members) {
        if (m == "fsBold") Bold = true;
        else if (m == "fsItalic") Italic = true;
        else if (m == "fsUnderline") Underline = true;
        else if (m == "fsStrikeOut") StrikeOut = true;
        else return false;
    }
    return true;
}

platform::FontSpec TWindowFont::ToFontSpec() const {
    platform::FontSpec wanted;
    wanted.Name = Name;
    wanted.Bold = Bold;
    wanted.Italic = Italic;
    wanted.Underline = Underline;
    wanted.StrikeOut = StrikeOut;
    // Only one of the two heights is ever non-zero; a Height of 0 leaves both 0.
    wanted.PixelHeight = Height < 0 ? -Height : 0;
    wanted.CellHeight = Height > 0 ? Height : 0;
    return wanted;
}

}  // namespace components
