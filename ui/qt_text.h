#pragma once
// The core's UTF-16 texts and Qt's, code unit for code unit.
#include <QString>
#include <string>
#include <string_view>

namespace morvel::ui {

inline QString ToQString(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

inline std::u16string ToU16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

}  // namespace morvel::ui
