#pragma once
// Small helpers shared by the core tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "currency.h"
#include "morvel_test/key_script.h"
#include "morvel_test/row_name.h"
#include "utf.h"

namespace morvel {

inline void PrintTo(const std::u16string& s, std::ostream* os) { *os << '"' << ToUtf8(s) << '"'; }
inline void PrintTo(const Currency& c, std::ostream* os) { *os << "count " << c.count; }

using test::kCommaPoint;
using test::kPointComma;
using test::RowName;

// Puts the given separators in force for one test and restores the previous ones after it.
class ScopedNumberSettings {
public:
    explicit ScopedNumberSettings(NumberSettings s) : saved_(CurrentNumberSettings()) {
        SetNumberSettings(s);
    }
    ~ScopedNumberSettings() { SetNumberSettings(saved_); }

private:
    NumberSettings saved_;
};

}  // namespace morvel
