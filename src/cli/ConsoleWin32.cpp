#include <windows.h>
// The shell's command-line splitter needs the base declarations above.
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <filesystem>

#include "cli/Console.h"
#include "storage/PathText.h"

namespace sharpener {

namespace {

void (*g_cancel)() = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (g_cancel) g_cancel();
    return TRUE;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(utf8FromPath(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
}

void useUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

void installCancelHandler(void (*cancel)()) {
    g_cancel = cancel;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace sharpener
