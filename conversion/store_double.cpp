// Storing into a double: the value is rounded to the nearest double, ties
// to even.
//   1.7976931348623158e308 -> the largest double (rounds down to it)
//   1.7976931348623159e308 -> EOverflow, the target keeps its value
//   1e4932                 -> EOverflow
//   1e-320                 -> the denormal written 9,99988867182683E-321
//   1e-400, -1e-400        -> 0, -0

#include "conversion/store_double.h"

#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/floating_point_environment.h"

namespace conversion::inline CONVERSION_VARIANT {
namespace {

// Half an ulp above the largest double, 0x1.FFFFFFFFFFFFF8p1023: from here
// on rounding gives an infinity (at the tie too, as the largest double's
// last bit is odd).
constexpr ExtendedParts kOverflowThreshold{0xFFFFFFFFFFFFFC00, 1023 - 63};

#if CONVERSION_HARDWARE_EXTENDED
// Out of line so that the x87 store stays inside the scope that sets the
// control word.
[[gnu::noinline]] double RoundToDouble(Extended value) { return static_cast<double>(value); }
#else
double RoundToDouble(Extended value) { return value.ToDouble(); }
#endif

}  // namespace

void StoreDouble(double& target, Extended value) {
    ArithmeticScope scope;
    if (Magnitude(value) >= ExtendedOf(kOverflowThreshold)) throw EOverflow();
    target = RoundToDouble(value);
}

}  // namespace conversion::inline CONVERSION_VARIANT
