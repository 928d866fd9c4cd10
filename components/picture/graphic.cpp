/*
 * Takes bytes from the record through ReadBytes, which checks the bounds before it moves the
 * position, so a failed read consumes nothing.
 */
#include "components/picture/graphic.h"

#include "components/definition/exceptions.h"

namespace components {

unsigned char PictureDataReader::ReadByte() { return ReadBytes(1)[0]; }

std::int32_t PictureDataReader::ReadInt32() {
    const auto b = ReadBytes(4);
    // Each byte is widened to unsigned first, so that a top byte of 128 or more is not shifted
    // into a sign bit.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                     static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

std::span<const unsigned char> PictureDataReader::ReadBytes(std::size_t count) {
    if (count > block_.size() - position_) throw EReadError("Stream read error");
    const auto bytes = block_.subspan(position_, count);
    position_ += count;
    return bytes;
}

}  // namespace components
