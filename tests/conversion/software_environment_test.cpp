// Where Extended is the software type, the conversion leaves the
// platform's floating-point environment (rounding and flags) as it found
// it, and its errors are the same.

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "conversion/conversion.h"

namespace conversion::testing {
namespace {

#if !CONVERSION_HARDWARE_EXTENDED

TEST(SoftwareEnvironment, ConversionLeavesRoundingAndFlagsAsFound) {
    SetDecimalSeparator(",");
    const double third = 1.0 / 3;
    for (const int rounding : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (const int flags : {0, FE_INEXACT, FE_OVERFLOW | FE_UNDERFLOW}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            // A processor without a floating-point unit (armel without VFP)
            // may keep no other rounding than to nearest, and no flags; and
            // qemu's default MIPS64 processor drops the rounding mode
            // that fesetround writes.
            if (std::fesetround(rounding) != 0 || std::fegetround() != rounding) continue;
            if (flags != 0) std::feraiseexcept(flags);
            // Raising some flags raises others on some machines (inexact
            // with overflow on arm64): what is pending now must stay.
            const int pending = std::fetestexcept(FE_ALL_EXCEPT);
            std::string text;
            for (const char* rate : {"30,12", "1e300", "1e-320", "0", "abc", "1e400"}) {
                try {
                    text += Recalculate(rate, "1e9");
                } catch (const Exception& error) {
                    text += error.Message();
                }
            }
            text += FormatNumber(third);
            EXPECT_EQ(std::fegetround(), rounding);
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), pending);
            std::fesetround(FE_TONEAREST);
            std::feclearexcept(FE_ALL_EXCEPT);
            EXPECT_EQ(text, "1000000000 $ = 30120000000 руб.Floating point overflow"
                            "1000000000 $ = 9,99988867182683E-312 руб.Введите другой курс"
                            "'abc' is not a valid floating point valueFloating point overflow"
                            "0,333333333333333");
        }
    }
    SetDecimalSeparator(".");
}

#endif

}  // namespace
}  // namespace conversion::testing
