#pragma once
// The conversion core: reading and writing number text, storing into
// doubles, and the recalculation of one press of "Пересчет".
// Plain C++, no window system.

#include <cfloat>
#include <string>
#include <string_view>

#include "conversion/exceptions.h"

namespace conversion {

// The 80-bit extended format of x86: 15-bit exponent, 64-bit significand.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must have a 64-bit significand");
static_assert(LDBL_MAX_EXP == 16384, "Extended must have a 15-bit exponent");

// Sets the floating-point environment in which the program computes:
// 64-bit significand, rounding to nearest with ties to even, nothing pending.
void SetFloatingPointEnvironment();

// Reads a number; throws EConvertError ("'%s' is not a valid floating point
// value") for a text that is not one.
Extended ParseNumber(std::string_view text);

// Rounds value to the nearest double into target; throws EOverflow and
// leaves target unchanged when the result does not fit.
void StoreDouble(double& target, Extended value);

// Writes a number with at most 15 significant digits.
std::string FormatNumber(Extended value);

// The decimal separator shared by reading and writing: one character
// (UTF-8); anything else sets the full stop.
void SetDecimalSeparator(std::string_view character);
std::string DecimalSeparator();

// The conversion state; each is 0 when the program starts.
extern double Rate, Price, Total;

// One recalculation: the rate text and the price text as the fields hold
// them, giving the result line or "Введите другой курс".
std::string Recalculate(std::string_view rateText, std::string_view priceText);

}  // namespace conversion
