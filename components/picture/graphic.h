#pragma once
// A picture kind (`TGraphic`) and the reader over a stored picture record
// from which a kind takes its own data.

#include <cstdint>
#include <span>

#include "components/platform/platform.h"

namespace components {

// Reads a stored picture record front to back. Every read that runs past
// the end of the record fails with EReadError "Stream read error".
class PictureDataReader {
public:
    explicit PictureDataReader(std::span<const unsigned char> block) : block_(block) {}

    unsigned char ReadByte();
    std::int32_t ReadInt32();  // little-endian
    std::span<const unsigned char> ReadBytes(std::size_t count);

private:
    std::span<const unsigned char> block_;
    std::size_t position_ = 0;
};

class TGraphic {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    virtual ~TGraphic() = default;

    // The size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws the whole picture into rect, clipped to clip, taking whole
    // source pixels without averaging. A picture that must be decoded first
    // is decoded here, and a failure of that decoding leaves this call.
    virtual void Draw(platform::Canvas& canvas, const platform::Rect& rect, const platform::Rect& clip) = 0;
};

}  // namespace components
