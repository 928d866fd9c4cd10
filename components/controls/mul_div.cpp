/*
 * Scales an integer by a fraction in 64-bit arithmetic, working on magnitudes and putting the sign
 * back last.
 */
#include "components/controls/mul_div.h"

#include <cstdint>
#include <limits>

namespace components {

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = std::int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product)
                                                : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor = denominator < 0 ? 0 - static_cast<std::uint64_t>(std::int64_t{denominator})
                                                  : static_cast<std::uint64_t>(denominator);
    // Adding half the divisor rounds to nearest: 8 × 96 / 72 gives (768 + 36) / 72 = 11. On
    // magnitudes, −5 × 1 / 2 gives (5 + 1) / 2 = 3, returned as −3.
    const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
    if (rounded > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
    const auto result = static_cast<int>(rounded);
    return negative ? -result : result;
}

}  // namespace components
