// SPDX-License-Identifier: MIT
#pragma once
// Writes one JSON object per reply. Texts are UTF-16 and may hold lone surrogates (an
// error message quotes its text unchanged), which UTF-8 cannot carry: they go out as
// \uXXXX escapes so that nothing is lost.
#include <string>
#include <string_view>
#include <utility>

namespace morvel::replay {

std::string JsonString(std::u16string_view text);
// The same, appended to out: a long text is written once, not copied again.
void AppendJsonString(std::string& out, std::u16string_view text);
std::string JsonString(std::string_view ascii);

// Builds {"k": v, ...} in insertion order.
class JsonObject {
public:
    JsonObject& Raw(std::string_view key, std::string_view json);
    JsonObject& Text(std::string_view key, std::u16string_view text);
    JsonObject& Ascii(std::string_view key, std::string_view text);
    std::string Done() {  // once: the text is moved out
        body_ += '}';
        return std::move(body_);
    }

private:
    std::string body_ = "{";
};

}  // namespace morvel::replay
