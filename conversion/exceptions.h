#pragma once
// Failure kinds of the program. Every failure carries a message text and
// knows its own class name, which the start-up failure report shows
// ("Exception EConvertError in module ...").
//
//   Exception
//   ├── EConvertError          text that is not a number
//   ├── EExternal
//   │   └── EMathError
//   │       ├── EOverflow      "Floating point overflow"
//   │       ├── EZeroDivide    "Floating point division by zero"
//   │       ├── EInvalidOp     "Invalid floating point operation"
//   │       └── EUnderflow     "Floating point underflow"
//   └── (kinds of the component layer: EAbort, EReadError, EResNotFound, EJPEG)

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace conversion::inline CONVERSION_VARIANT {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // The class name as the program writes it, e.g. "EOverflow".
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string message_;
};

// Every failure kind of the program takes its class name from one of these
// two: CONVERSION_DECLARE_EXCEPTION declares a kind `Name` derived from
// `Base` with Base's constructors; a kind that adds members of its own
// writes CONVERSION_EXCEPTION_CLASS_NAME(Name) in its class body instead,
// which compiles only in the body of the class `Name`.
#define CONVERSION_EXCEPTION_CLASS_NAME(Name)                                               \
    const char* ClassName() const noexcept override {                                      \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Name>, #Name); \
        return #Name;                                                                      \
    }

#define CONVERSION_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {                   \
    public:                                      \
        using Base::Base;                        \
        CONVERSION_EXCEPTION_CLASS_NAME(Name)    \
    }

CONVERSION_DECLARE_EXCEPTION(EConvertError, Exception);
CONVERSION_DECLARE_EXCEPTION(EExternal, Exception);
CONVERSION_DECLARE_EXCEPTION(EMathError, EExternal);

// The floating-point errors carry fixed messages; they may still be built
// with another text.
#define CONVERSION_DECLARE_MATH_ERROR(Name, Text)                         \
    class Name : public EMathError {                                      \
    public:                                                               \
        Name() : EMathError(Text) {}                                      \
        using EMathError::EMathError;                                     \
        CONVERSION_EXCEPTION_CLASS_NAME(Name)                             \
    }

CONVERSION_DECLARE_MATH_ERROR(EOverflow, "Floating point overflow");
CONVERSION_DECLARE_MATH_ERROR(EZeroDivide, "Floating point division by zero");
CONVERSION_DECLARE_MATH_ERROR(EInvalidOp, "Invalid floating point operation");
CONVERSION_DECLARE_MATH_ERROR(EUnderflow, "Floating point underflow");

#undef CONVERSION_DECLARE_MATH_ERROR

}  // namespace conversion::inline CONVERSION_VARIANT
