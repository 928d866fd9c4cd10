// Where Extended is the software type, the conversion leaves the
// platform's floating-point environment (rounding and flags) as it found
// it, and its errors are the same.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <string>

#include "conversion/conversion.h"

namespace conversion::testing {
namespace {

#if !CONVERSION_HARDWARE_EXTENDED

// The flags compared: C's. mingw-w64's FE_ALL_EXCEPT also takes x86's
// denormal-operand flag (FE_DENORMAL), which glibc's leaves out and which
// any arithmetic on subnormal doubles raises.
#ifdef FE_DENORMAL
constexpr int kStandardFlags = FE_ALL_EXCEPT & ~FE_DENORMAL;
#else
constexpr int kStandardFlags = FE_ALL_EXCEPT;
#endif

struct RoundingMode {
    int mode;
    const char* name;
};

TEST(SoftwareEnvironment, ConversionLeavesRoundingAndFlagsAsFound) {
    SetDecimalSeparator(",");
    const double third = 1.0 / 3;
    std::string notKept;
    for (const RoundingMode rounding : {RoundingMode{FE_TONEAREST, "to nearest"}, RoundingMode{FE_UPWARD, "upward"},
                                        RoundingMode{FE_DOWNWARD, "downward"},
                                        RoundingMode{FE_TOWARDZERO, "toward zero"}}) {
        // A processor without a floating-point unit (armel without VFP)
        // may keep no other rounding than to nearest, and no flags; and
        // qemu's default MIPS64 processor drops the rounding mode that
        // fesetround writes. Such a mode is named, not tried; to nearest
        // is every processor's.
        if (std::fesetround(rounding.mode) != 0 || std::fegetround() != rounding.mode) {
            std::fesetround(FE_TONEAREST);
            EXPECT_NE(rounding.mode, FE_TONEAREST) << "the processor does not keep rounding to nearest";
            notKept += notKept.empty() ? rounding.name : std::string(", ") + rounding.name;
            continue;
        }
        for (const int flags : {0, FE_INEXACT, FE_OVERFLOW | FE_UNDERFLOW}) {
            std::fesetround(rounding.mode);
            std::feclearexcept(FE_ALL_EXCEPT);
            if (flags != 0) std::feraiseexcept(flags);
            // Raising some flags raises others on some machines (inexact
            // with overflow on arm64): what is pending now must stay.
            const int pending = std::fetestexcept(kStandardFlags);
            std::string text;
            for (const char* rate : {"30,12", "1e300", "1e-320", "0", "abc", "1e400"}) {
                try {
                    text += Recalculate(rate, "1e9");
                } catch (const Exception& error) {
                    text += error.Message();
                }
            }
            text += FormatNumber(third);
            EXPECT_EQ(std::fegetround(), rounding.mode) << rounding.name;
            EXPECT_EQ(std::fetestexcept(kStandardFlags), pending) << rounding.name;
            std::fesetround(FE_TONEAREST);
            std::feclearexcept(FE_ALL_EXCEPT);
            EXPECT_EQ(text, "1000000000 $ = 30120000000 руб.Floating point overflow"
                            "1000000000 $ = 9,99988867182683E-312 руб.Введите другой курс"
                            "'abc' is not a valid floating point valueFloating point overflow"
                            "0,333333333333333")
                << rounding.name;
        }
    }
    if (!notKept.empty()) {
        std::printf("Rounding not kept by this processor, so not tried: %s\n", notKept.c_str());
        ::testing::Test::RecordProperty("rounding_not_kept", notKept);
    }
    SetDecimalSeparator(".");
}

#endif

}  // namespace
}  // namespace conversion::testing
