#pragma once
// morvel-replay: drives the core from JSON lines, one reply line per command.
#include <memory>
#include <string>
#include <string_view>

#include "calculator.h"

namespace morvel::replay {

class ReplaySession {
public:
    ReplaySession();
    // One command in, one reply out; never throws for any input.
    std::string Handle(std::string_view line);
    // {"error": {"class": cls, "message": message}}, message in UTF-8.
    static std::string ErrorLine(std::string_view cls, const std::string& message);

private:
    std::string Dispatch(std::string_view line);
    void NewCalculator();
    std::string StateReply(std::string_view errorJson) const;

    PlainDisplay display_;
    std::unique_ptr<Calculator> calc_;
};

}  // namespace morvel::replay
