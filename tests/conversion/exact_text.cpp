#include "exact_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace conversion::testing {

std::string ExactText(Extended value) {
    const ExtendedFields fields = FieldsOf(value);
    const ExtendedParts parts = PartsOf(fields.significand, fields.signAndExponent);
    char text[64];
    std::snprintf(text, sizeof text, "%s0x%016llXp%+d%s", IsNegative(fields.signAndExponent) ? "-" : "",
                  static_cast<unsigned long long>(parts.significand), parts.exponent,
                  (fields.signAndExponent & 0x7FFF) == 0x7FFF ? " (special)" : "");
    return text;
}

std::string ExactText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

Extended FromLiteral(long double value) {
#if CONVERSION_HARDWARE_EXTENDED
    return value;
#else
    if (LDBL_MANT_DIG == 64) {
        // The x87 format itself: its bytes.
        ExtendedFields fields{};
        std::memcpy(&fields.significand, &value, 8);
        std::memcpy(&fields.signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
        return ExtendedOf(fields);
    }
    const bool negative = std::signbit(value);
    const long double magnitude = std::fabs(value);
    if (std::isnan(value)) return ExtendedOf(ExtendedParts{0xC000000000000000, kSpecialExponent}, negative);
    if (std::isinf(value)) return ExtendedOf(ExtendedParts{kTopBit, kSpecialExponent}, negative);
    if (magnitude == 0) return ExtendedOf(ExtendedParts{0, 0}, negative);
    // 64 bits below the leading one, fewer below the normal range.
    int exponent = std::ilogb(magnitude) - 63;
    if (exponent < kSmallestExponent) exponent = kSmallestExponent;
    const long double scaled = std::nearbyint(std::ldexp(magnitude, -exponent));
    if (scaled >= 0x1p64L) return ExtendedOf(ExtendedParts{kTopBit, exponent + 1}, negative);
    return ExtendedOf(ExtendedParts{static_cast<std::uint64_t>(scaled), exponent}, negative);
#endif
}

bool IsFinite(Extended value) { return (FieldsOf(value).signAndExponent & 0x7FFF) != 0x7FFF; }

}  // namespace conversion::testing
