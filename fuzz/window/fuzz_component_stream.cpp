// Arbitrary bytes as a component stream: the reader either refuses them
// with EReadError or gives a tree that the writer writes and the reader
// reads back to the same bytes.

#include <cstdlib>
#include <span>

#include "components/definition/component_reader.h"
#include "components/definition/component_writer.h"
#include "components/definition/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    using namespace components;
    ComponentRecord record;
    try {
        record = ReadComponentStream(std::span(data, size));
    } catch (const EReadError&) {
        return 0;
    }
    const StreamWriteResult first = WriteComponentStream(record);
    if (!first.Error.empty()) std::abort();
    const StreamWriteResult second = WriteComponentStream(ReadComponentStream(first.Bytes));
    if (second.Bytes != first.Bytes) std::abort();
    return 0;
}
