// Storing values into doubles: rounding to nearest, the largest double,
// overflow leaving the target as it was, denormals and signed zeros.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "conversion/conversion.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

// Half an ulp above the largest double.
const Extended kHalfUlpAboveLargest = EXTENDED_LITERAL(0x1.FFFFFFFFFFFFF8p1023);
// The extended value just below it.
const Extended kJustBelowHalfUlpAboveLargest = EXTENDED_LITERAL(0x1.FFFFFFFFFFFFF7FEp1023);

double Stored(Extended value) {
    // A start value that no caller expects, so a StoreDouble that writes nothing shows.
    double target = 12345;
    StoreDouble(target, value);
    return target;
}

void ExpectOverflowKeepsTarget(Extended value) {
    SCOPED_TRACE(ExactText(value));
    for (const double before : {12345.0, -0.0, std::numeric_limits<double>::quiet_NaN()}) {
        double target = before;
        EXPECT_THROW(StoreDouble(target, value), EOverflow);
        // Compares bytes, since NaN is unequal even to itself and -0.0 equals 0.0.
        EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0);
    }
}

TEST(StoreDouble, RoundsToNearestTiesToEven) {
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(62.5))), ExactText(62.5));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0.1))), ExactText(0.1));
    // Doubles just above 1 are 2^-52 apart. 1 + 0.5 steps is a tie and goes to the even 1; 1 + 1.5
    // steps is a tie and goes to the even 1 + 2 steps. The last value lies 2^-63 above the first
    // tie, which is enough to go up one step.
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x1.00000000000008p0))), ExactText(1.0));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x1.00000000000018p0))), ExactText(1 + 0x1p-51));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x1.0000000000000802p0))), ExactText(1 + 0x1p-52));
}

TEST(StoreDouble, KeepsTheLargestDoubleAndRoundsJustAboveItDown) {
    EXPECT_EQ(Stored(DBL_MAX), DBL_MAX);
    EXPECT_EQ(Stored(kJustBelowHalfUlpAboveLargest), DBL_MAX);
    EXPECT_EQ(Stored(-kJustBelowHalfUlpAboveLargest), -DBL_MAX);
    // Half an ulp above DBL_MAX is about 1.797693134862315808e308, so a last digit of 8 still
    // rounds down, while the 9 used in the overflow test below does not.
    EXPECT_EQ(Stored(ParseNumber("1.7976931348623158e308")), DBL_MAX);
}

TEST(StoreDouble, OverflowRaisesAndLeavesTheTarget) {
    // This tie lies between DBL_MAX, whose last significand bit is 1, and 2^1024. The even side is
    // 2^1024, which is beyond a double.
    ExpectOverflowKeepsTarget(kHalfUlpAboveLargest);
    ExpectOverflowKeepsTarget(-kHalfUlpAboveLargest);
    ExpectOverflowKeepsTarget(ParseNumber("1.7976931348623159e308"));
    ExpectOverflowKeepsTarget(ParseNumber("1e499"));
    ExpectOverflowKeepsTarget(ParseNumber("-1e4932"));
    ExpectOverflowKeepsTarget(ExtendedOf(ExtendedParts{~std::uint64_t{0}, kLargestExponent}));
    ExpectOverflowKeepsTarget(FromLiteral(std::numeric_limits<long double>::infinity()));
}

TEST(StoreDouble, OverflowCarriesItsMessage) {
    double target = 0;
    try {
        StoreDouble(target, EXTENDED_LITERAL(1e400));
        FAIL();
    } catch (const EMathError& error) {
        // The error is caught as its base class, so the name has to come from the object thrown.
        EXPECT_STREQ(error.ClassName(), "EOverflow");
        EXPECT_EQ(error.Message(), "Floating point overflow");
    }
}

TEST(StoreDouble, MakesTinyValuesDenormalOrSignedZero) {
    // In units of 2^-1074, the smallest denormal, 0.5 ties to 0, while 1.5 and 2.5 both tie to 2,
    // which is 2^-1073. One extended bit above 0.5 is enough to give 1.
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x1p-1074))), ExactText(0x1p-1074));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x1p-1075))), ExactText(0.0));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x1.0000000000000002p-1075))), ExactText(0x1p-1074));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x3p-1075))), ExactText(0x1p-1073));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(0x5p-1075))), ExactText(0x1p-1073));
    EXPECT_EQ(ExactText(Stored(EXTENDED_LITERAL(-0x1p-1076))), ExactText(-0.0));
    EXPECT_EQ(ExactText(Stored(ParseNumber("1e-400"))), ExactText(0.0));
    EXPECT_EQ(ExactText(Stored(ParseNumber("-1e-400"))), ExactText(-0.0));
    EXPECT_EQ(ExactText(Stored(ParseNumber("-0"))), ExactText(-0.0));
    EXPECT_EQ(ExactText(Stored(ParseNumber("1e-320"))), ExactText(1e-320));
}

}  // namespace
}  // namespace conversion::testing
