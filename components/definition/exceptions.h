#pragma once
// Failure kinds of the component layer.

#include "conversion/exceptions.h"

namespace components {

using conversion::Exception;

// The silent cancellation: the failure report shows nothing for it.
CONVERSION_DECLARE_EXCEPTION(EAbort, Exception);

// A window definition or a stored picture that cannot be read.
CONVERSION_DECLARE_EXCEPTION(EReadError, Exception);

// A resource that is not embedded in the executable ("Resource %s not found").
CONVERSION_DECLARE_EXCEPTION(EResNotFound, Exception);

}  // namespace components
