/*
 * Converts text between UTF-8 and UTF-16 and prepares line breaks for an edit control. Both
 * conversions take a piece off the front of the view, ask the system for its converted length,
 * grow the result by that much and convert into the new tail, until the view is empty. Empty input
 * gives an empty string.
 */
#include "components/platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace components::platform::win32 {

// The conversions go in pieces of at most INT_MAX / 4 units, cut where no
// character is split, since the W conversion calls count in int.
namespace {

// A UTF-16 unit becomes at most three UTF-8 bytes, so a full piece of 536870911 units gives at
// most 1610612733 bytes, which still fits in an int.
constexpr std::size_t kPiece = INT_MAX / 4;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::wstring Wide(std::string_view utf8) {
    std::wstring out;
    while (!utf8.empty()) {
        std::size_t n = std::min(utf8.size(), kPiece);
        while (n < utf8.size() && n > 0 && IsUtf8Continuation(utf8[n])) --n;
        // Reached only in malformed text, where continuation bytes fill the whole piece; without a
        // full cut here the loop would never advance.
        if (n == 0) n = std::min(utf8.size(), kPiece);
        const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(n), nullptr, 0);
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(units));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(n), out.data() + at, units);
        utf8.remove_prefix(n);
    }
    return out;
}

std::string Utf8(std::wstring_view utf16) {
    std::string out;
    while (!utf16.empty()) {
        std::size_t n = std::min(utf16.size(), kPiece);
        // Never between the halves of a surrogate pair.
        if (n < utf16.size() && n > 0 && utf16[n] >= 0xDC00 && utf16[n] <= 0xDFFF) --n;
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(n), out.data() + at, bytes, nullptr,
                            nullptr);
        utf16.remove_prefix(n);
    }
    return out;
}

// A CR takes a directly following LF with it, so CR CR LF gives two breaks, not three.
std::wstring ForMultiLineEdit(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r') {
            out += L"\r\n";
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else if (c == L'\n') {
            out += L"\r\n";
        } else if (c == L'\0') {
            out += L'\x2400';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace components::platform::win32
