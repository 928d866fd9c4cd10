#pragma once
// UTF-8, the layer's texts, to and from UTF-16, the W functions' texts.
// A malformed sequence of either becomes U+FFFD; nothing is dropped.

#include <string>
#include <string_view>

namespace components::platform::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// The text as a multi-line edit control shows it: every line break (LF,
// CR or CR LF) becomes CR LF, and a NUL, which would end the text, the
// visible symbol for it (U+2400).
std::wstring ForMultiLineEdit(std::wstring_view text);

}  // namespace components::platform::win32
