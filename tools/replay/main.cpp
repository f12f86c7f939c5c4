// SPDX-License-Identifier: MIT
// morvel-replay: JSON lines in on standard input, one JSON line out for each, flushed at once.
// A line longer than kLineLimit is answered with a BadCommand and never held whole; a read
// or write error ends the tool with a message and exit code 2. --help and --version answer
// on standard output; any other argument is a usage error (exit 2), as with any tool here.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "replay_session.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr std::size_t kLineLimit = std::size_t{64} << 20;  // 64 MiB, the documented limit

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "morvel-replay: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

void Reply(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0) {
        Fail("cannot write the reply");
    }
}

constexpr const char* kUsage =
    "Usage: morvel-replay [--help | --version]\n"
    "Drives the Morvel calculator core without a window: one JSON command a line on standard\n"
    "input, one JSON reply a line on standard output, at once. See morvel-replay(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("morvel-replay " MORVEL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (argc > 1) {
        std::fprintf(stderr, "morvel-replay: unknown argument '%s'\n%s", argv[1], kUsage);
        return 2;
    }
#if defined(_WIN32)
    // Replies are the same bytes on every platform: no "\r\n" for "\n".
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    using morvel::replay::ReplaySession;
    ReplaySession session;
    std::string line;
    enum class Held { Whole, TooLong, NoMemory } held = Held::Whole;
    bool any = false;  // a line has begun since the last newline
    const auto finish = [&] {
        if (held == Held::TooLong) {
            Reply(ReplaySession::ErrorLine(
                "BadCommand",
                "line too long: the limit is " + std::to_string(kLineLimit) + " bytes"));
        } else if (held == Held::NoMemory) {
            Reply(ReplaySession::ErrorLine("OutOfMemory", "not enough memory to read the line"));
        } else {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Reply(session.Handle(std::move(line)));
        }
        line.clear();  // moved out, or its reply given
        held = Held::Whole;
        any = false;
    };
    for (int c; (c = std::getc(stdin)) != EOF;) {
        if (c == '\n') {
            finish();
            continue;
        }
        any = true;
        if (held != Held::Whole) continue;
        if (line.size() >= kLineLimit) {
            held = Held::TooLong;
            std::string().swap(line);
            continue;
        }
        try {
            line.push_back(static_cast<char>(c));
        } catch (const std::bad_alloc&) {
            held = Held::NoMemory;
            std::string().swap(line);
        }
    }
    if (std::ferror(stdin)) Fail("cannot read the commands");
    if (any) finish();  // a last line without its newline
    return 0;
}
