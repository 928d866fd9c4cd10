#pragma once
// Colour names of window definitions (clMoneyGreen, clWindowText, ...).

#include <QColor>
#include <optional>
#include <string_view>

namespace components {

// The colour a name stands for; system colours come from the application's
// palette. Nothing for a name that is not a colour.
std::optional<QColor> NamedColor(std::string_view name);

}  // namespace components
