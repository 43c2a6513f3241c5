#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace sharpener {

class LanguageHost;

// The text of the detail box: stage, blank line, the trace's last 4,500 characters, and where
// the log went when it was written.
std::string startupFailureDetails(const std::string& stage, const std::string& trace,
                                  const std::optional<std::filesystem::path>& logPath);

// Replaces every child of the root window with the failure screen; `onClose` is the button's
// action.
void buildStartupFailureScreen(QWidget* root, const LanguageHost& language, const std::string& details,
                               std::function<void()> onClose);

}  // namespace sharpener
