/*
 * Keeps the registered formats in one list, appended to by RegisterFileFormat and searched from
 * its end by FindGraphicReader, so a later entry hides an earlier one of the same class name.
 */
#include "components/picture/picture_registry.h"

#include <algorithm>
#include <vector>

namespace components {

namespace {

struct FileFormat {
    std::string extension;
    std::string description;
    std::string className;
    GraphicReader read;
};

// The list is built on the first call, so registration works even during static initialisation of
// other files.
std::vector<FileFormat>& FileFormats() {
    static std::vector<FileFormat> formats;
    return formats;
}

}  // namespace

void RegisterFileFormat(std::string extension, std::string description, std::string className,
                        GraphicReader read) {
    FileFormats().push_back({std::move(extension), std::move(description), std::move(className), read});
}

GraphicReader FindGraphicReader(std::string_view className) {
    const auto& formats = FileFormats();
    const auto found = std::find_if(formats.rbegin(), formats.rend(),
                                    [&](const FileFormat& f) { return f.className == className; });
    return found == formats.rend() ? nullptr : found->read;
}

}  // namespace components
