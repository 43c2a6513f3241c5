#pragma once
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopWindowHost.h"
#include "i18n/LanguageHost.h"

namespace sharpener::testing {

// Stands in for the application object: a root window, the command-line fields and counters for
// the hooks the window operations call.
class DesktopTestHost : public DesktopWindowHost, public LanguageHost {
public:
    DesktopTestHost() : root(std::make_unique<QWidget>()) {
        languageBar = new QWidget(root.get());
        root->setWindowTitle("desktop test");
    }

    std::unique_ptr<QWidget> root;
    QWidget* languageBar = nullptr;
    bool integrated = false;
    long long owner = 0;
    std::string input;
    bool imageLoaded = false;
    std::filesystem::path programFolder;

    int languageApplied = 0;
    int renders = 0;
    std::vector<std::string> opened;

    QWidget* _root_window() override { return root.get(); }
    void _apply_language_to_all_windows() override { ++languageApplied; }
    bool _desktop_integrated_mode() override { return integrated; }
    long long _desktop_owner_hwnd() override { return owner; }
    std::string _desktop_input_path() override { return input; }
    QWidget* _desktop_language_bar() override { return languageBar; }
    bool _desktop_image_loaded() override { return imageLoaded; }
    void _desktop_open_image(const std::string& path) override { opened.push_back(path); }
    void _desktop_schedule_render() override { ++renders; }
    std::filesystem::path _desktop_program_folder() override {
        return programFolder.empty() ? DesktopWindowHost::_desktop_program_folder() : programFolder;
    }
};

}  // namespace sharpener::testing
