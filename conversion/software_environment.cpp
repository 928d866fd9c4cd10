#include "conversion/extended.h"

#if !CONVERSION_HARDWARE_EXTENDED

#include <cfenv>

#include "conversion/floating_point_environment.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

// The extended arithmetic is the software type's own; the processor's
// double arithmetic rounds to nearest with nothing pending.
void SetFloatingPointEnvironment() {
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion

#endif
