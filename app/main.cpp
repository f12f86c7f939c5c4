// SPDX-License-Identifier: MIT
// Morvel: the entry, in the order of start-up.
#include <cstdlib>
#include <memory>

#include "application.h"
#include "display_guard.h"
#include "handler_guard.h"
#include "main_window.h"
#include "platform_choice.h"
#include "process_end.h"
#include "shutdown_signals.h"
#include "x11_server_time.h"

int main(int, char** argv) {
    morvel::app::ShutdownSignals shutdown;  // first: a signal at any moment ends the program with 0
    // The program reads no arguments, and neither may Qt: its own options (-qwindowtitle,
    // -reverse, -style, ...) would change the window. Its environment variables still work.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    morvel::app::ChoosePlatform();
    morvel::app::DisplayGuard display;
    morvel::app::Application application(qtArgc, qtArgv);
    display.Release();
    shutdown.EndTheLoopOnSignal();
    std::unique_ptr<morvel::ui::MainWindow> window;
    morvel::ui::Guarded([&] { window = std::make_unique<morvel::ui::MainWindow>(); });
    if (!window) return EXIT_FAILURE;  // the box has said why
    morvel::ui::x11::ShowWithServerTime(window.get());
    const int code = application.exec();
    morvel::app::EndWhereTeardownMayHang(code);
    return code;
}
