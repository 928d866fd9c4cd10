#pragma once
// One property value of a window definition, as the component stream holds
// it. Plain C++: shared by the definition compiler and the loader.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "conversion/extended.h"

namespace components {

struct Identifier {
    std::string Name;
    friend bool operator==(const Identifier&, const Identifier&) = default;
};

// The members of a set, e.g. [fsBold, fsItalic].
struct SetValue {
    std::vector<std::string> Members;
    friend bool operator==(const SetValue&, const SetValue&) = default;
};

struct BinaryValue {
    std::vector<unsigned char> Bytes;
    friend bool operator==(const BinaryValue&, const BinaryValue&) = default;
};

// A floating-point value (extended, single, currency or date in the stream),
// held in the stream's own 80-bit extended format on every processor.
struct RealValue {
    conversion::Extended Value;
    friend bool operator==(const RealValue&, const RealValue&) = default;
};

// Nil, an integer, a boolean, a text (UTF-8), an identifier, a set, a block
// of bytes or a floating-point number.
using PropertyValue = std::variant<std::monostate, std::int64_t, bool, std::string, Identifier,
                                   SetValue, BinaryValue, RealValue>;

// What a value is, for messages: "an integer", "a text", ...
const char* DescribeValue(const PropertyValue& value);

}  // namespace components
