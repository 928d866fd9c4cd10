#pragma once
// The decimal separator shared by reading and writing numbers: one
// character, held as its UTF-8 bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace conversion {
inline namespace CONVERSION_VARIANT {

// Sets the separator: one character (UTF-8); anything else sets the full
// stop.
//   SetDecimalSeparator(",")        -> ","
//   SetDecimalSeparator("٫")        -> "٫" (U+066B, two bytes)
//   SetDecimalSeparator("")         -> "."
//   SetDecimalSeparator(",.")       -> "." (more than one character)
//   SetDecimalSeparator("\xD9")     -> "." (not UTF-8)
//   SetDecimalSeparator({"\0", 1})  -> "." (no character to show)
void SetDecimalSeparator(std::string_view character);
std::string DecimalSeparator();

// The separator's UTF-8 bytes, room for the longest character.
struct DecimalSeparatorBytes {
    char bytes[4] = {'.'};
    std::size_t size = 1;
};

// Set only by SetDecimalSeparator.
extern DecimalSeparatorBytes currentDecimalSeparator;

// The bytes of the current separator, valid until the next change.
inline std::string_view CurrentDecimalSeparator() {
    return {currentDecimalSeparator.bytes, currentDecimalSeparator.size};
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
