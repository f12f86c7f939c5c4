// SPDX-License-Identifier: MIT
#include "json_out.h"

#include <cstdio>

#include "utf.h"

namespace morvel::replay {
namespace {

void Escape(std::string& out, char16_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
    out += buf;
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    // Start of the run not yet written. Units that need no escape are only counted, then converted
    // together by flush, so a surrogate pair reaches AppendUtf8 in one piece.
    std::size_t runStart = 0;
    const auto flush = [&](std::size_t end) {
        AppendUtf8(out, text.substr(runStart, end - runStart));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;  // a valid pair stays in the run
            continue;
        }
        // Pairs have left through the continue above, so a surrogate that gets here is a lone one
        // and goes out as an escape.
        if (c < 0x20 || c == u'"' || c == u'\\' || high || low) {
            flush(i);
            if (c == u'"') out += "\\\"";
            else if (c == u'\\') out += "\\\\";
            else if (c == u'\n') out += "\\n";
            else Escape(out, c);
            runStart = i + 1;
        }
    }
    // The tail after the last escape; without it a text that needs no escape would come out empty.
    flush(text.size());
    out += '"';
}

std::string JsonString(std::u16string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

// Each char becomes one UTF-16 unit, which is right for ASCII alone: the two bytes of a UTF-8 "é"
// would turn into two separate units.
std::string JsonString(std::string_view ascii) {
    return JsonString(std::u16string(ascii.begin(), ascii.end()));
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
    // body_ starts as "{", so a size above 1 means that a member already stands before this one.
    if (body_.size() > 1) body_ += ", ";
    body_ += JsonString(key);
    body_ += ": ";
    body_ += json;
    return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::u16string_view text) {
    return Raw(key, JsonString(text));
}

JsonObject& JsonObject::Ascii(std::string_view key, std::string_view text) {
    return Raw(key, JsonString(text));
}

}  // namespace morvel::replay
