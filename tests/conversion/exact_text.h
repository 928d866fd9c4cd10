#pragma once
// Exact texts of values, so that comparisons see every bit and the sign of
// zero: ExactText(-0.0) -> "-0x0p+0"; and values written as long double
// literals, made Extended.

#include <string>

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

bool IsFinite(Extended value);

}  // namespace conversion::testing
