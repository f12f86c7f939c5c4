// SPDX-License-Identifier: MIT
#pragma once
// SIGTERM, SIGINT and SIGHUP (log-off, shut-down) end the program as closing the window
// does, with exit code 0. The handlers are installed first thing in the entry, before Qt
// exists: a signal then only leaves a byte in a socket, which the event loop reads once it
// runs, so that a signal at any moment of start-up still ends the program with 0.
#include <QPointer>
#include <QSocketNotifier>

namespace morvel::app {

class ShutdownSignals {
public:
    ShutdownSignals();   // installs the handlers
    ~ShutdownSignals();  // later signals are ignored: the program is ending already
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // Once the application object exists: the event loop ends with 0 at the first signal,
    // also one that came before.
    void EndTheLoopOnSignal();

private:
    QPointer<QSocketNotifier> notifier_;  // the application's child: it goes with it
};

}  // namespace morvel::app
