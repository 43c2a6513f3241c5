/*
 * Switches console output to UTF-8, tells whether stderr is a terminal, and passes Ctrl+C,
 * Ctrl+Break and console closing to one stored callback.
 */
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/Console.h"

namespace sharpener {

namespace {

void (*g_cancel)() = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    // FALSE hands the other events, such as logoff, to the next handler.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (g_cancel) g_cancel();
    return TRUE;
}

}  // namespace

void useUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

void installCancelHandler(void (*cancel)()) {
    // Stored before the handler is registered, so that the first event already finds it.
    g_cancel = cancel;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace sharpener
