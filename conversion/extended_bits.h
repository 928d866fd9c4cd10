#pragma once
// The fields of an extended value, read from its bytes without touching
// the floating-point unit.
//   BitsOf(1.0L)    -> {0x8000000000000000, scale -63, positive}
//   BitsOf(-0.0L)   -> {0, ..., negative}
//   BitsOf(inf)     -> {0x8000000000000000, ..., special}

#include <cstdint>
#include <cstring>

#include "conversion/conversion.h"

namespace conversion {

struct ExtendedBits {
    std::uint64_t significand;
    int scale;      // value = significand * 2^scale, denormals too
    bool negative;
    bool special;   // an infinity or a not-a-number

    // The power of two of the leading bit, for normal values.
    int LeadingPower() const { return scale + 63; }
};

inline ExtendedBits BitsOf(const Extended& value) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    return {significand, (biased == 0 ? 1 : biased) - 16383 - 63,
            (signAndExponent & 0x8000) != 0, biased == 0x7FFF};
}

}  // namespace conversion
