/*
 * Names the kind of a property value for messages, using the variant's index into a table.
 */
#include "components/definition/property_value.h"

namespace components {

const char* DescribeValue(const PropertyValue& value) {
    // Must keep the order of PropertyValue's alternatives: index 2 is bool, hence "a boolean".
    static constexpr const char* kNames[] = {"nil",           "an integer", "a boolean",
                                             "a text",        "an identifier", "a set",
                                             "a binary block", "a floating-point number"};
    static_assert(std::size(kNames) == std::variant_size_v<PropertyValue>);
    return kNames[value.index()];
}

}  // namespace components
