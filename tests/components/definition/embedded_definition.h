#pragma once
// The real window definition, compiled from resources/Unit1.form by this
// build's form compiler and embedded in the test program as TFORM1.

#include <span>

#include "components/application/resources.h"

namespace definition_test {

inline std::span<const unsigned char> EmbeddedDefinition() { return components::FindResource("TFORM1").value(); }

}  // namespace definition_test
