// SPDX-License-Identifier: MIT
#pragma once
// Turning fuzzer bytes into the inputs of the core.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "number_settings.h"

namespace morvel::fuzz {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    char16_t Unit() { return static_cast<char16_t>(Byte() | (Byte() << 8)); }
    std::int64_t Int64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return static_cast<std::int64_t>(v);
    }
    // The rest as UTF-16, two bytes a unit; single bytes below 0x80 stand for themselves, so
    // that a corpus of readable numbers stays readable.
    std::u16string RestAsText() {
        std::u16string text;
        while (!empty()) {
            const std::uint8_t b = Byte();
            text += b < 0x80 ? char16_t(b) : static_cast<char16_t>(((b & 0x7f) << 8) | Byte());
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Settings from two units, mostly the usual ones so that texts parse often.
inline NumberSettings SettingsFrom(Bytes& in) {
    const std::uint8_t pick = in.Byte();
    switch (pick % 4) {
        case 0: return {u'.', u','};
        case 1: return {u',', u'.'};
        case 2: return {u'.', u'\0'};
        default: return {in.Unit(), in.Unit()};
    }
}

}  // namespace morvel::fuzz
