#pragma once
// Reads the binary component stream ("TPF0") back into a component tree.
// A damaged stream (wrong signature, truncated, a count beyond the end, an
// unknown value kind) fails with EReadError and a message that names the
// fault; a fault inside a property's value names the property too:
// "Error reading Image1.Picture.Data: Stream read error".

#include <span>

#include "components/definition/component_record.h"

namespace components {

ComponentRecord ReadComponentStream(std::span<const unsigned char> stream);

// "Error reading %s%s%s: %s" with the component's name, ".", the property
// path and the underlying message.
std::string PropertyReadErrorMessage(const std::string& component, const std::string& path,
                                     const std::string& message);

}  // namespace components
