/*
 * Wires the hooks of the window operations to plain public fields. A test sets fields such as the
 * owner or the input path, runs an operation and then reads the counters and the list of opened
 * paths. The hooks read the fields when they are called, so a value changed after construction
 * still counts.
 */
#pragma once
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopWindowHost.h"
#include "i18n/LanguageHost.h"
#include "storage/Locations.h"

namespace sharpener::testing {

// Stands in for the application object: a root window, the command-line fields and counters for
// the hooks the window operations call.
class DesktopTestHost : public DesktopWindowHost, public LanguageHost {
public:
    // The base is constructed before the fields below, so the lambdas can only be stored at that
    // point; running one needs the finished object.
    DesktopTestHost()
        : DesktopWindowHost({
              .integratedMode = [this] { return integrated; },
              .ownerHwnd = [this] { return owner; },
              .inputPath = [this] { return input; },
              .languageBar = [this] { return languageBar; },
              .imageLoaded = [this] { return imageLoaded; },
              .openImage = [this](const std::string& path) { opened.push_back(path); },
              .scheduleRender = [this] { ++renders; },
              .currentLanguage = [this] { return current_language; },
              .tr = [this](const std::string& key) { return _tr(key); },
              .programFolder =
                  [this] { return programFolder.empty() ? _runtime_base_directory() : programFolder; },
          }),
          root(std::make_unique<QWidget>()) {
        // Owned by root. A test that deletes the bar itself must also null the pointer, because
        // the hook hands it out as it is.
        languageBar = new QWidget(root.get());
        root->setWindowTitle("desktop test");
    }

    std::unique_ptr<QWidget> root;
    QWidget* languageBar = nullptr;
    bool integrated = false;
    long long owner = 0;
    std::string input;
    bool imageLoaded = false;
    // Left empty, the hook answers with the runtime base directory instead.
    std::filesystem::path programFolder;

    int languageApplied = 0;
    int renders = 0;
    std::vector<std::string> opened;

    QWidget* _root_window() override { return root.get(); }
    void _apply_language_to_all_windows() override { ++languageApplied; }
};

}  // namespace sharpener::testing
