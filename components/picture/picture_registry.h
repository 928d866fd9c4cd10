#pragma once
// The picture kinds known to the picture loader. A stored picture names its
// kind by class name; the kind then reads its own data from the record.

#include <memory>
#include <string>
#include <string_view>

#include "components/picture/graphic.h"

namespace components {

// Creates a picture of one kind and reads its data from reader. A failure
// of the reading leaves this call and no picture remains.
using GraphicReader = std::unique_ptr<TGraphic> (*)(PictureDataReader& reader);

// Registers a kind under a file extension ("jpg") with its description
// ("JPEG Image File"). A kind with several extensions is registered once
// for each.
void RegisterFileFormat(std::string extension, std::string description, std::string className,
                        GraphicReader read);

// The reader of the kind with exactly this class name (case-sensitive), the
// most recent registration first; null when no kind has that name.
GraphicReader FindGraphicReader(std::string_view className);

}  // namespace components
