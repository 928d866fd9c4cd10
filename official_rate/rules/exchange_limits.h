#pragma once
// The limits of one exchange with the bank's server: what the module
// enforces and what the failures' messages name. Plain C++.

#include <cstddef>

namespace official_rate {

// The largest answer read, after decompression.
inline constexpr std::size_t kLargestAnswer = 1024 * 1024;
// The largest status line and headers of an answer (a proxy's included).
inline constexpr std::size_t kLargestHead = 64 * 1024;
// The whole exchange, redirects and all, ends within this.
inline constexpr int kDeadlineMilliseconds = 10000;
// At most this many redirects are followed.
inline constexpr int kMostRedirects = 3;

}  // namespace official_rate
