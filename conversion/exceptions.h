#pragma once
// Failure kinds of the conversion (the base and the way to declare a kind:
// failures/exception.h).
//
//   Exception
//   ├── EConvertError          text that is not a number
//   └── EExternal
//       └── EMathError
//           ├── EOverflow      "Floating point overflow"
//           ├── EZeroDivide    "Floating point division by zero"
//           ├── EInvalidOp     "Invalid floating point operation"
//           └── EUnderflow     "Floating point underflow"

#include "failures/exception.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

using failures::Exception;

FAILURE_KIND(EConvertError, Exception);
FAILURE_KIND(EExternal, Exception);
FAILURE_KIND(EMathError, EExternal);

// The floating-point errors carry fixed messages; they may still be built
// with another text.
#define CONVERSION_DECLARE_MATH_ERROR(Name, Text) \
    class Name : public EMathError {              \
    public:                                       \
        Name() : EMathError(Text) {}              \
        using EMathError::EMathError;             \
        FAILURE_KIND_NAME(Name)                   \
    }

CONVERSION_DECLARE_MATH_ERROR(EOverflow, "Floating point overflow");
CONVERSION_DECLARE_MATH_ERROR(EZeroDivide, "Floating point division by zero");
CONVERSION_DECLARE_MATH_ERROR(EInvalidOp, "Invalid floating point operation");
CONVERSION_DECLARE_MATH_ERROR(EUnderflow, "Floating point underflow");

#undef CONVERSION_DECLARE_MATH_ERROR

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
