#include "failures/exception.h"

#include <utility>

namespace failures {

// Defined here, so that the class's virtual table and type information are
// in one place for every library that throws or catches a failure.
Exception::Exception(std::string message) : message_(std::move(message)) {}

const char* Exception::what() const noexcept { return message_.c_str(); }

const char* Exception::ClassName() const noexcept { return "Exception"; }

}  // namespace failures
