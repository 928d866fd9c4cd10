#pragma once
// The floating-point environment of the conversion on x86, where Extended
// is the x87 unit's long double.
//
// The program computes with the x87 unit at 64-bit significand precision,
// rounding to nearest with ties to even, every exception masked; the SSE
// unit rounds to nearest with every exception masked. Errors are found by
// explicit checks after each operation, never by traps.
//
// Where the compiler may not use SSE (i386 at Debian's baseline, i686
// without SSE), doubles are computed by the x87 unit as well, nothing in
// the program computes with SSE and the processor may have no MXCSR: there
// the environment is the x87 unit's alone.
//
// ExtendedArithmeticScope puts that environment in force for one
// computation and afterwards leaves the control words and status flags
// exactly as it found them:
//   caller's control word 0x0C7F (round toward zero)  -> 0x037F inside,
//                                                        0x0C7F again after
//   no flag pending before, inexact raised inside      -> no flag pending
//   overflow pending before                            -> overflow pending

#include <cstdint>

namespace conversion {
inline namespace CONVERSION_VARIANT {

// x87 control word: all exceptions masked, 64-bit precision, to nearest.
inline constexpr std::uint16_t kX87Control = 0x037F;
// MXCSR: all exceptions masked, to nearest, no flush to zero.
inline constexpr std::uint32_t kSseControl = 0x1F80;

inline std::uint16_t ReadX87Control() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

inline void WriteX87Control(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word) : "memory");
}

inline std::uint16_t ReadX87Status() {
    std::uint16_t word;
    asm volatile("fnstsw %0" : "=am"(word) : : "memory");
    return word;
}

// Sets the x87 exception flags (and stack fault) to those of `status`.
void RestoreX87Flags(std::uint16_t status);

// The x87 unit alone: for computations that use no SSE arithmetic.
class X87ArithmeticScope {
public:
    X87ArithmeticScope() : control_(ReadX87Control()), status_(ReadX87Status()) {
        if ((control_ & kMask) != (kX87Control & kMask)) {
            WriteX87Control(static_cast<std::uint16_t>((control_ & ~kMask) | (kX87Control & kMask)));
        }
    }

    ~X87ArithmeticScope() {
        if ((ReadX87Status() & kFlags) != (status_ & kFlags)) RestoreX87Flags(status_);
        if (ReadX87Control() != control_) WriteX87Control(control_);
    }

    X87ArithmeticScope(const X87ArithmeticScope&) = delete;
    X87ArithmeticScope& operator=(const X87ArithmeticScope&) = delete;

private:
    // Exception masks, precision and rounding control.
    static constexpr std::uint16_t kMask = 0x0F3F;
    // Exception flags, stack fault and error summary.
    static constexpr std::uint16_t kFlags = 0x00FF;

    std::uint16_t control_;
    std::uint16_t status_;
};

#if defined(__SSE__)

inline std::uint32_t ReadSseControl() { return __builtin_ia32_stmxcsr(); }

inline void WriteSseControl(std::uint32_t word) { __builtin_ia32_ldmxcsr(word); }

// Both units.
class ExtendedArithmeticScope {
public:
    ExtendedArithmeticScope() : sseControl_(ReadSseControl()) {
        if ((sseControl_ & kSseMask) != kSseControl) {
            WriteSseControl((sseControl_ & ~kSseMask) | kSseControl);
        }
    }

    ~ExtendedArithmeticScope() {
        if (ReadSseControl() != sseControl_) WriteSseControl(sseControl_);
    }

    ExtendedArithmeticScope(const ExtendedArithmeticScope&) = delete;
    ExtendedArithmeticScope& operator=(const ExtendedArithmeticScope&) = delete;

private:
    // Everything but the SSE exception flags.
    static constexpr std::uint32_t kSseMask = 0xFFC0;

    X87ArithmeticScope x87_;
    std::uint32_t sseControl_;
};

#else

using ExtendedArithmeticScope = X87ArithmeticScope;

#endif

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
