#pragma once
// The value kinds of the binary component stream ("TPF0"): one byte before
// each property value says how the value is written.

#include <cstdint>

namespace components {

enum class ValueKind : std::uint8_t {
    vaNull = 0,         // end of a list of properties, components or values
    vaList = 1,         // values up to vaNull
    vaInt8 = 2,         // signed, 1 byte
    vaInt16 = 3,        // signed, 2 bytes little-endian
    vaInt32 = 4,        // signed, 4 bytes little-endian
    vaExtended = 5,     // 80-bit floating point, 10 bytes
    vaString = 6,       // length byte, single-byte characters
    vaIdent = 7,        // length byte, identifier characters
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,      // 32-bit little-endian count, bytes
    vaSet = 11,         // identifiers (length byte, characters) up to an empty one
    vaLString = 12,     // 32-bit count, single-byte characters
    vaNil = 13,
    vaCollection = 14,  // collection items up to vaNull
    vaSingle = 15,      // 32-bit floating point
    vaCurrency = 16,    // 64-bit integer scaled by 10000
    vaDate = 17,        // 64-bit floating point
    vaWString = 18,     // 32-bit count of UTF-16 code units, little-endian
    vaInt64 = 19,       // signed, 8 bytes little-endian
    vaUTF8String = 20,  // 32-bit count, UTF-8 bytes
};

inline constexpr std::uint8_t kLastValueKind = 20;

}  // namespace components
