#include "components/controls/window_font.h"

#include <QFontMetrics>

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

QFont TWindowFont::ToQFont() const {
    // Asked for by its installed substitute ("MS Sans Serif" is shown with
    // DejaVu Sans), which spares the font database a fallback search for a
    // face that is not installed.
    QFont font(QFont::substitute(Name));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    font.setPixelSize(std::max(1, -Height));
    if (Height > 0) {
        // A positive height is the whole cell, internal leading included:
        // the largest character size whose line fits it.
        while (font.pixelSize() > 1 && QFontMetrics(font).height() > Height)
            font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

}  // namespace components
