// The 128-bit integers, the compiler's where it has them and the portable
// ones everywhere: products, quotients, sums and shifts at the edges of
// their halves, the same bits on every processor.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "conversion/uint128.h"

namespace conversion::testing {
namespace {

// Checks 128-bit arithmetic against tables of expected bits, so neither integer type serves as the
// reference for the other. The typed suite runs its two tests for each type in Integers: operands
// go from Words into the type through Of, the operator is applied, and WordsOf splits the result
// again. Comparing in this two-word form lets one table serve both types, and lets a failure print
// through the stream operator below.
struct Words {
    std::uint64_t high, low;
    bool operator==(const Words&) const = default;
};

// GoogleTest finds this operator through the namespace of Words and prints both halves with it;
// the colon marks where the lower half starts.
std::ostream& operator<<(std::ostream& out, const Words& words) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llX:%016llX", static_cast<unsigned long long>(words.high),
                  static_cast<unsigned long long>(words.low));
    return out << text;
}

// Widens the high word before shifting it by 64. Building an operand thus already uses the type's
// own shift and |, and a fault in either can show up in rows about other operations.
template <typename Integer>
Integer Of(const Words& words) {
    return (Integer{words.high} << 64) | Integer{words.low};
}

template <typename Integer>
Words WordsOf(Integer value) {
    return {High(value), Low(value)};
}

// The operation character picks the branch of the test. The remainder is compared for '/' alone;
// in the other rows it is zero and goes unread.
struct Arithmetic {
    const char* name;
    char operation;
    Words a, b, result, remainder;
};

// The rows sit where carries, borrows and quotient estimates are delicate. The largest words give
// (2^64 - 1)^2 = 2^128 - 2^65 + 1, hence an upper half ending in E and a lower half of 1. In the
// row just below a multiple the remainder is the divisor less one, so a quotient too large by one
// is caught.
const Arithmetic kArithmetic[] = {
    {"the largest words", '*', {0x0000000000000000, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0xFFFFFFFFFFFFFFFF}, {0xFFFFFFFFFFFFFFFE, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000000}},
    {"two words", '*', {0x0000000000000000, 0xC5FF3CA60F508135}, {0x0000000000000000, 0xB2D94A4F9169DEF1}, {0x8A5386FF312C2038, 0x09C72C2B3E9298E5}, {0x0000000000000000, 0x0000000000000000}},
    {"modulo 2^128", '*', {0xFFFFFFFFFFFFFFFF, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000003}, {0xFFFFFFFFFFFFFFFD, 0x0000000000000003}, {0x0000000000000000, 0x0000000000000000}},
    {"32 bits by 47", '*', {0x0000000000000000, 0x00000000FFFFFFFF}, {0x0000000000000000, 0x000055CF4C618524}, {0x00000000000055CF, 0x4C612F54B39E7ADC}, {0x0000000000000000, 0x0000000000000000}},
    {"by a word", '/', {0x0000001000000000, 0x0000000000000000}, {0x0000000000000000, 0x8AC7230489E80000}, {0x0000000000000000, 0x0000001D83C94FB6}, {0x0000000000000000, 0x7234B50F5D100000}},
    {"by 5^27, a quotient of two words", '/', {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0x6765C793FA10079D}, {0x0000000000000002, 0x79D346DE4781F921}, {0x0000000000000000, 0x59745B5CCB6A4FC2}},
    {"by 93 bits", '/', {0x0100000000000000, 0x0000000000000000}, {0x0000000019D971E4, 0xFE8401E740000000}, {0x0000000000000000, 0x0000000009E74D1B}, {0x000000000C3ACF1C, 0x9A967E5C40000000}},
    {"by 104 bits", '/', {0x1F6834A36623B3A3, 0x0D9C0C117EF18B9E}, {0x000000C601425003, 0x916662000003FFFF}, {0x0000000000000000, 0x0000000000289B28}, {0x000000938CC6520C, 0x0846BB6F127A26C6}},
    {"by 69 bits", '/', {0x8710ADAFC1CF94CC, 0x16A05A3905DE5F30}, {0x000000000000001F, 0xB0DDB2F1A7BCCEB0}, {0x0000000000000000, 0x04430F8D66F1625C}, {0x000000000000001F, 0x9EF53F21C334B7F0}},
    {"just below a multiple", '/', {0x00BE371DFE66CC92, 0x964E16383FFFFFFF}, {0x0000000019D971E4, 0xFE8401E740000000}, {0x0000000000000000, 0x00000000075BCD14}, {0x0000000019D971E4, 0xFE8401E73FFFFFFF}},
    {"by 128 bits", '/', {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, {0x8000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001}, {0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE}},
    {"by the largest word", '/', {0x0000000000000001, 0x0000000000000000}, {0x0000000000000000, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001}},
    {"a carry into the upper half", '+', {0x0000000000000000, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000001, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000000}},
    {"modulo 2^128", '+', {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000000}},
    {"a borrow from the upper half", '-', {0x0000000000000001, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0x0000000000000000}},
    {"modulo 2^128", '-', {0x0000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001}, {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, {0x0000000000000000, 0x0000000000000000}},
};

// Both results start from kShifted; right is the logical shift, with zeros coming in from the top.
struct Shift {
    int bits;
    Words left, right;
};

// 0x8123456789ABCDEF0FEDCBA987654321, shifted.
constexpr Words kShifted{0x8123456789ABCDEF, 0x0FEDCBA987654321};
// Counts 63, 64 and 65 surround the point where bits stop being shared between the halves, and 0
// is the count for which 64 - n would be an undefined word shift. A shift by 100 keeps 28 bits:
// the lowest seven digits 7654321 move to the top, or the highest seven, 8123456, to the bottom.
// The top bit of the value is set, so a sign-extending right shift would fail.
const Shift kShifts[] = {
    {0, {0x8123456789ABCDEF, 0x0FEDCBA987654321}, {0x8123456789ABCDEF, 0x0FEDCBA987654321}},
    {1, {0x02468ACF13579BDE, 0x1FDB97530ECA8642}, {0x4091A2B3C4D5E6F7, 0x87F6E5D4C3B2A190}},
    {4, {0x123456789ABCDEF0, 0xFEDCBA9876543210}, {0x08123456789ABCDE, 0xF0FEDCBA98765432}},
    {63, {0x87F6E5D4C3B2A190, 0x8000000000000000}, {0x0000000000000001, 0x02468ACF13579BDE}},
    {64, {0x0FEDCBA987654321, 0x0000000000000000}, {0x0000000000000000, 0x8123456789ABCDEF}},
    {65, {0x1FDB97530ECA8642, 0x0000000000000000}, {0x0000000000000000, 0x4091A2B3C4D5E6F7}},
    {100, {0x7654321000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000008123456}},
    {127, {0x8000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001}},
};

// Holds no state; it exists so that the suite can be instantiated once for a type.
template <typename Integer>
class Uint128Test : public ::testing::Test {};

// Where the compiler has no 128-bit integer the two are one type, tested once.
using Integers = std::conditional_t<std::is_same_v<Uint128, PortableUint128>,
                                    ::testing::Types<PortableUint128>,
                                    ::testing::Types<Uint128, PortableUint128>>;
// Has to precede the TYPED_TEST bodies, which take their list of types from this registration.
TYPED_TEST_SUITE(Uint128Test, Integers);

TYPED_TEST(Uint128Test, ProductsQuotientsSumsAndDifferences) {
    using Integer = TypeParam;
    for (const Arithmetic& c : kArithmetic) {
        // The operator is part of the trace because a name alone is ambiguous: "modulo 2^128"
        // occurs under '*', '+' and '-'.
        SCOPED_TRACE(std::string(1, c.operation) + " " + c.name);
        const Integer a = Of<Integer>(c.a), b = Of<Integer>(c.b);
        switch (c.operation) {
            case '*':
                // The product is cut to 128 bits: (2^128 - 2^64 + 1) * 3 leaves an upper half of
                // 2^64 - 3 and a lower half of 3.
                EXPECT_EQ(WordsOf(a * b), c.result);
                // Product takes single words, so it can check just the rows whose upper halves are
                // both zero.
                if (c.a.high == 0 && c.b.high == 0) {
                    // The portable product is a static member, while the other type is served by
                    // the free function.
                    if constexpr (std::is_same_v<Integer, PortableUint128>) {
                        EXPECT_EQ(WordsOf(PortableUint128::Product(c.a.low, c.b.low)), c.result);
                    } else {
                        EXPECT_EQ(WordsOf(Product(c.a.low, c.b.low)), c.result);
                    }
                }
                break;
            case '/':
                // Quotient and remainder are checked separately, as they are separate operators:
                // 2^64 divided by 2^64 - 1 must give 1 from the one and 1 from the other.
                EXPECT_EQ(WordsOf(a / b), c.result);
                EXPECT_EQ(WordsOf(a % b), c.remainder);
                break;
            case '+': EXPECT_EQ(WordsOf(a + b), c.result); break;
            case '-': EXPECT_EQ(WordsOf(a - b), c.result); break;
        }
    }
}

TYPED_TEST(Uint128Test, ShiftsAndComparisons) {
    using Integer = TypeParam;
    const Integer value = Of<Integer>(kShifted);
    for (const Shift& c : kShifts) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(WordsOf(value << c.bits), c.left);
        EXPECT_EQ(WordsOf(value >> c.bits), c.right);
    }
    // The upper half decides, then the lower.
    const Integer small = Of<Integer>({1, ~std::uint64_t{0}}), large = Of<Integer>({2, 0});
    // The smaller value has the larger lower half, so a comparison that began with the lower
    // halves would order the two wrongly.
    EXPECT_TRUE(small < large && large > small && small <= large && small != large);
    EXPECT_TRUE(small == Of<Integer>({1, ~std::uint64_t{0}}) && small >= small && !(small < small));
    // The | gives an upper half of 3 over a lower half of ones; ~small has its upper half ending
    // in E and a lower half of zero, which leaves 2 and 0. The parentheses around Words keep the
    // comma in its braces from splitting the macro's arguments.
    EXPECT_EQ(WordsOf(~small & (small | large)), (Words{2, 0}));
}

struct WordDivision {
    const char* name;
    Words numerator;
    std::uint64_t divisor, quotient, remainder;
};

const WordDivision kWordDivisions[] = {
    {"the largest quotient and remainder", {0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFF}, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE},
    {"by 10^19", {0x0000001000000000, 0x0123456789ABCDEF}, 0x8AC7230489E80000, 0x0000001D83C94FB6, 0x7357FA76E6BBCDEF},
    {"one word by one", {0x0000000000000000, 0x0000000000003039}, 1, 0x0000000000003039, 0},
    {"the largest word by one", {0x0000000000000000, 0xFFFFFFFFFFFFFFFF}, 1, 0xFFFFFFFFFFFFFFFF, 0},
    {"just below 2^64 times 5^27", {0x6765C793FA10079C, 0xFFFFFFFFFFFFFFFF}, 0x6765C793FA10079D, 0xFFFFFFFFFFFFFFFF, 0x6765C793FA10079C},
    {"by 2^63, exact", {0x0000000019D971E4, 0x0000000000000000}, 0x8000000000000000, 0x0000000033B2E3C8, 0},
    {"the upper half carried into the quotient", {0x0000000000000007, 0x0000000000000003}, 8, 0xE000000000000000, 3},
};

TEST(Uint128Test, DividesToOneWord) {
    for (const WordDivision& c : kWordDivisions) {
        SCOPED_TRACE(c.name);
        std::uint64_t remainder = ~c.remainder;
        const std::uint64_t quotient = DivideToWord(Of<Uint128>(c.numerator), c.divisor, remainder);
        EXPECT_EQ((Words{quotient, remainder}), (Words{c.quotient, c.remainder}));
    }
}

}  // namespace
}  // namespace conversion::testing
