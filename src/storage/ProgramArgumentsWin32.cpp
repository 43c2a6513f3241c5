#include <windows.h>
// The shell's command-line splitter needs the base declarations above.
#include <shellapi.h>

#include <filesystem>

#include "base/PathText.h"
#include "storage/ProgramArguments.h"

namespace sharpener {

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(utf8FromPath(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
}

}  // namespace sharpener
