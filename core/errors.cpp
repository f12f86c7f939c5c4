// SPDX-License-Identifier: MIT
#include "errors.h"

#include "utf.h"

namespace morvel {

namespace {

std::u16string Quoting(std::u16string_view text) {
    // Starts with the closing quote; the 1 in the reserve is the opening one.
    constexpr std::u16string_view rest = u"' は浮動小数点数ではありません";
    std::u16string message;
    message.reserve(text.size() + 1 + rest.size());
    message += u'\'';
    message += text;
    message += rest;
    return message;
}

}  // namespace

Exception::Exception(std::u16string message) : message_(std::move(message)) {}

const char* Exception::what() const noexcept {
    if (!utf8Made_) {
        // what() is noexcept, so an exception escaping the conversion would end the program. On
        // failure utf8Made_ stays false and the next call tries again. The returned pointer must
        // not outlive this object.
        try {
            utf8_ = ToUtf8(message_);
        } catch (...) {
            return "(not enough memory for the message)";
        }
        utf8Made_ = true;
    }
    return utf8_.c_str();
}

EConvertError::EConvertError(std::u16string_view text) : Exception(Quoting(text)) {}

EZeroDivide::EZeroDivide() : EMathError(u"0 による浮動小数点数除算") {}

EInvalidOp::EInvalidOp() : EMathError(u"不正な浮動小数点数演算命令") {}

}  // namespace morvel
