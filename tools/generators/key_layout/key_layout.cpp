// SPDX-License-Identifier: MIT
// Writes the window's layout table as JSON, for the programs outside C++ that drive or check
// the real window (the end-to-end tests, the headless demo): each control's object name, the
// caption and spoken name of its key, its rectangle in the client area at 96 dpi, its tab
// position.
//
//   morvel-key-layout OUT.json
#include <cstdio>
#include <string>

#include "form_layout.h"
#include "key_table.h"
#include "utf.h"

namespace {

// Every text here is the program's own: plain UTF-8 without quotes or backslashes.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: morvel-key-layout OUT.json\n", stderr);
        return 2;
    }
    using namespace morvel;
    std::string out = "{\"client\": [" + std::to_string(ui::kClientWidth) + ", " +
                      std::to_string(ui::kClientHeight) + "], \"controls\": [\n";
    bool first = true;
    for (const ui::ControlSpec& c : ui::FormLayout()) {
        const std::string caption = c.key ? ToUtf8(InfoOf(*c.key).caption) : "";
        const std::string spoken = *c.accessibleName != '\0' ? c.accessibleName : caption;
        const QRect r = c.geometry;
        out += std::string(first ? "" : ",\n") + "  {\"name\": " + Quoted(c.name) +
               ", \"caption\": " + Quoted(caption) + ", \"accessibleName\": " + Quoted(spoken) +
               ", \"rect\": [" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
               std::to_string(r.width()) + ", " + std::to_string(r.height()) +
               "], \"tab\": " + std::to_string(c.tabOrder) + "}";
        first = false;
    }
    out += "\n]}\n";
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() ||
        std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
