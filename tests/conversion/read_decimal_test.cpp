// D * 10^-k for the digits of a text and k up to 27: the quotient by a
// reciprocal of 5^k. Each reciprocal and its excess is checked against
// exact integers; the quotients against glibc's strtold, which rounds the
// exact value once, on exact quotients (5^k dividing the digits, where
// the product's bits under the rounding bit are all zero or nearly), on
// their neighbours, on random digits and on the extremes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "conversion/big_integer.h"
#include "conversion/read_decimal.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

TEST(ExtendedFromDecimal, ReciprocalsAreTheirPowersOfTwoOverFiveToTheKRoundedUp) {
    for (int k = 1; k <= kLargestExactPower; ++k) {
        SCOPED_TRACE(k);
        const FiveReciprocal& reciprocal = kFiveReciprocals[static_cast<std::size_t>(k)];
        const int bits = 64 - std::countl_zero(kPowersOfFive[k]);
        EXPECT_EQ(reciprocal.exponent, 1 - bits - k);
        EXPECT_NE(reciprocal.high >> 63, 0u);
        // R 5^k = 2^(127 + b) + e with 0 < e < 5^k, both sides times 2^k.
        EXPECT_GT(reciprocal.excess, 0u);
        EXPECT_LT(reciprocal.excess, kPowersOfFive[k]);
        BigInteger times = BigInteger(reciprocal.high);
        times.ShiftLeft(64).Add(BigInteger(reciprocal.low)).MultiplyByPowerOfTen(k);
        BigInteger expected(1);
        expected.ShiftLeft(127 + bits + k).Add(BigInteger(reciprocal.excess).ShiftLeft(k));
        EXPECT_EQ(Compare(times, expected), 0);
    }
}

void ExpectStrtoldValue(std::uint64_t digits, int k, int& failures) {
    const std::string text = std::to_string(digits) + "e-" + std::to_string(k);
    const long double expected = std::strtold(text.c_str(), nullptr);
    const long double value = ExtendedOf(ExtendedFromDecimal(digits, -k));
    if (std::memcmp(&value, &expected, 10) != 0 && ++failures <= 20) {
        ADD_FAILURE() << text << ": " << ExactText(value) << " instead of " << ExactText(expected);
    }
}

TEST(ExtendedFromDecimal, QuotientsAreRoundedOnceAroundExactOnes) {
    std::mt19937_64 random(37);
    int failures = 0;
    for (int k = 1; k <= kLargestExactPower; ++k) {
        const std::uint64_t five = kPowersOfFive[k];
        for (int i = 0; i < 3000; ++i) {
            // A multiple of 5^k, of any size that fits, and its neighbours.
            const std::uint64_t multiple = (1 + random() % (UINT64_MAX / five - 1)) >> (random() % 64);
            const std::uint64_t exact = (multiple == 0 ? 1 : multiple) * five;
            for (const std::uint64_t digits : {exact, exact - 1, exact + 1}) {
                ExpectStrtoldValue(digits, k, failures);
            }
            ExpectStrtoldValue(random() >> (random() % 64) | 1, k, failures);
        }
        for (const std::uint64_t digits : {std::uint64_t{1}, std::uint64_t{9999999999999999999u},
                                           UINT64_MAX, UINT64_MAX - 1, std::uint64_t{1} << 63}) {
            ExpectStrtoldValue(digits, k, failures);
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace conversion::testing
