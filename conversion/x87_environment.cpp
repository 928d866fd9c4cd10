/*
 * Sets up the floating-point control state that the conversion computes in and puts saved x87
 * exception flags back afterwards. It is compiled only where Extended is the processor's own type.
 */
#include "conversion/extended.h"

#if CONVERSION_HARDWARE_EXTENDED

#include <cstring>

#include "conversion/floating_point_environment.h"
#include "conversion/x87_environment.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

void SetFloatingPointEnvironment() {
    // Flags are cleared before the control word is loaded, because fldcw first raises any unmasked
    // exception still pending, while fnclex does not wait.
    asm volatile("fnclex" : : : "memory");
    WriteX87Control(kX87Control);
#if defined(__SSE__)
    WriteSseControl(kSseControl);
#endif
}

void RestoreX87Flags(std::uint16_t status) {
    constexpr std::uint16_t kFlags = 0x00FF;
    if ((status & kFlags) == 0) {
        asm volatile("fnclex" : : : "memory");
        return;
    }
    // The 28-byte environment image: control word at 0, status word at 4.
    unsigned char image[28];
    // No instruction loads the status word alone, so the whole environment is stored, its low
    // status byte replaced and the image loaded again. That load also brings back the exception
    // masks, which fnstenv sets after storing.
    asm volatile("fnstenv %0" : "=m"(image) : : "memory");
    std::uint16_t current;
    std::memcpy(&current, image + 4, sizeof current);
    current = static_cast<std::uint16_t>((current & ~kFlags) | (status & kFlags));
    std::memcpy(image + 4, &current, sizeof current);
    asm volatile("fldenv %0" : : "m"(image) : "memory");
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion

#endif
