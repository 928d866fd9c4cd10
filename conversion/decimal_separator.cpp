/*
 * Checks a proposed separator and keeps the result in one shared variable. SetDecimalSeparator
 * builds bytes and size in a local, relies on SingleCharacterLength to accept or reject the text,
 * and assigns the shared value last. DecimalSeparator returns an owned copy, which later changes
 * leave alone.
 */
#include "conversion/decimal_separator.h"

#include <cstddef>
#include <string>

namespace conversion {
inline namespace CONVERSION_VARIANT {

DecimalSeparatorBytes currentDecimalSeparator;

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The number of bytes of the UTF-8 character that `text` holds exactly, or 0
// when it holds anything else. Overlong forms, surrogates and code points
// above U+10FFFF are not characters.
std::size_t SingleCharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // The second byte alone rules out overlong forms (after 0xE0, 0xF0), surrogates (0xED) and
    // code points that are too large (0xF4). For U+066B, 0xD9 gives length 2 and 0xAB lies in the
    // default range.
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0x01 && lead <= 0x7F) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondMin = 0xA0;
        if (lead == 0xED) secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondMin = 0x90;
        if (lead == 0xF4) secondMax = 0x8F;
    }
    // Length is still 0 for NUL, stray continuation bytes, 0xC0, 0xC1 and leads above 0xF4.
    if (length == 0 || text.size() != length) return 0;
    if (length > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second < secondMin || second > secondMax) return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
    }
    return length;
}

}  // namespace

void SetDecimalSeparator(std::string_view character) {
    // Starts as the full stop, so rejected text needs no branch.
    DecimalSeparatorBytes separator;
    if (const std::size_t length = SingleCharacterLength(character)) {
        character.copy(separator.bytes, length);
        separator.size = length;
    }
    currentDecimalSeparator = separator;
}

std::string DecimalSeparator() { return std::string(CurrentDecimalSeparator()); }

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
