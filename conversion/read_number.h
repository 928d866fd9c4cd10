#pragma once
// Reading a number.

#include <cstdint>
#include <string_view>

#include "conversion/extended.h"
#include "conversion/extended_parts.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

// Reads a number; throws EConvertError ("'%s' is not a valid floating point
// value", naming the text) for a text that is not one. Never gives an
// infinity or a not-a-number; leaves the floating-point environment as it
// found it.
//
// A number is, in this order and nothing else: blanks (character 32 only),
// at most one sign, digits, optionally the decimal separator and digits
// (digits and separator together at least one character), optionally an
// exponent (E or e, at most one sign, digits), blanks. With a comma:
//   "62,5"   -> 62.5        " 62,5 " -> 62.5       ","   -> 0
//   "-,"     -> -0          "5,"     -> 5          ",5"  -> 0.5
//   "1e"     -> 1           "1E+"    -> 1          "1E0005" -> 100000
//   "62.5", "", " ", "+", "e5", "1e--5", "- 1", "1 e5", "\t1", "1 000"
//            -> EConvertError "'62.5' is not a valid floating point value"
//
// Exponent digits are taken only while the exponent is below 500:
//   "1e4999" -> 10^4999, which overflows: not a number
//   "1e5000" -> a digit is left over: not a number
//   "0e4999" -> 0
//
// The value is that of the x87 unit's reading, step by step; any overflow
// on the way makes the text no number:
//   "1e4932" -> 1e4932      "1e4933" -> not a number
//   "1," followed by 4933 zeros -> not a number (the digits overflow)
// The sign comes last: "-0" -> -0.
Extended ParseNumber(std::string_view text);

}  // namespace CONVERSION_VARIANT
}  // namespace conversion

// The two halves of reading a number, apart, so that tests can run every
// way of the arithmetic on the same texts and compare them with
// ParseNumber.
//
//   Scan(" -62,5e1 ", ",")  -> negative, digits 625, "62" and "5", power 0
//   Scan("62.5", ",")       -> false: not a number
namespace conversion {
inline namespace CONVERSION_VARIANT {
namespace detail {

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

// The ways to form D * 10^N step by step. They give the same bits as each
// other and as ParseNumber, which rounds D * 10^N once where every step but
// the last is exact and takes kScaled otherwise.
enum class Arithmetic {
    kScaled,        // D as an integer when it has at most 19 digits, then the scaling
    kDigitByDigit,  // only the first significant digit as an integer
};

// D * 10^N, without the sign; false when a step overflows.
bool DigitsTimesPowerOfTen(const ScannedNumber& number, Arithmetic arithmetic, ExtendedParts& value);

}  // namespace detail
}  // namespace CONVERSION_VARIANT
}  // namespace conversion
