#pragma once
// The base of every failure of the program, and the one way to declare a
// kind of failure. Every failure carries a message text and knows its own
// class name, which the start-up failure report shows ("Exception
// EConvertError in module ..."). Plain C++, used by every layer, each of
// which declares its own kinds with it (conversion/exceptions.h,
// components/definition/exceptions.h, app/platform_error.h, ui/jpeg_image.h).

#include <exception>
#include <string>
#include <type_traits>

namespace failures {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override;
    // The class name as the program writes it, e.g. "EOverflow".
    virtual const char* ClassName() const noexcept;

private:
    std::string message_;
};

}  // namespace failures

// A kind takes its class name from one of these two: FAILURE_KIND declares
// a kind `Name` derived from `Base` with Base's constructors; a kind that
// adds members of its own writes FAILURE_KIND_NAME(Name) in its class body
// instead, which compiles only in the body of the class `Name`. `Base` is
// written unqualified (a using-declaration brings it into the namespace), as
// it also names Base's constructors.
#define FAILURE_KIND_NAME(Name)                                                             \
    const char* ClassName() const noexcept override {                                      \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Name>, #Name); \
        return #Name;                                                                      \
    }

#define FAILURE_KIND(Name, Base) \
    class Name : public Base {   \
    public:                      \
        using Base::Base;        \
        FAILURE_KIND_NAME(Name)  \
    }
