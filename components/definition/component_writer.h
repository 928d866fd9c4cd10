#pragma once
// Writes a component tree as the binary component stream: the signature
// "TPF0", then the root component (class, name, properties, a null byte),
// its children the same way, and a null byte closing each child list.

#include <string>
#include <vector>

#include "components/definition/component_record.h"

namespace components {

struct StreamWriteResult {
    std::vector<unsigned char> Bytes;
    std::string Error;  // empty on success; then Bytes holds the stream
};

StreamWriteResult WriteComponentStream(const ComponentRecord& root);

}  // namespace components
