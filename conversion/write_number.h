#pragma once
// Writing a number as text.

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/extended.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

// Writes a number with at most 15 significant digits, trailing zeros
// dropped, in fixed form for 0.0001 <= rounded magnitude < 10^15 and in
// exponent form otherwise. With a comma:
//   0, -0        -> "0"            187.5        -> "187,5"
//   -2.5         -> "-2,5"         1/3          -> "0,333333333333333"
//   1e14         -> "100000000000000"
//   999999999999999.5 -> "1E15"    1234567890123456 -> "1,23456789012346E15"
//   0.0001       -> "0,0001"       0.00001      -> "1E-5"
//   -0.00001234  -> "-1,234E-5"    1e100        -> "1E100"
//   the largest double        -> "1,79769313486232E308"
//   the smallest denormal     -> "4,94065645841247E-324"
// A double's text is at most 22 characters. Never fails; an infinity or a
// not-a-number, which no conversion produces, is written "INF", "-INF", "NAN".
std::string FormatNumber(Extended value);

// Room for the longest text FormatNumber writes, of any extended value: a
// sign, 15 digits, a separator of up to 4 bytes and an exponent such as
// "E-4951" (26 bytes), or a fixed form such as "-0,000" and 15 digits.
inline constexpr std::size_t kLongestNumberText = 32;

// FormatNumber's text, written into `text` rather than a string of its
// own, so that a caller that puts it into a longer text takes no memory
// for it: the returned view lies in `text` (or is a constant text).
std::string_view WriteNumber(Extended value, char (&text)[kLongestNumberText]);

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
