// SPDX-License-Identifier: MIT
#pragma once
// The resident memory of a process, from /proc (Linux).
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace morvel::test {

// VmRSS in KiB, or -1 where it cannot be read.
inline long RssKiB(pid_t pid = ::getpid()) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace morvel::test
