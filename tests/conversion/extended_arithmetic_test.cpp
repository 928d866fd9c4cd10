// The extended arithmetic in integers against the x87 unit itself, which
// rounds the same operations in hardware: every bit must agree, in the
// normal range, into the denormals, at the carry into the smallest normal
// and at overflow.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "conversion/conversion.h"
#include "conversion/extended_arithmetic.h"
#include "conversion/powers_of_ten.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

class ExtendedArithmeticTest : public ::testing::Test {
protected:
    // A normal value with a random significand, its leading bit worth
    // 2^leadingPower.
    ExtendedParts Random(int leadingPower) {
        return {random_() | kTopBit, leadingPower - 63};
    }

    static void ExpectSame(long double soft, long double hardware) {
        if (std::memcmp(&soft, &hardware, 10) != 0) {
            ADD_FAILURE() << ExactText(soft) << " instead of " << ExactText(hardware);
        }
    }

    std::mt19937_64 random_{5};
};

TEST_F(ExtendedArithmeticTest, MultipliesByTenAndAddsDigitsAsTheX87Unit) {
    for (int i = 0; i < 200000; ++i) {
        const ExtendedParts value = Random(static_cast<int>(random_() % 80));
        const unsigned digit = static_cast<unsigned>(random_() % 10);
        const long double hardware = ExtendedOf(value) * 10 + digit;
        ExtendedParts soft = MultiplyByTen(value);
        if (DigitStillCounts(soft)) soft = AddDigit(soft, digit);
        ExpectSame(ExtendedOf(soft), hardware);
    }
}

TEST_F(ExtendedArithmeticTest, MultipliesByTenAsTheX87UnitAroundTheCarry) {
    // 10 s takes 68 bits from s = 0xCCCCCCCCCCCCCCCD on; the last bits
    // dropped give every case of rounding.
    for (const std::uint64_t significand :
         {0x8000000000000000u, 0x8000000000000001u, 0x8000000000000002u, 0x8000000000000003u,
          0x9999999999999999u, 0x999999999999999Au, 0xCCCCCCCCCCCCCCCAu, 0xCCCCCCCCCCCCCCCBu,
          0xCCCCCCCCCCCCCCCCu, 0xCCCCCCCCCCCCCCCDu, 0xCCCCCCCCCCCCCCCEu, 0xCCCCCCCCCCCCCCCFu,
          0xFFFFFFFFFFFFFFFCu, 0xFFFFFFFFFFFFFFFDu, 0xFFFFFFFFFFFFFFFEu, 0xFFFFFFFFFFFFFFFFu}) {
        for (const int exponent : {0, 63, 16379, 16380}) {
            const ExtendedParts value{significand, exponent - 63};
            const long double hardware = ExtendedOf(value) * 10;
            const ExtendedParts soft = MultiplyByTen(value);
            SCOPED_TRACE(ExactText(ExtendedOf(value)));
            if (std::isinf(hardware)) {
                EXPECT_GT(soft.exponent, kLargestExponent);
            } else {
                ExpectSame(ExtendedOf(soft), hardware);
            }
        }
    }
}

TEST_F(ExtendedArithmeticTest, MultipliesByPowersOfTenAsTheX87Unit) {
    const ExtendedParts* rows[] = {kPowersOfTen, kPowersOfTen32, kPowersOfTen512};
    const int sizes[] = {32, 16, 10};
    for (int i = 0; i < 200000; ++i) {
        const int row = static_cast<int>(random_() % 3);
        const int index = static_cast<int>(random_() % static_cast<unsigned>(sizes[row]));
        const ExtendedParts value = Random(static_cast<int>(random_() % 12000) - 100);
        const long double hardware = ExtendedOf(value) * ExtendedOf(rows[row][index]);
        const ExtendedParts soft = Multiply(value, rows[row][index]);
        if (std::isinf(hardware)) {
            EXPECT_GT(soft.exponent, kLargestExponent);
        } else {
            ExpectSame(ExtendedOf(soft), hardware);
        }
    }
}

TEST_F(ExtendedArithmeticTest, DividesByPowersOfTenAsTheX87UnitIntoTheDenormals) {
    const ExtendedParts* rows[] = {kPowersOfTen, kPowersOfTen32, kPowersOfTen512};
    const int sizes[] = {32, 16, 10};
    const int exponents[] = {-11700, -11000, 0, 1000};
    for (int i = 0; i < 300000; ++i) {
        const int row = static_cast<int>(random_() % 3);
        const int index = 1 + static_cast<int>(random_() % static_cast<unsigned>(sizes[row] - 1));
        // Values whose quotient lands in every part of the range, the
        // denormals and the borders of zero and of the smallest normal
        // among them.
        const int exponent = row == 2 ? -16382 + static_cast<int>(random_() % 120) +
                                            static_cast<int>(index * 1701) - 100
                                      : exponents[random_() % 4] + static_cast<int>(random_() % 4000) - 5382;
        ExtendedParts value = Random(exponent < -16382 ? -16382 : exponent);
        if (random_() % 4 == 0) value.significand &= ~std::uint64_t{0} << (random_() % 64);
        const long double hardware = ExtendedOf(value) / ExtendedOf(rows[row][index]);
        SCOPED_TRACE(ExactText(ExtendedOf(value)) + " / 10^" +
                     std::to_string(index * (row == 0 ? 1 : row == 1 ? 32 : 512)));
        ExpectSame(ExtendedOf(DividePower(value, row, index)), hardware);
    }
}

}  // namespace
}  // namespace conversion::testing
