#pragma once

namespace sharpener {

// UTF-8 output shows as such on the console (Windows' console needs telling).
void useUtf8Console();

// Ctrl+C and a polite stop request call `cancel`, from a signal handler or a console thread:
// it may only set a lock-free atomic.
void installCancelHandler(void (*cancel)());

bool stderrIsTerminal();

}  // namespace sharpener
