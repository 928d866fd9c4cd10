// The portable 128-bit integers against the compiler's unsigned __int128:
// every operation on a million operands of every length, near the edges
// of the halves and of the carries, must give the same bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "conversion/uint128.h"

#if defined(__SIZEOF_INT128__)

namespace conversion::testing {
namespace {

// Draws random operands, runs them through PortableUint128 and through the compiler's unsigned
// __int128, and demands the same bits from both. A test makes one Operands generator from a fixed
// seed and passes ExpectSame a lambda that draws operands and checks them with Compared, which
// gives an empty text on agreement and a description otherwise. ExpectSame repeats the lambda and
// counts the non-empty texts. The generator runs on from one check to the next within a test, so
// adding, removing or reordering draws changes the operands of the checks that follow.
__extension__ typedef unsigned __int128 Native;
using Portable = PortableUint128;

constexpr int kOperands = 1'000'000;

// The high word comes first in the braces; the plain cast of the second keeps just the low 64
// bits.
Portable ToPortable(Native value) {
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}

std::string Hex(Native value) {
    // Two halves of 16 digits and the terminating null take 33 bytes, so the text fits.
    char text[40];
    std::snprintf(text, sizeof text, "%016llX%016llX", static_cast<unsigned long long>(value >> 64),
                  static_cast<unsigned long long>(value));
    return text;
}

// Rebuilds the native value from the two halves, so the text of a failure does not depend on the
// portable operators under test. The high word is widened before the shift, as shifting a 64-bit
// word by 64 is undefined.
std::string Hex(Portable value) { return Hex((Native{High(value)} << 64) | Low(value)); }

class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Word() {
        switch (random_() % 8) {
            case 0: return ~std::uint64_t{0} >> (random_() % 64);          // ones: carries through
            case 1: return std::uint64_t{1} << (random_() % 64);           // one bit
            // Setting the top bit first fixes the length: a shift by 60 leaves exactly four bits,
            // a value from 8 to 15.
            case 2: return (random_() | (std::uint64_t{1} << 63)) >> (random_() % 64);
            default: return random_();
        }
    }
    // Of any length from 0 to 128 bits, often a length that the
    // conversion uses (64 bits, 93 bits of a shifted power of five, 128).
    Native Value() {
        const Native value = (Native{Word()} << 64) | Word();
        switch (random_() % 6) {
            case 0: return value >> 64;
            // The shift is 35 to 38, which leaves at most 93 down to 90 bits.
            case 1: return value >> (128 - 93 + random_() % 4);
            case 2: return value;
            default: return value >> (random_() % 128);
        }
    }
    Native NonZero() {
        const Native value = Value();
        // A zero would make the native division undefined, so it is replaced by a small divisor
        // from 1 to 5.
        return value != 0 ? value : Native{1} + (random_() % 5);
    }
    // Counts stay within 0 to 127, because a native shift by 128 or more is undefined.
    int Shift() { return static_cast<int>(random_() % 128); }

private:
    std::mt19937_64 random_;
};

// Runs `check` on kOperands cases; the first ten differences are told.
void ExpectSame(const char* operation, const std::function<std::string()>& check) {
    int differences = 0;
    for (int i = 0; i < kOperands; ++i) {
        const std::string difference = check();
        // The count goes up even when nothing more is printed: twelve differences give ten
        // messages, and the check after the loop then reports 12.
        if (!difference.empty() && ++differences <= 10) ADD_FAILURE() << operation << ": " << difference;
    }
    EXPECT_EQ(differences, 0) << operation;
}

std::string Compared(const std::string& operands, Native expected, Portable result) {
    // The comparison uses the portable ==, so the native result is converted, not the portable
    // one.
    return ToPortable(expected) == result ? "" : operands + " = " + Hex(result) + " instead of " + Hex(expected);
}

TEST(PortableUint128Differential, ProductsSumsAndDifferences) {
    Operands operands(11);
    ExpectSame("whole product of two words", [&] {
        // Widening one factor before multiplying keeps the upper 64 bits of the native product,
        // which Product has to deliver too.
        const std::uint64_t a = operands.Word(), b = operands.Word();
        return Compared(Hex(Native{a}) + " * " + Hex(Native{b}), Native{a} * b, Portable::Product(a, b));
    });
    ExpectSame("product modulo 2^128", [&] {
        const Native a = operands.Value(), b = operands.Value();
        return Compared(Hex(a) + " * " + Hex(b), a * b, ToPortable(a) * ToPortable(b));
    });
    ExpectSame("sum", [&] {
        const Native a = operands.Value(), b = operands.Value();
        return Compared(Hex(a) + " + " + Hex(b), a + b, ToPortable(a) + ToPortable(b));
    });
    ExpectSame("difference", [&] {
        // Where a is less than b, both sides must wrap modulo 2^128.
        const Native a = operands.Value(), b = operands.Value();
        return Compared(Hex(a) + " - " + Hex(b), a - b, ToPortable(a) - ToPortable(b));
    });
}

TEST(PortableUint128Differential, QuotientsAndRemainders) {
    Operands operands(12);
    ExpectSame("quotient", [&] {
        const Native a = operands.Value(), b = operands.NonZero();
        return Compared(Hex(a) + " / " + Hex(b), a / b, ToPortable(a) / ToPortable(b));
    });
    ExpectSame("remainder", [&] {
        const Native a = operands.Value(), b = operands.NonZero();
        return Compared(Hex(a) + " % " + Hex(b), a % b, ToPortable(a) % ToPortable(b));
    });
    // A quotient next to a multiple of the divisor: the estimates' corrections.
    ExpectSame("quotient at a multiple", [&] {
        // The shift is 64 to 127, so q fits in one word.
        const Native b = operands.NonZero(), q = operands.Value() >> (operands.Shift() % 64 + 64);
        // Lands one below the multiple, on it or one above. With b = 10 and q = 3 the dividend is
        // 29, 30 or 31 and the quotient 2, 3 or 3. A product beyond 128 bits wraps and is simply
        // another dividend.
        const Native a = b * q + (operands.Shift() % 3) - 1;
        return Compared(Hex(a) + " / " + Hex(b), a / b, ToPortable(a) / ToPortable(b));
    });
}

TEST(PortableUint128Differential, ShiftsMasksAndComparisons) {
    Operands operands(13);
    ExpectSame("shift left", [&] {
        const Native a = operands.Value();
        const int n = operands.Shift();
        return Compared(Hex(a) + " << " + std::to_string(n), a << n, ToPortable(a) << n);
    });
    ExpectSame("shift right", [&] {
        const Native a = operands.Value();
        const int n = operands.Shift();
        return Compared(Hex(a) + " >> " + std::to_string(n), a >> n, ToPortable(a) >> n);
    });
    ExpectSame("and, or, not", [&] {
        const Native a = operands.Value(), b = operands.Value();
        const Portable p = ToPortable(a), q = ToPortable(b);
        // The three texts are joined, so the case passes when all three are empty.
        return Compared(Hex(a) + " & " + Hex(b), a & b, p & q) + Compared(Hex(a) + " | " + Hex(b), a | b, p | q) +
               Compared("~" + Hex(a), ~a, ~p);
    });
    ExpectSame("comparison", [&] {
        // About one case in five compares a value with itself, since independent draws would
        // seldom be equal.
        const Native a = operands.Value(), b = operands.Shift() % 5 == 0 ? a : operands.Value();
        const Portable p = ToPortable(a), q = ToPortable(b);
        // Packs the six answers into bits 0 to 5, so one number shows which operator differs: less
        // gives 11, equal 22, greater 56.
        const int native = (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a >= b) << 4 | (a > b) << 5;
        const int portable = (p < q) | (p <= q) << 1 | (p == q) << 2 | (p != q) << 3 | (p >= q) << 4 | (p > q) << 5;
        return native == portable ? "" : Hex(a) + " ? " + Hex(b) + ": " + std::to_string(portable) + " instead of " +
                                             std::to_string(native);
    });
}

}  // namespace
}  // namespace conversion::testing

#endif
