#pragma once
// Storing an extended value into a double.

#include "conversion/extended.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

// Rounds value to the nearest double, ties to even, into target; throws
// EOverflow and leaves target unchanged when the result does not fit.
//   1.7976931348623158e308 -> the largest double (rounds down to it)
//   1.7976931348623159e308 -> EOverflow, the target keeps its value
//   1e4932                 -> EOverflow
//   1e-320                 -> the denormal written 9,99988867182683E-321
//   1e-400, -1e-400        -> 0, -0
void StoreDouble(double& target, Extended value);

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
