#pragma once
#include <memory>
#include <string>

class QWidget;

namespace sharpener {

struct CommandLineOptions;

// Language code for the splash text: the command line, else the detected system language.
std::string _startup_language(const CommandLineOptions& options);

// The borderless loading window shown while the libraries load; empty when it cannot be built.
std::unique_ptr<QWidget> _create_ai_splash(const CommandLineOptions& options);

}  // namespace sharpener
