#pragma once
// The decimal separator shared by reading and writing numbers: one
// character, held as its UTF-8 bytes.
//
//   SetDecimalSeparator(",")        -> ","
//   SetDecimalSeparator("٫")        -> "٫" (U+066B, two bytes)
//   SetDecimalSeparator("")         -> "."
//   SetDecimalSeparator(",.")       -> "." (more than one character)
//   SetDecimalSeparator("\xD9")     -> "." (not UTF-8)
//   SetDecimalSeparator({"\0", 1})  -> "." (no character to show)

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace conversion {

// The separator's UTF-8 bytes, room for the longest character.
struct DecimalSeparatorBytes {
    char bytes[4] = {'.'};
    std::size_t size = 1;
    // For the reading of short texts: the separator's byte in each of eight
    // bytes; all '0' when it has more than one byte; 0 when it is a digit
    // or a blank, which that reading would confuse with the digits and
    // blanks of a number.
    std::uint64_t shortBytes = 0x0101010101010101 * '.';
};

// Set only by SetDecimalSeparator.
extern DecimalSeparatorBytes currentDecimalSeparator;

// The bytes of the current separator, valid until the next change.
inline std::string_view CurrentDecimalSeparator() {
    return {currentDecimalSeparator.bytes, currentDecimalSeparator.size};
}

}  // namespace conversion
