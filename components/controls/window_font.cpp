#include "components/controls/window_font.h"

#include "components/controls/mul_div.h"

namespace components {

TWindowFont TWindowFont::Default(int pixelsPerInch) {
    TWindowFont font;
    font.Height = -MulDiv(8, pixelsPerInch, 72);
    return font;
}

bool TWindowFont::SetStyle(const std::vector<std::string>& members) {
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
    platform::FontSpec spec;
    spec.Name = Name;
    spec.Bold = Bold;
    spec.Italic = Italic;
    spec.Underline = Underline;
    spec.StrikeOut = StrikeOut;
    spec.PixelHeight = Height < 0 ? -Height : 0;
    spec.CellHeight = Height > 0 ? Height : 0;
    return spec;
}

}  // namespace components
