// Storing into a double: the value is rounded to the nearest double, ties
// to even.
//   1.7976931348623158e308 -> the largest double (rounds down to it)
//   1.7976931348623159e308 -> EOverflow, the target keeps its value
//   1e4932                 -> EOverflow
//   1e-320                 -> the denormal written 9,99988867182683E-321
//   1e-400, -1e-400        -> 0, -0

#include <cmath>

#include "conversion/conversion.h"
#include "conversion/floating_point_environment.h"

namespace conversion {
namespace {

// Half an ulp above the largest double: from here on rounding gives an
// infinity (at the tie too, as the largest double's last bit is odd).
constexpr Extended kOverflowThreshold = 0x1.FFFFFFFFFFFFF8p1023L;

[[gnu::noinline]] double RoundToDouble(Extended value) { return static_cast<double>(value); }

}  // namespace

void StoreDouble(double& target, Extended value) {
    ExtendedArithmeticScope scope;
    if (std::fabs(value) >= kOverflowThreshold) throw EOverflow();
    target = RoundToDouble(value);
}

}  // namespace conversion
