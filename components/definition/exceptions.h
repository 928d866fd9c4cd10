#pragma once
// Failure kinds of the component layer.

#include "conversion/exceptions.h"

namespace components {

using conversion::Exception;

// The silent cancellation: the failure report shows nothing for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EAbort"; }
};

// A window definition or a stored picture that cannot be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EReadError"; }
};

// A resource that is not embedded in the executable ("Resource %s not found").
class EResNotFound : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EResNotFound"; }
};

}  // namespace components
