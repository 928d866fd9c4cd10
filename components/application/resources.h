#pragma once
// Resources embedded in the executable, found by name ("TFORM1", "MAINICON").
// The build turns each resource file into a generated source that registers
// its bytes here before main runs (see cmake/EmbedResource.cmake).

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace components {

using ResourceBytes = std::span<const unsigned char>;

// Names are compared without regard to ASCII case, as resource names are.
std::optional<ResourceBytes> FindResource(std::string_view name);

// Called by the generated sources; the bytes must live for the whole run.
void RegisterResource(std::string_view name, ResourceBytes bytes);

}  // namespace components
