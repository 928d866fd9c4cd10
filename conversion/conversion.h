#pragma once
// The conversion core: reading and writing number text, storing into
// doubles, and the recalculation of one press of "Пересчет".
// Plain C++, no window system.

#include <string>
#include <string_view>

#include "conversion/exceptions.h"
#include "conversion/extended.h"

namespace conversion::inline CONVERSION_VARIANT {

// Extended, the 80-bit extended format, and what may be done with it:
// conversion/extended.h.

// Sets the floating-point environment in which the program computes:
// 64-bit significand, rounding to nearest with ties to even, nothing pending.
// On x86 the x87 control word 0x037F (every exception masked) and MXCSR
// 0x1F80; elsewhere rounding to nearest with every flag clear, the 64-bit
// arithmetic being the software type's own. Errors are found by explicit
// checks, never by traps. Called first at start-up.
void SetFloatingPointEnvironment();

// Reads a number; throws EConvertError ("'%s' is not a valid floating point
// value") for a text that is not one. With a comma as the separator:
//   "62,5" -> 62.5   " 62,5 " -> 62.5   "," -> 0   "-," -> -0   "1e" -> 1
//   "62.5", "", "1 000", "1e5000", "1e4933" -> EConvertError naming the text
// Never gives an infinity or a not-a-number; leaves the floating-point
// environment as it found it.
Extended ParseNumber(std::string_view text);

// Rounds value to the nearest double into target; throws EOverflow and
// leaves target unchanged when the result does not fit.
//   1.7976931348623158e308 -> the largest double   1e4932 -> EOverflow
//   1e-400 -> 0   -1e-400 -> -0   1e-320 -> the denormal 9,99988867182683E-321
void StoreDouble(double& target, Extended value);

// Writes a number with at most 15 significant digits. With a comma:
//   187.5 -> "187,5"   1/3 -> "0,333333333333333"   -0 -> "0"
//   999999999999999.5 -> "1E15"   0.00001 -> "1E-5"   1e100 -> "1E100"
// Never fails; a double's text is at most 22 characters.
std::string FormatNumber(Extended value);

// The decimal separator shared by reading and writing: one character
// (UTF-8); anything else sets the full stop.
//   "," -> ","   "٫" -> "٫"   "" -> "."   ",." -> "."   "\xD9" -> "."
void SetDecimalSeparator(std::string_view character);
std::string DecimalSeparator();

// The conversion state; each is 0 when the program starts.
extern double Rate, Price, Total;

// One recalculation: the rate text and the price text as the fields hold
// them, giving the result line or "Введите другой курс". With a comma:
//   ("62,5", "3") -> "3 $ = 187,5 руб."   ("0", "3") -> "Введите другой курс"
//   ("62,5", "") -> EConvertError, Rate now 62.5, Price and Total kept
//   ("1e300", "1e9") -> EOverflow, Rate and Price stored, Total kept
std::string Recalculate(std::string_view rateText, std::string_view priceText);

}  // namespace conversion::inline CONVERSION_VARIANT
