/*
 * Routes SIGINT and SIGTERM to one callback and tells whether standard error is a terminal.
 */
#include <signal.h>
#include <unistd.h>

#include "cli/Console.h"

namespace sharpener {

namespace {

void (*g_cancel)() = nullptr;

extern "C" void onStopSignal(int) {
    if (g_cancel) g_cancel();
}

}  // namespace

void useUtf8Console() {}  // terminals here take UTF-8 as it comes

void installCancelHandler(void (*cancel)()) {
    // Stored before the handlers are installed, so that a signal arriving at once already finds
    // it.
    g_cancel = cancel;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace sharpener
