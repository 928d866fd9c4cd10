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

#include <string_view>

namespace conversion {

// The bytes of the current separator, valid until the next change.
std::string_view CurrentDecimalSeparator();

}  // namespace conversion
