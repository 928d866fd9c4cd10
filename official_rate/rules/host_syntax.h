#pragma once
// The small pieces of a host and its port as the proxy settings write them,
// which the environment's settings and Windows' settings both read.

#include <optional>
#include <string_view>

#include "text/ascii.h"

namespace official_rate {

// A port of one to five digits, 1 to 65535.
inline std::optional<int> ReadPort(std::string_view digits) {
    if (!ascii::IsDigits(digits) || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) port = port * 10 + (c - '0');
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// A character of a host name as written in a proxy setting (lower case).
inline bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace official_rate
