#pragma once
// The 80-bit extended format in software, for processors without it: the
// same values as the x87 unit's long double, the same rounding (to nearest,
// ties to even, at 64 bits, into the denormals; an overflow gives an
// infinity, an invalid operation the x87's negative quiet not-a-number) and
// the same memory layout on little-endian machines. Only what the
// conversion and its callers use: widening a double, integers, the product,
// the quotient, comparisons and rounding into a double. It never touches
// the floating-point unit.
//   SoftwareExtended(62.5) * SoftwareExtended(3)  -> 187.5
//   SoftwareExtended(1.0) / 3                     -> 1/3 rounded to 64 bits

#include <concepts>
#include <cstdint>

#include "conversion/extended_parts.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

class SoftwareExtended {
public:
    SoftwareExtended() = default;
    SoftwareExtended(double value);  // NOLINT: widens as long double does
    template <std::integral Integer>
    SoftwareExtended(Integer value)  // NOLINT: as long double does
        : SoftwareExtended(FromInteger(value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                                            : static_cast<std::uint64_t>(value))) {}
    // Not from the platform's long double, which may be another format.
    SoftwareExtended(long double) = delete;
    explicit SoftwareExtended(ExtendedFields fields)
        : significand_(fields.significand), signAndExponent_(fields.signAndExponent) {}

    ExtendedFields Fields() const { return {significand_, signAndExponent_}; }

    // Toward zero; the value must fit.
    std::int64_t TruncateToInteger() const;
    // Rounded to the nearest double, ties to even (an infinity past the
    // largest).
    double ToDouble() const;

    friend SoftwareExtended operator*(const SoftwareExtended& a, const SoftwareExtended& b);
    friend SoftwareExtended operator/(const SoftwareExtended& a, const SoftwareExtended& b);
    SoftwareExtended& operator*=(const SoftwareExtended& other) { return *this = *this * other; }
    SoftwareExtended& operator/=(const SoftwareExtended& other) { return *this = *this / other; }
    SoftwareExtended operator-() const {
        return SoftwareExtended(ExtendedFields{significand_, static_cast<std::uint16_t>(signAndExponent_ ^ 0x8000)});
    }

    // As the x87 unit compares: zeros of either sign are equal, a
    // not-a-number is unordered.
    friend bool operator==(const SoftwareExtended& a, const SoftwareExtended& b) { return Compare(a, b) == 0; }
    friend bool operator<(const SoftwareExtended& a, const SoftwareExtended& b) { return Compare(a, b) == -1; }
    friend bool operator>(const SoftwareExtended& a, const SoftwareExtended& b) { return Compare(a, b) == 1; }
    friend bool operator<=(const SoftwareExtended& a, const SoftwareExtended& b) {
        const int order = Compare(a, b);
        return order == -1 || order == 0;
    }
    friend bool operator>=(const SoftwareExtended& a, const SoftwareExtended& b) {
        const int order = Compare(a, b);
        return order == 1 || order == 0;
    }

private:
    static SoftwareExtended FromInteger(bool negative, std::uint64_t magnitude);
    // -1, 0 or 1; 2 when unordered.
    static int Compare(const SoftwareExtended& a, const SoftwareExtended& b);

    std::uint64_t significand_ = 0;
    std::uint16_t signAndExponent_ = 0;
    // The six bytes that pad x86-64's long double to 16.
    [[maybe_unused]] std::uint16_t padding_[3] = {};
};

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
