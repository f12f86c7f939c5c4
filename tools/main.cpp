// morvel-replay: JSON lines in on standard input, one JSON line out for each, flushed at once.
#include <iostream>
#include <string>

#include "replay_session.h"

int main() {
    std::ios::sync_with_stdio(false);
    morvel::replay::ReplaySession session;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << session.Handle(line) << '\n' << std::flush;
    }
    return 0;
}
