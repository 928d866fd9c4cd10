#pragma once
// Colour names of window definitions (clMoneyGreen, clWindowText, ...).

#include <optional>
#include <string_view>

#include "components/platform/platform.h"

namespace components {

// The colour a name stands for; system colours come from the platform's
// palette. Nothing for a name that is not a colour.
std::optional<platform::Rgb> NamedColor(std::string_view name);

}  // namespace components
