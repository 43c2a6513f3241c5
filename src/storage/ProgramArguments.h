#pragma once
#include <string>
#include <vector>

namespace sharpener {

// The program's arguments as UTF-8 text, without the program's name. Windows hands `main` the
// ANSI code page, which loses names outside it, so there they come from the wide command line.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace sharpener
