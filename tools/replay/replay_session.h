// SPDX-License-Identifier: MIT
#pragma once
// morvel-replay: drives the core from JSON lines, one reply line per command.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "calculator.h"

namespace morvel::replay {

class ReplaySession {
public:
    ReplaySession();
    // One command in, one reply out; never throws for any input.
    std::string Handle(std::string_view line);
    // The same, letting go of the line as soon as it is parsed: a long one is not held twice.
    std::string Handle(std::string&& line);
    // {"error": {"class": cls, "message": message}}, message in UTF-8.
    static std::string ErrorLine(std::string_view cls, const std::string& message);

private:
    template <class Parse>
    std::string Guarded(Parse parse);
    std::string Dispatch(nlohmann::json cmd);
    void NewCalculator();
    std::string StateReply(std::string_view errorJson) const;

    PlainDisplay display_;
    std::unique_ptr<Calculator> calc_;
};

}  // namespace morvel::replay
