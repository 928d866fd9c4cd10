#pragma once
// Exact hexadecimal texts of values, so that comparisons see every bit
// and the sign of zero: ExactText(-0.0) -> "-0x0p+0".

#include <string>

namespace conversion::testing {

std::string ExactText(long double value);
std::string ExactText(double value);

}  // namespace conversion::testing
