// SPDX-License-Identifier: MIT
// Start-up and memory of a program against a floor program, on the X display in DISPLAY
// (with a window manager running): from exec to the first top-level window mapped and
// viewable, and to its first frame drawn (the first damage after that), then the resident
// memory about one second after it shows. The programs run interleaved, A B C A B C ...
//
//   morvel-startup-bench [--rounds N] [--warmup W] PROGRAM FLOOR...
// prints one JSON object: each program's medians, and per floor the ratios of PROGRAM to it.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "morvel_test/process_memory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Handed to each child, which thereby finds the same DISPLAY as the harness.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    // Both times count from just before the spawn, so the painted time includes the visible one.
    double visibleMs = 0;
    double paintedMs = 0;
    long rssKiB = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One connection serves all runs, and Measure has one child alive at a time; events are told apart
// by window, not by process.
class Display {
public:
    Display() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) Fail("cannot open the display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        // Creation of top-level windows is reported to whoever selects this mask on the root,
        // which is how a child's window is found without its help.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!damage || !damage->present) Fail("no DAMAGE extension");
        // The server assigns extension event numbers at run time, so this one cannot be a
        // constant.
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The DAMAGE version has to be negotiated before its other requests; the reply itself is
        // not needed.
        free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        xcb_flush(conn_);
    }
    ~Display() { xcb_disconnect(conn_); }

    Sample Measure(const char* program) {
        // Events left over from the previous program must not be taken for this one's.
        Drain();
        Sample s;
        const auto start = Clock::now();
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(program), nullptr};
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) Fail("cannot start");
        // Recorded at once, so that Fail can end the child from here on.
        child_ = pid;
        std::set<xcb_window_t> tracked;
        xcb_window_t shown = 0;
        bool painted = false;
        while (!painted) {
            xcb_generic_event_t* e = Next(start);
            // The top bit only marks an event sent by another client; without the mask such an
            // event would match no type below.
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
                // Menus and tooltips bypass the window manager with override-redirect and are not
                // the program's main window.
                if (c->parent == root_ && !c->override_redirect) {
                    // Once the window manager reparents the window into a frame, the root no
                    // longer reports its map events, so they are selected on the window itself.
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(conn_, c->window, XCB_CW_EVENT_MASK, &mask);
                    // Created before the window is mapped, so that its first frame cannot be
                    // missed. This level reports only when the damaged area goes from empty to
                    // non-empty.
                    xcb_damage_create(conn_, xcb_generate_id(conn_), c->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(conn_);
                    tracked.insert(c->window);
                }
            } else if (type == XCB_MAP_NOTIFY || type == XCB_REPARENT_NOTIFY) {
                // Viewable needs the window manager's frame mapped too: ask after each map.
                for (xcb_window_t w : tracked) {
                    if (shown == 0 && Viewable(w)) {
                        shown = w;
                        s.visibleMs = Ms(Clock::now() - start);
                    }
                }
            } else if (type == damageEvent_) {
                auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                // Damage from before the window was seen viewable does not count as its first
                // frame.
                if (shown != 0 && d->drawable == shown) {
                    s.paintedMs = Ms(Clock::now() - start);
                    painted = true;
                }
                // Empties the damaged area; otherwise no further drawing would be reported, and an
                // early report would hide the one waited for.
                xcb_damage_subtract(conn_, d->damage, XCB_NONE, XCB_NONE);
                xcb_flush(conn_);
            }
            // An X error, such as for a window already destroyed, arrives with type 0, matches no
            // branch above and is just freed.
            free(e);
        }
        // The second counts from the visible time, not the painted one: visible at 212.7 ms means
        // a reading at 1212 ms after the start.
        std::this_thread::sleep_until(start +
                                      std::chrono::milliseconds(static_cast<int>(s.visibleMs)) +
                                      std::chrono::seconds(1));
        s.rssKiB = morvel::test::RssKiB(pid);
        kill(pid, SIGTERM);
        int status = 0;
        // Waits until the child is gone, so that it cannot compete with the next program; its
        // number may then be reused, hence the reset.
        waitpid(pid, &status, 0);
        child_ = 0;
        return s;
    }

private:
    // A program that never shows must not outlive the harness, holding its output open.
    [[noreturn]] void Fail(const char* what) {
        // The test matters: kill with process 0 would signal the harness's whole process group.
        if (child_ > 0) kill(child_, SIGKILL);
        std::fprintf(stderr, "morvel-startup-bench: %s\n", what);
        std::exit(2);
    }

    // Viewable means that the window and all its ancestors are mapped. A window that has vanished
    // gives a null reply and counts as not viewable.
    bool Viewable(xcb_window_t w) {
        auto* a =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return viewable;
    }

    // The 30 seconds cover the whole measurement, not one wait. Polling in steps of 100 ms lets
    // the limit be noticed even when no event comes. The caller frees the event.
    xcb_generic_event_t* Next(Clock::time_point start) {
        for (;;) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) return e;
            if (Clock::now() - start > std::chrono::seconds(30)) Fail("no window within 30 s");
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            poll(&p, 1, 100);
        }
    }

    void Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) free(e);
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageEvent_ = 0;
    pid_t child_ = 0;
};

// Takes a copy, since sorting would disturb the caller's order. Needs at least one value: 4, 1, 3,
// 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    int warmup = 3;
    std::vector<const char*> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) {
            warmup = std::atoi(argv[++i]);
        } else {
            programs.push_back(argv[i]);
        }
    }
    // At least one floor is needed for a ratio, and one round for the median, least and greatest
    // values. Text that is no number reads as 0 rounds and is refused here.
    if (programs.size() < 2 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: morvel-startup-bench [--rounds N] [--warmup W] PROGRAM FLOOR...\n");
        return 2;
    }
    Display display;
    // These samples are dropped: the first runs also pay for reading files that later ones find
    // cached.
    for (int i = 0; i < warmup; ++i) {
        for (const char* p : programs) display.Measure(p);
    }
    // Per floor: the ratios of the program to it, round by round, all run interleaved.
    const std::size_t floors = programs.size() - 1;
    std::vector<std::vector<double>> visible(floors), painted(floors), rss(floors);
    std::vector<std::vector<double>> visibleMs(programs.size()), rssKiB(programs.size());
    for (int i = 0; i < rounds; ++i) {
        std::vector<Sample> s;
        for (const char* p : programs) s.push_back(display.Measure(p));
        for (std::size_t k = 0; k < programs.size(); ++k) {
            visibleMs[k].push_back(s[k].visibleMs);
            rssKiB[k].push_back(static_cast<double>(s[k].rssKiB));
        }
        for (std::size_t f = 0; f < floors; ++f) {
            // Sample 0 is the program and f + 1 its floor. Dividing within a round cancels slow
            // drift of the machine: 300 / 150 ms and later 400 / 200 ms both give 2.0.
            visible[f].push_back(s[0].visibleMs / s[f + 1].visibleMs);
            painted[f].push_back(s[0].paintedMs / s[f + 1].paintedMs);
            rss[f].push_back(static_cast<double>(s[0].rssKiB) /
                             static_cast<double>(s[f + 1].rssKiB));
        }
    }
    const auto stats = [](const char* name, const std::vector<double>& v) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "\"%s\": {\"median\": %.3f, \"min\": %.3f, \"max\": %.3f}",
                      name, Median(v), *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(buf);
    };
    std::string out = "{\"programs\": [";
    for (std::size_t k = 0; k < programs.size(); ++k) {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "%s{\"path\": \"%s\", \"visible_ms\": %.2f, \"rss_kib\": %.0f}",
                      k ? ", " : "", programs[k], Median(visibleMs[k]), Median(rssKiB[k]));
        out += buf;
    }
    out += "], \"floors\": [";
    for (std::size_t f = 0; f < floors; ++f) {
        out += (f ? ", {" : "{") + stats("visible_ratio", visible[f]) + ", " +
               stats("painted_ratio", painted[f]) + ", " + stats("rss_ratio", rss[f]) + "}";
    }
    std::printf("%s]}\n", out.c_str());
    return 0;
}
