/*
 * Keeps one process-wide table of named byte spans, filled by registration and searched in order
 * by lookup; names are copied, the bytes are not.
 */
#include "components/application/resources.h"

#include <algorithm>
#include <string>
#include <vector>

namespace components {
namespace {

struct Entry {
    std::string name;
    ResourceBytes bytes;
};

// Function-local so that registration from other translation units' static
// initialisers never sees it unconstructed.
std::vector<Entry>& Table() {
    static std::vector<Entry> table;
    return table;
}

bool SameName(std::string_view a, std::string_view b) {
    auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

std::optional<ResourceBytes> FindResource(std::string_view name) {
    // The first match wins, so a name registered twice keeps giving its earlier bytes.
    for (const Entry& e : Table())
        if (SameName(e.name, name)) return e.bytes;
    return std::nullopt;
}

void RegisterResource(std::string_view name, ResourceBytes bytes) {
    Table().push_back({std::string(name), bytes});
}

}  // namespace components
