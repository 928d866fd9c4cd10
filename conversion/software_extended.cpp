#include "conversion/extended.h"

#if !CONVERSION_HARDWARE_EXTENDED

#include <bit>

#include "conversion/extended_arithmetic.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {
namespace {

constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

bool IsNaN(const ExtendedParts& parts) { return IsSpecial(parts) && (parts.significand << 1) != 0; }

constexpr ExtendedParts kInfinity{kTopBit, kSpecialExponent};
// What an invalid operation gives: the x87's negative quiet not-a-number.
constexpr ExtendedParts kIndefiniteMagnitude{kTopBit | kQuietBit, kSpecialExponent};

SoftwareExtended Of(const ExtendedParts& parts, bool negative = false) { return ExtendedOf(parts, negative); }

SoftwareExtended Indefinite() { return Of(kIndefiniteMagnitude, true); }

// The not-a-number that an operation with a not-a-number operand gives, as
// the x87 unit chooses it: the operand's, quiet; of two, the one with the
// larger significand.
SoftwareExtended PropagatedNaN(const SoftwareExtended& a, const ExtendedParts& x,
                               const SoftwareExtended& b, const ExtendedParts& y) {
    const bool first = !IsNaN(y) || (IsNaN(x) && (x.significand | kQuietBit) >= (y.significand | kQuietBit));
    ExtendedFields fields = first ? a.Fields() : b.Fields();
    fields.significand |= kQuietBit;
    return SoftwareExtended(fields);
}

// A finite non-zero value with its significand's top bit set (a denormal
// made normal, its exponent then below kSmallestExponent).
ExtendedParts Normalized(ExtendedParts parts) {
    const int zeros = std::countl_zero(parts.significand);
    parts.significand <<= zeros;
    parts.exponent -= zeros;
    return parts;
}

}  // namespace

SoftwareExtended::SoftwareExtended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    ExtendedParts parts{};
    if (biased == 0x7FF) {
        // An infinity, or a not-a-number made quiet with its payload kept.
        parts = {kTopBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0), kSpecialExponent};
    } else if (biased == 0) {
        parts = Round(fraction, -1074);  // zero or a denormal double: exact
    } else {
        parts = {kTopBit | (fraction << 11), biased - 1023 - 63};
    }
    *this = Of(parts, negative);
}

SoftwareExtended SoftwareExtended::FromInteger(bool negative, std::uint64_t magnitude) {
    return Of(Round(magnitude, 0), negative);
}

std::int64_t SoftwareExtended::TruncateToInteger() const {
    const ExtendedParts parts = PartsOf(*this);
    std::uint64_t magnitude = 0;
    if (parts.exponent >= 0) {
        magnitude = parts.exponent >= 64 ? 0 : parts.significand << parts.exponent;
    } else if (parts.exponent > -64) {
        magnitude = parts.significand >> -parts.exponent;
    }
    return IsNegative(*this) ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

double SoftwareExtended::ToDouble() const {
    const ExtendedParts parts = PartsOf(*this);
    const std::uint64_t sign = std::uint64_t{IsNegative(*this)} << 63;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    if (IsSpecial(parts)) {
        // An infinity; a not-a-number keeps the top of its payload.
        return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | ((parts.significand >> 11) & kFraction));
    }
    if (parts.significand == 0) return std::bit_cast<double>(sign);
    const ExtendedParts value = Normalized(parts);
    // 53 bits kept, fewer below the normal range of doubles, whose last
    // bit is worth 2^-1074.
    int shift = 11;
    if (value.exponent + shift < -1074) shift = -1074 - value.exponent;
    if (shift > 64) return std::bit_cast<double>(sign);
    const std::uint64_t kept = shift == 64 ? 0 : value.significand >> shift;
    const std::uint64_t rest = shift == 64 ? value.significand : value.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t rounded = kept + (rest > half || (rest == half && (kept & 1) != 0));
    int exponent = value.exponent + shift;
    if (rounded == std::uint64_t{1} << 53) {
        rounded >>= 1;
        ++exponent;
    }
    if (rounded < std::uint64_t{1} << 52) return std::bit_cast<double>(sign | rounded);  // a denormal
    const int biased = exponent + 52 + 1023;
    if (biased >= 0x7FF) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    return std::bit_cast<double>(sign | (std::uint64_t(biased) << 52) | (rounded & kFraction));
}

SoftwareExtended operator*(const SoftwareExtended& a, const SoftwareExtended& b) {
    const ExtendedParts x = PartsOf(a), y = PartsOf(b);
    const bool negative = IsNegative(a) != IsNegative(b);
    if (IsNaN(x) || IsNaN(y)) return PropagatedNaN(a, x, b, y);
    if (IsSpecial(x) || IsSpecial(y)) {
        if (x.significand == 0 || y.significand == 0) return Indefinite();  // infinity * 0
        return Of(kInfinity, negative);
    }
    return Of(Round(Product(x.significand, y.significand), x.exponent + y.exponent), negative);
}

SoftwareExtended operator/(const SoftwareExtended& a, const SoftwareExtended& b) {
    const ExtendedParts x = PartsOf(a), y = PartsOf(b);
    const bool negative = IsNegative(a) != IsNegative(b);
    if (IsNaN(x) || IsNaN(y)) return PropagatedNaN(a, x, b, y);
    if (IsSpecial(x)) return IsSpecial(y) ? Indefinite() : Of(kInfinity, negative);
    if (IsSpecial(y)) return Of(ExtendedParts{0, 0}, negative);
    if (y.significand == 0) return x.significand == 0 ? Indefinite() : Of(kInfinity, negative);
    if (x.significand == 0) return Of(ExtendedParts{0, 0}, negative);
    const ExtendedParts dividend = Normalized(x), divisor = Normalized(y);
    // Two more bits of the quotient than 64 or 65, and whether anything is
    // left: enough to round once.
    const Uint128 first = (Uint128{dividend.significand} << 64) / divisor.significand;
    const Uint128 rest = (Uint128{dividend.significand} << 64) % divisor.significand;
    const Uint128 more = (rest << 2) / divisor.significand;
    const bool inexact = (rest << 2) % divisor.significand != 0;
    return Of(Round((first << 2) | more, dividend.exponent - divisor.exponent - 66, inexact), negative);
}

int SoftwareExtended::Compare(const SoftwareExtended& a, const SoftwareExtended& b) {
    const ExtendedParts x = PartsOf(a), y = PartsOf(b);
    if (IsNaN(x) || IsNaN(y)) return 2;
    if (x.significand == 0 && y.significand == 0) return 0;
    const bool negative = IsNegative(a);
    if (negative != IsNegative(b)) return negative ? -1 : 1;
    // Of one sign, the fields order the magnitudes, denormals included.
    const auto key = [](const SoftwareExtended& v) {
        return (Uint128{static_cast<std::uint16_t>(v.signAndExponent_ & 0x7FFF)} << 64) | v.significand_;
    };
    const Uint128 p = key(a), q = key(b);
    const int order = p == q ? 0 : p < q ? -1 : 1;
    return negative ? -order : order;
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion

#endif
