// SPDX-License-Identifier: MIT
#include "process_end.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace morvel::app {

void EndWhereTeardownMayHang(int code) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4's Wayland connection, destroyed with the application object, waits for its
    // event thread, which may itself wait for a read the main thread prepared before the
    // loop ended: on a busy machine the process then never ends after its window has closed.
    // Nothing is left to save or to hand back by then, and the compositor and the buses let
    // go of what a client held when it is gone.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
    // A sanitizer's leak check, run at exit, goes with the rest: taken here, with the
    // toolkit's objects alive, it would report the font cache.
    std::fflush(nullptr);
    std::_Exit(code);
#else
    (void)code;
#endif
}

}  // namespace morvel::app
