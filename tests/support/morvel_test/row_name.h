// SPDX-License-Identifier: MIT
#pragma once
// Names a parameterised test's rows after the row's own name field.
#include <string>

namespace morvel::test {

struct RowName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace morvel::test
