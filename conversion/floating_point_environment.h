#pragma once
// The floating-point environment around the conversion's work.
//
// ArithmeticScope is opened by every operation that computes (reading into
// a double, the product, writing): on x86 it puts the x87 and SSE control
// words of the program in force and afterwards leaves them, and the status
// flags, exactly as it found them (x87_environment.h). Where Extended is
// the software type, the extended arithmetic needs nothing of the
// processor, and the scope saves the platform's environment (rounding,
// flags) and gives it back afterwards, so that no double operation of the
// conversion is seen from outside.
//
// ExtendedUnitScope is the cheaper scope for work that uses the extended
// unit alone (on x86 the x87 unit; nothing elsewhere).

#include "conversion/extended.h"

#if CONVERSION_HARDWARE_EXTENDED
#include "conversion/x87_environment.h"
#else
#include <cfenv>
#endif

namespace conversion {
inline namespace CONVERSION_VARIANT {

// Sets the floating-point environment in which the program computes:
// 64-bit significand, rounding to nearest with ties to even, nothing pending.
// On x86 the x87 control word 0x037F (every exception masked) and MXCSR
// 0x1F80; elsewhere rounding to nearest with every flag clear, the 64-bit
// arithmetic being the software type's own. Errors are found by explicit
// checks, never by traps. Called first at start-up.
void SetFloatingPointEnvironment();

#if CONVERSION_HARDWARE_EXTENDED

using ArithmeticScope = ExtendedArithmeticScope;
using ExtendedUnitScope = X87ArithmeticScope;

#else

class ArithmeticScope {
public:
    ArithmeticScope() { std::fegetenv(&environment_); }
    ~ArithmeticScope() { std::fesetenv(&environment_); }
    ArithmeticScope(const ArithmeticScope&) = delete;
    ArithmeticScope& operator=(const ArithmeticScope&) = delete;

private:
    std::fenv_t environment_;
};

struct ExtendedUnitScope {};

#endif

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
