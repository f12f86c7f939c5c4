// SPDX-License-Identifier: MIT
#pragma once
// The errors that conversion and arithmetic raise. Each carries its message as UTF-16,
// exactly as the user will read it; what() gives the same text in UTF-8 for logs and tests.
#include <exception>
#include <string>
#include <string_view>

namespace morvel {

class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);
    const std::u16string& Message() const noexcept { return message_; }
    // Made at the first call, so that a long quoted text is not held twice meanwhile.
    const char* what() const noexcept override;
    // The class name as the error box and the replay tool report it.
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::u16string message_;
    mutable std::string utf8_;
    mutable bool utf8Made_ = false;
};

// A text that is not a number, or a number beyond the range of Currency.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::u16string_view text);
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// Arithmetic faults; the hierarchy mirrors processor-reported faults.
class EExternal : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EExternal"; }
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
    const char* ClassName() const noexcept override { return "EMathError"; }
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide();
    const char* ClassName() const noexcept override { return "EZeroDivide"; }
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp();
    const char* ClassName() const noexcept override { return "EInvalidOp"; }
};

}  // namespace morvel
