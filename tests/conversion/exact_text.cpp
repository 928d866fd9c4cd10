/*
 * Writes values as texts that show every bit, and makes extended values from long doubles or from
 * the text of a literal. FromLiteral relies on the machine's long double, while FromText uses
 * whole numbers only: it gathers the digits in a Whole beside a power of 2 and a power of 10,
 * works the power of 10 into the Whole, and rounds to 64 bits. The parts they build are a
 * significand and the exponent of its lowest bit.
 */
#include "exact_text.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace conversion::testing {

std::string ExactText(Extended value) {
    const ExtendedFields fields = FieldsOf(value);
    const ExtendedParts parts = PartsOf(fields.significand, fields.signAndExponent);
    char text[64];
    std::snprintf(text, sizeof text, "%s0x%016llXp%+d%s", IsNegative(fields.signAndExponent) ? "-" : "",
                  static_cast<unsigned long long>(parts.significand), parts.exponent,
                  (fields.signAndExponent & 0x7FFF) == 0x7FFF ? " (special)" : "");
    return text;
}

std::string ExactText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

Extended FromLiteral(long double value) {
#if CONVERSION_HARDWARE_EXTENDED
    return value;
#else
    if (LDBL_MANT_DIG == 64) {
        // The x87 format itself: its bytes.
        ExtendedFields fields{};
        // The significand fills the first eight bytes, sign and exponent the next two; the padding
        // after them is left out.
        std::memcpy(&fields.significand, &value, 8);
        std::memcpy(&fields.signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
        return ExtendedOf(fields);
    }
    // The sign bit instead of a comparison with 0, which would lose the sign of -0.
    const bool negative = std::signbit(value);
    const long double magnitude = std::fabs(value);
    if (std::isnan(value)) return ExtendedOf(ExtendedParts{0xC000000000000000, kSpecialExponent}, negative);
    if (std::isinf(value)) return ExtendedOf(ExtendedParts{kTopBit, kSpecialExponent}, negative);
    if (magnitude == 0) return ExtendedOf(ExtendedParts{0, 0}, negative);
    // 64 bits below the leading one, fewer below the normal range.
    int exponent = std::ilogb(magnitude) - 63;
    if (exponent < kSmallestExponent) exponent = kSmallestExponent;
    // For 1 the exponent is -63 and the scaled value 2^63, the top bit alone.
    const long double scaled = std::nearbyint(std::ldexp(magnitude, -exponent));
    // Rounding up can reach 2^64, which does not fit in 64 bits; half of it with the next exponent
    // is the same value.
    if (scaled >= 0x1p64L) return ExtendedOf(ExtendedParts{kTopBit, exponent + 1}, negative);
    return ExtendedOf(ExtendedParts{static_cast<std::uint64_t>(scaled), exponent}, negative);
#endif
}

namespace {

// A whole number of any size, 32 bits a limb, the lowest first.
class Whole {
public:
    // The sum cannot overflow: (2^32 - 1)^2 + 2^32 - 1 is below 2^64. Zero stays an empty list, so
    // leading zeros add no limbs.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // Divided by `divisor`; whether anything was left.
    bool Divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        // Long division from the highest limb down; the rest stays below the divisor, so each
        // quotient fits in one limb.
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            rest = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(rest / divisor);
            rest %= divisor;
        }
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
        return rest != 0;
    }
    // Counts on a highest limb that is not zero; an empty number has length 0.
    int BitLength() const {
        int length = 32 * static_cast<int>(limbs_.size());
        for (std::uint32_t top = limbs_.empty() ? 0 : limbs_.back(); length > 0 && (top & 0x80000000u) == 0; top <<= 1) {
            --length;
        }
        return length;
    }
    bool Bit(int index) const {
        const auto limb = static_cast<std::size_t>(index / 32);
        // Positions outside the number read as 0, negative ones included, which FromText needs for
        // short numbers.
        return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
    }
    bool AnyBitBelow(int index) const {
        for (int i = 0; i < index; ++i) {
            if (Bit(i)) return true;
        }
        return false;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Extended FromText(std::string_view literal) {
    const bool negative = !literal.empty() && literal[0] == '-';
    if (negative || (!literal.empty() && literal[0] == '+')) literal.remove_prefix(1);
    const bool hexadecimal = literal.size() > 2 && literal[0] == '0' && (literal[1] == 'x' || literal[1] == 'X');
    if (hexadecimal) literal.remove_prefix(2);
    const int base = hexadecimal ? 16 : 10;
    // value = whole * 2^binary * 10^decimal
    Whole whole;
    int binary = 0, decimal = 0;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '.') {
            fraction = true;
            continue;
        }
        const int digit = HexDigit(c);
        // In a decimal literal "e" gives 14 and ends the digits; in a hexadecimal one it is a
        // digit, and "p" ends them.
        if (digit < 0 || digit >= base) break;
        whole.MultiplyAdd(static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(digit));
        // 0x1.8p1 gathers 0x18 = 24 with binary = -4, then -3 after the exponent: 24 / 8 = 3.
        if (fraction && hexadecimal) binary -= 4;
        if (fraction && !hexadecimal) --decimal;
    }
    if (i < literal.size()) {  // p or e, and the exponent
        ++i;
        const bool negativeExponent = i < literal.size() && literal[i] == '-';
        if (i < literal.size() && (literal[i] == '-' || literal[i] == '+')) ++i;
        int exponent = 0;
        for (; i < literal.size(); ++i) exponent = exponent * 10 + (literal[i] - '0');
        (hexadecimal ? binary : decimal) += negativeExponent ? -exponent : exponent;
    }
    for (; decimal > 0; --decimal) whole.MultiplyAdd(10, 0);
    // Dividing by ten, with 4 more bits first for each division and 70 to
    // spare, keeps 66 bits or more and whether anything was left.
    bool inexact = false;
    if (decimal < 0) {
        // For 0.1, decimal is -1 and 74 bits are added in steps of at most 16, so that the factor
        // fits in 32 bits; 2^74 / 10 then has 71 bits.
        for (int bits = 70 - 4 * decimal; bits > 0; bits -= 16) {
            const int step = bits < 16 ? bits : 16;
            whole.MultiplyAdd(1u << step, 0);
            binary -= step;
        }
        for (; decimal < 0; ++decimal) inexact |= whole.Divide(10);
    }
    // 64 bits kept, fewer below the normal range; rounded to nearest, ties to even.
    const int length = whole.BitLength();
    if (length == 0) return ExtendedOf(ExtendedParts{0, 0}, negative);
    // The position of the lowest bit kept: 71 - 64 = 7 for 0.1, whose exponent becomes -74 + 7 =
    // -67. It is negative for numbers shorter than 64 bits, which are filled up with zeros.
    int shift = length - 64;
    // A larger shift keeps fewer bits: for 0x1p-16445 it rises from -63 to 0, and the significand
    // is 1.
    if (binary + shift < kSmallestExponent) shift = kSmallestExponent - binary;
    std::uint64_t significand = 0;
    for (int bit = 63; bit >= 0; --bit) significand = (significand << 1) | (whole.Bit(shift + bit) ? 1 : 0);
    const bool half = whole.Bit(shift - 1);
    const bool rest = inexact || whole.AnyBitBelow(shift - 1);
    // Exactly half goes up only from an odd significand; anything left below, or by a division,
    // makes it more than half.
    if (half && (rest || (significand & 1) != 0)) {
        // All ones wrap round to 0, which stands for 2^64.
        if (++significand == 0) {
            significand = kTopBit;
            ++shift;
        }
    }
    const int exponent = binary + shift;
    // Tested after rounding, since the carry may be what passes the largest exponent; the result
    // is an infinity.
    if (exponent > kLargestExponent) return ExtendedOf(ExtendedParts{kTopBit, kSpecialExponent}, negative);
    return ExtendedOf(ExtendedParts{significand, exponent}, negative);
}

// An exponent field of all ones marks infinities and NaNs; the mask drops the sign.
bool IsFinite(Extended value) { return (FieldsOf(value).signAndExponent & 0x7FFF) != 0x7FFF; }

}  // namespace conversion::testing
