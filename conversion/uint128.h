#pragma once
// Unsigned 128-bit integers for the conversion's integer arithmetic.
//
// Uint128 is the compiler's unsigned __int128 where it has one (64-bit
// targets), and PortableUint128 elsewhere (every 32-bit target) or where
// CONVERSION_PORTABLE_UINT128 is defined: two 64-bit halves, the products
// formed from 32-bit pieces and the quotients from 64-bit divisions, with
// the same results bit for bit. Both offer what the conversion uses: sums
// and differences, products and quotients modulo 2^128, shifts by 0 to
// 127, &, |, ~ and comparisons, and these:
//   Product(a, b)  the whole product of two 64-bit words:
//                  Product(2^64 - 1, 2^64 - 1) -> 2^128 - 2^65 + 1
//   High(x), Low(x)  the upper and the lower 64 bits
//   (Uint128{1} << 100) / 10^19 -> 126765060022 (a divisor of 64 bits)
//   (Uint128{1} << 120) / (Uint128{5^27} << 30) -> 166153499 (of 93 bits)

#include <bit>
#include <compare>
#include <cstdint>

#if !defined(__SIZEOF_INT128__) && !defined(CONVERSION_PORTABLE_UINT128)
#define CONVERSION_PORTABLE_UINT128 1
#endif

namespace conversion {
inline namespace CONVERSION_VARIANT {

class PortableUint128 {
public:
    PortableUint128() = default;
    constexpr PortableUint128(std::uint64_t low) : high_(0), low_(low) {}  // NOLINT: as an integer widens
    constexpr PortableUint128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    constexpr std::uint64_t HighHalf() const { return high_; }
    constexpr std::uint64_t LowHalf() const { return low_; }
    explicit constexpr operator std::uint64_t() const { return low_; }

    // The whole product of two words, from four products of 32-bit halves.
    static constexpr PortableUint128 Product(std::uint64_t a, std::uint64_t b) {
        const auto a0 = static_cast<std::uint32_t>(a), a1 = static_cast<std::uint32_t>(a >> 32);
        const auto b0 = static_cast<std::uint32_t>(b), b1 = static_cast<std::uint32_t>(b >> 32);
        const std::uint64_t p00 = std::uint64_t{a0} * b0, p01 = std::uint64_t{a0} * b1;
        const std::uint64_t p10 = std::uint64_t{a1} * b0, p11 = std::uint64_t{a1} * b1;
        // Below 3 * 2^32: no carry is lost.
        const std::uint64_t middle = (p00 >> 32) + static_cast<std::uint32_t>(p01) + static_cast<std::uint32_t>(p10);
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | static_cast<std::uint32_t>(p00)};
    }

    friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    // Modulo 2^128.
    friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
        const PortableUint128 low = Product(a.low_, b.low_);
        return {low.high_ + a.high_ * b.low_ + a.low_ * b.high_, low.low_};
    }
    friend constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) {
        PortableUint128 remainder;
        return Divide(a, b, remainder);
    }
    friend constexpr PortableUint128 operator%(PortableUint128 a, PortableUint128 b) {
        PortableUint128 remainder;
        Divide(a, b, remainder);
        return remainder;
    }

    friend constexpr PortableUint128 operator<<(PortableUint128 a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {a.low_ << (n - 64), 0};
        return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
    }
    friend constexpr PortableUint128 operator>>(PortableUint128 a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {0, a.high_ >> (n - 64)};
        return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
    }
    friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }
    friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }
    constexpr PortableUint128 operator~() const { return {~high_, ~low_}; }

    constexpr PortableUint128& operator+=(PortableUint128 other) { return *this = *this + other; }
    constexpr PortableUint128& operator-=(PortableUint128 other) { return *this = *this - other; }
    constexpr PortableUint128& operator<<=(int n) { return *this = *this << n; }
    constexpr PortableUint128& operator>>=(int n) { return *this = *this >> n; }

    friend constexpr bool operator==(PortableUint128 a, PortableUint128 b) {
        return a.high_ == b.high_ && a.low_ == b.low_;
    }
    friend constexpr std::strong_ordering operator<=>(PortableUint128 a, PortableUint128 b) {
        return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
    }

private:
    // (high:low) / divisor for high < divisor, with 32-bit digits (Knuth's
    // algorithm D, two digits of quotient); the remainder in `remainder`.
    static constexpr std::uint64_t DivideWords(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                               std::uint64_t& remainder) {
        constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
        const int shift = std::countl_zero(divisor);
        const std::uint64_t v = divisor << shift;
        const std::uint64_t v1 = v >> 32, v0 = static_cast<std::uint32_t>(v);
        const std::uint64_t u32 = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
        const std::uint64_t u10 = low << shift;
        const std::uint64_t u1 = u10 >> 32, u0 = static_cast<std::uint32_t>(u10);
        // Each digit estimated from the top two digits by the top one,
        // at most two too large.
        std::uint64_t q1 = u32 / v1, rest = u32 - q1 * v1;
        while (q1 >= kBase || q1 * v0 > kBase * rest + u1) {
            --q1;
            rest += v1;
            if (rest >= kBase) break;
        }
        const std::uint64_t u21 = u32 * kBase + u1 - q1 * v;
        std::uint64_t q0 = u21 / v1;
        rest = u21 - q0 * v1;
        while (q0 >= kBase || q0 * v0 > kBase * rest + u0) {
            --q0;
            rest += v1;
            if (rest >= kBase) break;
        }
        remainder = (u21 * kBase + u0 - q0 * v) >> shift;
        return q1 * kBase + q0;
    }

    static constexpr PortableUint128 Divide(PortableUint128 a, PortableUint128 b, PortableUint128& remainder) {
        std::uint64_t rest = 0;
        if (b.high_ == 0) {
            // A divisor of one word: the quotient a word at a time.
            const std::uint64_t high = a.high_ < b.low_ ? 0 : a.high_ / b.low_;
            const std::uint64_t low = DivideWords(a.high_ < b.low_ ? a.high_ : a.high_ % b.low_, a.low_, b.low_, rest);
            remainder = rest;
            return {high, low};
        }
        // A quotient of one word: estimated from b's top 64 bits (of a / 2,
        // so that it fits), at most one too small once made one smaller.
        const int shift = std::countl_zero(b.high_);
        const std::uint64_t top = (b << shift).high_;
        const PortableUint128 half = a >> 1;
        std::uint64_t quotient = ((PortableUint128(DivideWords(half.high_, half.low_, top, rest)) << shift) >> 63).low_;
        if (quotient != 0) --quotient;
        remainder = a - PortableUint128(quotient) * b;
        if (remainder >= b) {
            ++quotient;
            remainder -= b;
        }
        return quotient;
    }

    std::uint64_t high_;
    std::uint64_t low_;
};

constexpr std::uint64_t High(PortableUint128 value) { return value.HighHalf(); }
constexpr std::uint64_t Low(PortableUint128 value) { return value.LowHalf(); }

#if defined(CONVERSION_PORTABLE_UINT128)

using Uint128 = PortableUint128;

constexpr Uint128 Product(std::uint64_t a, std::uint64_t b) { return PortableUint128::Product(a, b); }

#else

__extension__ typedef unsigned __int128 Uint128;

constexpr Uint128 Product(std::uint64_t a, std::uint64_t b) { return Uint128{a} * b; }
constexpr std::uint64_t High(Uint128 value) { return static_cast<std::uint64_t>(value >> 64); }
constexpr std::uint64_t Low(Uint128 value) { return static_cast<std::uint64_t>(value); }

#endif

// numerator / divisor, with its remainder in `remainder`, where the
// quotient is one word: High(numerator) < divisor.
//   (2^64 * (2^64 - 2) + 2^64 - 1) / (2^64 - 1) -> 2^64 - 1, remainder 2^64 - 2
// On x86-64 it is the processor's own division of two words by one; a
// quotient of Uint128s is a call into the compiler's library, which the
// Windows calling convention passes and returns through memory.
inline std::uint64_t DivideToWord(Uint128 numerator, std::uint64_t divisor, std::uint64_t& remainder) {
#if defined(__x86_64__) && !defined(CONVERSION_PORTABLE_UINT128)
    std::uint64_t quotient;
    asm("divq %[divisor]"
        : "=a"(quotient), "=d"(remainder)
        : [divisor] "rm"(divisor), "a"(Low(numerator)), "d"(High(numerator))
        : "cc");
    return quotient;
#else
    const Uint128 quotient = numerator / divisor;
    remainder = Low(numerator - quotient * divisor);
    return Low(quotient);
#endif
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
