// SPDX-License-Identifier: MIT
#include "shutdown_signals.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace morvel::app {
namespace {

int g_pipe[2] = {-1, -1};

// Nothing here may block: the write end is non-blocking, and one byte pending is enough, so a
// full socket (a burst of signals the loop has not read yet) is simply passed over.
void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace

ShutdownSignals::ShutdownSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    SetHandler(OnSignal);
}

void ShutdownSignals::EndTheLoopOnSignal() {
    if (g_pipe[0] < 0 || notifier_) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier_, &QSocketNotifier::activated, [] {
        char bytes[64];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::exit(0);  // also leaves an open error box's loop
    });
}

ShutdownSignals::~ShutdownSignals() {
    // A burst that goes on after the loop has ended must not end the program with a signal's
    // default action instead of exit code 0.
    SetHandler(SIG_IGN);
    delete notifier_;
    // Both ends stay open until the process exits: a handler still running on another thread
    // must find its socket, never a closed or reused descriptor.
}

}  // namespace morvel::app
