#include "errors.h"

#include "utf.h"

namespace morvel {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EConvertError::EConvertError(const std::u16string& text)
    : Exception(u"'" + text + u"' は浮動小数点数ではありません") {}

EZeroDivide::EZeroDivide() : EMathError(u"0 による浮動小数点数除算") {}

EInvalidOp::EInvalidOp() : EMathError(u"不正な浮動小数点数演算命令") {}

}  // namespace morvel
