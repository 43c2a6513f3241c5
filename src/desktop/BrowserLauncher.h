#pragma once
#include <functional>
#include <string>

namespace sharpener {

// Asks the web browser to open an address (a web or file URI) in a new tab. False when the
// launcher reports that it could not open it; an exception when it could not be asked at all.
using BrowserLauncher = std::function<bool(const std::string& address)>;

// The process-wide launcher: the desktop's URL handler unless a test replaced it.
const BrowserLauncher& browserLauncher();
void setBrowserLauncher(BrowserLauncher launcher);

}  // namespace sharpener
