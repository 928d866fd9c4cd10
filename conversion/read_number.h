#pragma once
// Reading a number.

#include <cstdint>
#include <string_view>

#include "conversion/extended.h"
#include "conversion/extended_parts.h"

namespace conversion::inline CONVERSION_VARIANT {

// Reads a number; throws EConvertError ("'%s' is not a valid floating point
// value") for a text that is not one. With a comma as the separator:
//   "62,5" -> 62.5   " 62,5 " -> 62.5   "," -> 0   "-," -> -0   "1e" -> 1
//   "62.5", "", "1 000", "1e5000", "1e4933" -> EConvertError naming the text
// Never gives an infinity or a not-a-number; leaves the floating-point
// environment as it found it.
Extended ParseNumber(std::string_view text);

}  // namespace conversion::inline CONVERSION_VARIANT

// The two halves of reading a number, apart, so that tests can run every
// way of the arithmetic on the same texts.
//
//   Scan(" -62,5e1 ", ",")  -> negative, digits 625, "62" and "5", power 0
//   Scan("62.5", ",")       -> false: not a number
namespace conversion::inline CONVERSION_VARIANT::detail {

struct ScannedNumber {
    bool negative = false;
    // All the digits as one integer; only meaningful for at most 19 digits.
    std::uint64_t digits = 0;
    // The digits before and after the separator.
    std::string_view integerPart, fractionPart;
    // N: the exponent less the number of digits after the separator.
    std::int64_t power = 0;
};

// The grammar of a number, for every text; false when it is not one.
bool Scan(std::string_view text, std::string_view separator, ScannedNumber& number);

// The ways to form D * 10^N; all give the same bits.
enum class Arithmetic {
    kCheapest,      // what ParseNumber takes
    kScaled,        // never D * 10^N rounded once (ExtendedFromDecimal): always the scaling
    kDigitByDigit,  // only the first significant digit as an integer
};

// The magnitude; false when a step overflows.
bool Magnitude(const ScannedNumber& number, Arithmetic arithmetic, ExtendedParts& value);

// ParseNumber by the given way.
Extended ParseNumberBy(std::string_view text, Arithmetic arithmetic);

}  // namespace conversion::inline CONVERSION_VARIANT::detail
