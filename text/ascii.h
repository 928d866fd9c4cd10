#pragma once

// Small helpers for ASCII text: the bytes of addresses, HTTP heads and XML
// documents, read byte by byte whatever the C locale says. Plain C++.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ascii {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One digit or more, and nothing else.
constexpr bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// Space, tab, line feed and carriage return: white space as XML has it
// (C's isspace adds the vertical tab and the form feed).
constexpr bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Space and tab: the blanks between the words of an HTTP head.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `text` without the white space (IsWhitespace) at either end.
constexpr std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
    return text;
}

// A to Z in lower case; every other byte as it is.
constexpr char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = Lower(c);
    return lowered;
}

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The value of a hexadecimal digit, either case; -1 for any other byte.
constexpr int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte that the %XX escape starting at `text[at]` stands for; nothing
// where no '%' with two hexadecimal digits starts there.
constexpr std::optional<char> EscapeAt(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || text[at] != '%') return std::nullopt;
    const int high = HexValue(text[at + 1]), low = HexValue(text[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    return char(high * 16 + low);
}

// `text` with its %XX escapes decoded; nothing if a '%' does not start one.
inline std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        const std::optional<char> byte = EscapeAt(text, i);
        if (!byte) return std::nullopt;
        decoded += *byte;
        i += 2;
    }
    return decoded;
}

// `text` with its %XX escapes decoded, and a '%' that does not start one
// kept as it is written.
inline std::string PercentDecodedKeepingBroken(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::optional<char> byte = EscapeAt(text, i)) {
            decoded += *byte;
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace ascii
