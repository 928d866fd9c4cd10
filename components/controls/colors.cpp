/*
 * Looks a colour name up in two compile-time tables, the fixed colours first and then the system
 * colours. A fixed entry carries its value, while a system entry carries only a role, which the
 * backend turns into a colour at each call. A name in neither table gives nullopt.
 */
#include "components/controls/colors.h"

#include <array>

namespace components {
namespace {

struct Fixed {
    std::string_view Name;
    platform::Rgb Rgb;
};
// Values read 0xRRGGBB: clRed is 0xFF0000, clBlue 0x0000FF. The count must match the list: with
// too few entries the rest would have empty names, which an empty lookup would match.
constexpr std::array<Fixed, 20> kFixed{{
    {"clBlack", 0x000000},  {"clMaroon", 0x800000}, {"clGreen", 0x008000},   {"clOlive", 0x808000},
    {"clNavy", 0x000080},   {"clPurple", 0x800080}, {"clTeal", 0x008080},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},    {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},   {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA4A0A0},
}};

struct System {
    std::string_view Name;
    platform::SystemColor Color;
};
constexpr std::array<System, 7> kSystem{{
    {"clWindow", platform::SystemColor::Window},
    {"clWindowText", platform::SystemColor::WindowText},
    {"clBtnFace", platform::SystemColor::ButtonFace},
    {"clBtnText", platform::SystemColor::ButtonText},
    {"clHighlight", platform::SystemColor::Highlight},
    {"clHighlightText", platform::SystemColor::HighlightText},
    {"clGrayText", platform::SystemColor::GrayText},
}};

}  // namespace

// The comparison is exact, case included: "clRed" is found, "clred" is not.
std::optional<platform::Rgb> NamedColor(std::string_view name) {
    for (const Fixed& c : kFixed)
        if (c.Name == name) return c.Rgb;
    for (const System& c : kSystem)
        if (c.Name == name) return platform::Backend().SystemColorOf(c.Color);
    return std::nullopt;
}

}  // namespace components
