/*
 * Forms 10^power exactly, then keeps its top 64 bits as a significand whose highest bit is set, so
 * the result stands for significand * 2^exponent.
 */
#include "conversion/nearest_power_of_ten.h"

#include "conversion/big_integer.h"

namespace conversion::inline CONVERSION_VARIANT {

ExtendedParts NearestPowerOfTen(int power) {
    BigInteger value(1);
    value.MultiplyByPowerOfTen(power);
    const int length = value.BitLength();
    // Nothing is rounded here: 10 has 4 bits, moves up by 60 and gets exponent -60.
    if (length <= 64) {
        value.ShiftLeft(64 - length);
        std::uint64_t significand = 0;
        for (int bit = 0; bit < 64; ++bit) {
            if (value.Bit(bit)) significand |= std::uint64_t{1} << bit;
        }
        return {significand, length - 64};
    }
    const int dropped = length - 64;
    std::uint64_t significand = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (value.Bit(dropped + bit)) significand |= std::uint64_t{1} << bit;
    }
    // At least one bit was dropped, so this index is never negative.
    const bool half = value.Bit(dropped - 1);
    const bool belowHalf = value.AnyBitBelow(dropped - 1);
    int exponent = dropped;
    if (half && (belowHalf || (significand & 1) != 0)) {
        // All ones wrap to zero; the carry makes 2^64, kept as 2^63 with the exponent one higher.
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {significand, exponent};
}

}  // namespace conversion::inline CONVERSION_VARIANT
