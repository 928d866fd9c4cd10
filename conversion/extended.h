#pragma once
// conversion::Extended, the 80-bit extended format (15-bit exponent, 64-bit
// significand with its leading bit explicit, denormals below 2^-16382):
// the processor's long double on x86 and x86-64, and elsewhere (or where
// CONVERSION_SOFTWARE_EXTENDED is defined) a software type with the same
// values, the same rounding (to nearest, ties to even, at 64 bits, into the
// denormals) and the same memory layout on little-endian machines: the
// significand in bytes 0 to 7, the sign and the exponent in bytes 8 and 9.
//
// What code outside the conversion may do with it, the same on every
// platform:
//   Extended a = Extended(640.0) / 480;        from a double or an integer
//   Extended b = Extended(300) * a;            rounded at 64 bits
//   std::int64_t n = TruncateToInteger(b);     toward zero: 400
//   ExtendedToBytes(b, bytes); ExtendedFromBytes(bytes)   the 10 bytes
// The operators + and - are not offered by the software type.

#include <cstdint>

#if defined(CONVERSION_SOFTWARE_EXTENDED) || !(defined(__x86_64__) || defined(__i386__))
#define CONVERSION_HARDWARE_EXTENDED 0
#include "conversion/software_extended.h"
#else
#define CONVERSION_HARDWARE_EXTENDED 1
#include <cfloat>
#include <cstring>
#endif

#include "conversion/extended_parts.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

inline constexpr int kExtendedBytes = 10;

#if CONVERSION_HARDWARE_EXTENDED

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must have a 64-bit significand");
static_assert(LDBL_MAX_EXP == 16384, "Extended must have a 15-bit exponent");

inline ExtendedFields FieldsOf(const Extended& value) {
    ExtendedFields fields{};
    std::memcpy(&fields.significand, &value, sizeof fields.significand);
    std::memcpy(&fields.signAndExponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof fields.signAndExponent);
    return fields;
}

inline Extended ExtendedOf(const ExtendedFields& fields) {
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &fields.significand, sizeof fields.significand);
    std::memcpy(bytes + 8, &fields.signAndExponent, sizeof fields.signAndExponent);
    Extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Toward zero; the value must fit.
inline std::int64_t TruncateToInteger(Extended value) { return static_cast<std::int64_t>(value); }

#else

using Extended = SoftwareExtended;

inline ExtendedFields FieldsOf(const Extended& value) { return value.Fields(); }
inline Extended ExtendedOf(const ExtendedFields& fields) { return Extended(fields); }

inline std::int64_t TruncateToInteger(Extended value) { return value.TruncateToInteger(); }

#endif

// The parts of the magnitude, and the sign.
inline ExtendedParts PartsOf(const Extended& value) {
    const ExtendedFields fields = FieldsOf(value);
    return PartsOf(fields.significand, fields.signAndExponent);
}
inline bool IsNegative(const Extended& value) { return IsNegative(FieldsOf(value).signAndExponent); }

// A magnitude in the rounded form of extended_parts.h, with a sign.
inline Extended ExtendedOf(const ExtendedParts& parts, bool negative = false) {
    return ExtendedOf(ExtendedFields{parts.significand, SignAndExponentOf(parts, negative)});
}

// The value without its sign.
inline Extended Magnitude(const Extended& value) {
    const ExtendedFields fields = FieldsOf(value);
    return ExtendedOf(ExtendedFields{fields.significand, static_cast<std::uint16_t>(fields.signAndExponent & 0x7FFF)});
}

// The 10 bytes of the format, little-endian, whatever the machine.
inline void ExtendedToBytes(const Extended& value, unsigned char (&bytes)[kExtendedBytes]) {
    const ExtendedFields fields = FieldsOf(value);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(fields.significand >> (8 * i));
    bytes[8] = static_cast<unsigned char>(fields.signAndExponent);
    bytes[9] = static_cast<unsigned char>(fields.signAndExponent >> 8);
}

inline Extended ExtendedFromBytes(const unsigned char (&bytes)[kExtendedBytes]) {
    ExtendedFields fields{0, static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8))};
    for (int i = 0; i < 8; ++i) fields.significand |= std::uint64_t{bytes[i]} << (8 * i);
    return ExtendedOf(fields);
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
