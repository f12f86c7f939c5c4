// SPDX-License-Identifier: MIT
#pragma once
// Presses a key on the calculator and catches the three calculator errors, which leave the
// state where the fault stopped it. Any other exception goes on: that is a fault of its own.
#include <optional>

#include "calculator.h"
#include "morvel_test/key_script.h"

namespace morvel::test {

inline std::optional<KeyError> PressCatchingFaults(Calculator& c, Key key) {
    try {
        c.Press(key);
        return std::nullopt;
    } catch (const EConvertError& e) {
        return KeyError{e.ClassName(), e.Message()};
    } catch (const EMathError& e) {
        return KeyError{e.ClassName(), e.Message()};
    }
}

}  // namespace morvel::test
