#pragma once
// Writing a number as text.

#include <string>

#include "conversion/extended.h"

namespace conversion::inline CONVERSION_VARIANT {

// Writes a number with at most 15 significant digits. With a comma:
//   187.5 -> "187,5"   1/3 -> "0,333333333333333"   -0 -> "0"
//   999999999999999.5 -> "1E15"   0.00001 -> "1E-5"   1e100 -> "1E100"
// Never fails; a double's text is at most 22 characters.
std::string FormatNumber(Extended value);

}  // namespace conversion::inline CONVERSION_VARIANT
