#include "conversion/store_double.h"

#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/floating_point_environment.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {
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

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
