/*
 * A linear search in stream order, so the first of several equal paths wins.
 */
#include "components/definition/component_record.h"

namespace components {

const PropertyValue* ComponentRecord::Find(const std::string& path) const {
    for (const PropertyRecord& p : Properties)
        if (p.Path == path) return &p.Value;
    return nullptr;
}

}  // namespace components
