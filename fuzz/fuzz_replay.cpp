// SPDX-License-Identifier: MIT
// Any bytes as morvel-replay's input: one reply per line, each one JSON object on one line,
// and never a crash.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "replay_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvel::replay::ReplaySession session;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const auto end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        const std::string reply = session.Handle(line);
        if (reply.empty() || reply.find('\n') != std::string::npos) std::abort();
        const auto parsed = nlohmann::json::parse(reply, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) std::abort();
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    morvel::SetNumberSettings({u'.', u','});
    return 0;
}
