// The floating-point environment: set at start-up, and left by reading,
// storing, writing and recalculating exactly as they found it.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "conversion/conversion.h"
#include "conversion/x87_environment.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

#if defined(__SSE__)
std::uint32_t SseControl() { return ReadSseControl(); }
void SetSseControl(std::uint32_t word) { WriteSseControl(word); }
constexpr std::uint32_t kProgramsSseControl = 0x1F80;
#else
// Built without SSE (i386), the program leaves MXCSR alone: nothing to see.
std::uint32_t SseControl() { return 0; }
void SetSseControl(std::uint32_t) {}
constexpr std::uint32_t kProgramsSseControl = 0;
#endif

struct Environment {
    std::uint16_t x87Control, x87Flags;
    std::uint32_t sse;

    static Environment Now() {
        return {ReadX87Control(), static_cast<std::uint16_t>(ReadX87Status() & 0x7F),
                SseControl()};
    }
    bool operator==(const Environment&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Environment& e) {
    return out << std::hex << "x87 control " << e.x87Control << ", x87 flags " << e.x87Flags
               << ", mxcsr " << e.sse;
}

// Environments a caller might leave behind.
struct CallerEnvironment {
    const char* name;
    std::uint16_t x87Control;
    std::uint32_t sse;
    int pendingFlags;
};

const CallerEnvironment kCallers[] = {
    {"the program's own", kX87Control, kSseControl, 0},
    {"inexact and underflow pending", kX87Control, kSseControl, FE_INEXACT | FE_UNDERFLOW},
    {"overflow pending", kX87Control, kSseControl, FE_OVERFLOW},
    {"53-bit precision, toward zero", 0x0E7F, 0x7F80, 0},
    {"24-bit precision, upward, inexact pending", 0x087F, 0x5F80, FE_INEXACT},
    {"overflow and invalid unmasked", 0x1332, 0x1D00, 0},
};

class FloatingPointEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(","); }
    void TearDown() override {
        SetFloatingPointEnvironment();
        SetDecimalSeparator(".");
    }

    // Runs `operation` in each caller's environment: it must give what it
    // gives in the program's own and leave the environment as it was. The
    // operation notes the environment in `after` as soon as the call under
    // test returns, before it makes its result a text.
    using Operation = std::function<std::string(Environment& after)>;
    void ExpectLeftAsFound(const Operation& operation) {
        SetFloatingPointEnvironment();
        Environment after{};
        const std::string expected = operation(after);
        for (const CallerEnvironment& caller : kCallers) {
            SCOPED_TRACE(caller.name);
            SetFloatingPointEnvironment();
            WriteX87Control(caller.x87Control);
            SetSseControl(caller.sse);
            if (caller.pendingFlags != 0) SetPending(caller.pendingFlags);
            const Environment before = Environment::Now();
            const std::string result = operation(after);
            SetFloatingPointEnvironment();
            EXPECT_EQ(after, before);
            EXPECT_EQ(result, expected);
        }
    }

    // Marks flags as pending without trapping (fesetexceptflag only sets them).
    // glibc's fexcept_t holds the flag bits themselves.
    static void SetPending(int flags) {
        const auto wanted = static_cast<std::fexcept_t>(flags);
        std::fesetexceptflag(&wanted, flags);
    }
};

std::string Read(const char* text, Environment& after) {
    try {
        const long double value = ParseNumber(text);
        after = Environment::Now();
        return ExactText(value);
    } catch (const EConvertError& error) {
        after = Environment::Now();
        return error.Message();
    }
}

TEST_F(FloatingPointEnvironmentTest, StartsWithTheProgramsEnvironment) {
    WriteX87Control(0x0C7F);
    SetSseControl(0x7FC0 | 0x3F);
    SetFloatingPointEnvironment();
    EXPECT_EQ(Environment::Now(), (Environment{0x037F, 0, kProgramsSseControl}));
}

TEST_F(FloatingPointEnvironmentTest, ReadingLeavesItAsFound) {
    // Read in one pass (at most 19 digits) and fully (more, or not a number).
    for (const char* text : {"62,5", "0,1", "1e4932", "1e4933", "1e-4950", "1e-400",
                             "1234567890123456789012345678901234567890", "-0", "abc", "",
                             "1,7976931348623159e308", "4,9406564584124654e-324",
                             " -123456789,0123456789 ", "9999999999999999999e-27",
                             "12345678901234567890,5", "1,5e-300", "1 e5"}) {
        SCOPED_TRACE(text);
        ExpectLeftAsFound([text](Environment& after) { return Read(text, after); });
    }
}

TEST_F(FloatingPointEnvironmentTest, StoringLeavesItAsFound) {
    for (const long double value : {62.5L, 0.1L, 1e400L, 1e-400L, 1e-320L, -0x1.FFFFFFFFFFFFF8p1023L}) {
        SCOPED_TRACE(ExactText(value));
        ExpectLeftAsFound([value](Environment& after) {
            double target = 7;
            try {
                StoreDouble(target, value);
            } catch (const EOverflow& error) {
                after = Environment::Now();
                return error.Message();
            }
            after = Environment::Now();
            return ExactText(target);
        });
    }
}

TEST_F(FloatingPointEnvironmentTest, WritingAndRecalculatingLeaveItAsFound) {
    // Widening a denormal double marks a denormal operand; that is the
    // caller's own doing, so the values are widened here.
    for (const long double value : {1.0L / 3, 0.1L, 1e-320L, 1.7976931348623157e308L,
                                    999999999999999.5L, 0x1p-16445L}) {
        ExpectLeftAsFound([value](Environment& after) {
            std::string text = FormatNumber(value);
            after = Environment::Now();
            return text;
        });
    }
    for (const char* rate : {"30,12", "1e300", "1e-320", "0"}) {
        ExpectLeftAsFound([rate](Environment& after) {
            try {
                std::string text = Recalculate(rate, "1e9");
                after = Environment::Now();
                return text;
            } catch (const EOverflow& error) {
                after = Environment::Now();
                return error.Message();
            }
        });
    }
}

TEST_F(FloatingPointEnvironmentTest, ReadingNeverGivesAnInfinityOrNaN) {
    for (const char* text : {"1e4932", "11e4931", "1,18973149535723176e4932",
                             "1,18973149535723177e4932", "1,2e4932", "99999e4928", "1e4999",
                             "9999999999999999999e4913", "1e-5119", "inf", "nan"}) {
        SCOPED_TRACE(text);
        try {
            EXPECT_TRUE(std::isfinite(ParseNumber(text)));
        } catch (const EConvertError&) {
        }
    }
}

}  // namespace
}  // namespace conversion::testing
