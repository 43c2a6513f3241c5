#pragma once
#include <string>
#include <vector>

namespace sharpener {

// The program's arguments as UTF-8 text, without the program's name. Windows hands them over
// in the ANSI code page, which loses names outside it, so they come from the wide command line.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// UTF-8 output shows as such on the console (Windows' console needs telling).
void useUtf8Console();

// Ctrl+C and a polite stop request call `cancel`, from a signal handler or a console thread:
// it may only set a lock-free atomic.
void installCancelHandler(void (*cancel)());

bool stderrIsTerminal();

}  // namespace sharpener
