#pragma once
// Exact texts of values, so that comparisons see every bit and the sign of
// zero: ExactText(-0.0) -> "-0x0p+0"; and values written as long double
// literals, made Extended.

#include <cfloat>
#include <string>
#include <string_view>

#include "conversion/conversion.h"

namespace conversion::testing {

// The fields of the extended format: "-0x8000000000000000p-63" for -1.
std::string ExactText(Extended value);
std::string ExactText(double value);

// The extended value nearest to a long double literal: the literal itself
// where long double is the extended format; else rounded to 64 bits, into
// the denormals, as the literal's decimal text would be (which the wider
// long double of such a machine holds exactly enough for the tests' values).
Extended FromLiteral(long double value);

// The extended value nearest to a number written as a C++ floating literal
// (decimal, or hexadecimal with a binary exponent; a sign before it;
// no suffix): rounded to 64 bits, into the denormals, exactly, by integers
// of any size, with no help from the machine's long double.
//   FromText("0.1")          -> 0xCCCCCCCCCCCCCCCDp-67
//   FromText("-0x1p-16445")  -> -0x0000000000000001p-16445 (a denormal)
Extended FromText(std::string_view literal);

// A floating literal made Extended: through the compiler's long double
// where that holds the extended format's values, else from the literal's
// text (armhf, armel, mipsel, whose long double is a double, and ppc64el,
// whose long double has a double's exponent). The literal without suffix:
//   EXTENDED_LITERAL(1e4000), EXTENDED_LITERAL(-0x1.0000000000000802p0)
#if LDBL_MANT_DIG >= 64 && LDBL_MAX_EXP >= 16384
#define EXTENDED_LITERAL(literal) ::conversion::testing::FromLiteral(literal##L)
#else
#define EXTENDED_LITERAL(literal) ::conversion::testing::FromText(#literal)
#endif

bool IsFinite(Extended value);

}  // namespace conversion::testing
