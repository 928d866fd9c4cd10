#pragma once
// Reading typed values out of a PropertyValue for the loader's setters.

#include <string>

#include "components/definition/property_value.h"

namespace components {

// Each throws EReadError "Invalid property value" for a value of another kind.
int IntegerValue(const PropertyValue& value);
bool BooleanValue(const PropertyValue& value);
const std::string& TextValue(const PropertyValue& value);
const std::string& IdentifierValue(const PropertyValue& value);
const SetValue& SetOf(const PropertyValue& value);
const BinaryValue& BinaryOf(const PropertyValue& value);

// "Invalid property value", the failure of a value that does not fit.
[[noreturn]] void ThrowInvalidPropertyValue();

}  // namespace components
