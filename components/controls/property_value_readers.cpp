/*
 * Takes a stored PropertyValue apart for the setters: As asks the variant for one alternative and
 * fails with EReadError for any other. The text, identifier, set and binary readers return
 * references into the value they are given, so it must outlive their use.
 */
#include "components/controls/property_value_readers.h"

#include <limits>

#include "components/definition/exceptions.h"

namespace components {

void ThrowInvalidPropertyValue() { throw EReadError("Invalid property value"); }

template <class T>
static const T& As(const PropertyValue& value) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    ThrowInvalidPropertyValue();
}

int IntegerValue(const PropertyValue& value) {
    const std::int64_t v = As<std::int64_t>(value);
    // Stored integers are 64 bits wide; 2147483648 is refused here, where the cast alone would
    // change its value.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ThrowInvalidPropertyValue();
    return static_cast<int>(v);
}

bool BooleanValue(const PropertyValue& value) { return As<bool>(value); }

const std::string& TextValue(const PropertyValue& value) { return As<std::string>(value); }

const std::string& IdentifierValue(const PropertyValue& value) { return As<Identifier>(value).Name; }

const SetValue& SetOf(const PropertyValue& value) { return As<SetValue>(value); }

const BinaryValue& BinaryOf(const PropertyValue& value) { return As<BinaryValue>(value); }

}  // namespace components
