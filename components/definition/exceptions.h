#pragma once
// Failure kinds of the component layer (the base and the way to declare a
// kind: failures/exception.h).

#include "failures/exception.h"

namespace components {

using failures::Exception;

// The silent cancellation: the failure report shows nothing for it.
FAILURE_KIND(EAbort, Exception);

// A window definition or a stored picture that cannot be read.
FAILURE_KIND(EReadError, Exception);

// A resource that is not embedded in the executable ("Resource %s not found").
FAILURE_KIND(EResNotFound, Exception);

}  // namespace components
