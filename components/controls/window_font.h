#pragma once
// The window font as the definition gives it: a face name, a character
// height (negative: without internal leading, that is the pixel size), a
// character set, a colour and a style.

#include <string>

#include "components/platform/platform.h"
#include <vector>

namespace components {

struct TWindowFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    std::string Charset = "DEFAULT_CHARSET";
    std::string Color = "clWindowText";
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;

    friend bool operator==(const TWindowFont&, const TWindowFont&) = default;

    // The platform's default font for a screen of pixelsPerInch: "MS Sans
    // Serif" at 8 points, default character set, window-text colour, regular.
    static TWindowFont Default(int pixelsPerInch);

    // Sets the style from set members fsBold, fsItalic, fsUnderline and
    // fsStrikeOut; false for any other member.
    bool SetStyle(const std::vector<std::string>& members);

    // The font to ask the platform for: a negative height is the pixel
    // size, a positive one the whole cell, internal leading included.
    platform::FontSpec ToFontSpec() const;
};

}  // namespace components
