/*
 * Declares the Toolkit that shows real Qt dialogs. It has no data members, so one instance can
 * serve every window, and each call names the parent widget its box or dialog belongs to.
 */
#pragma once
#include "ui/Toolkit.h"

namespace sharpener {

// Native message boxes and file dialogs.
class QtToolkit : public Toolkit {
public:
    void showError(QWidget* parent, const std::string& title, const std::string& message) override;
    void showWarning(QWidget* parent, const std::string& title, const std::string& message) override;
    void showInfo(QWidget* parent, const std::string& title, const std::string& message) override;
    SaveChoice askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) override;
    bool askYesNo(QWidget* parent, const std::string& title, const std::string& message) override;
    std::optional<std::string> askOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<std::string> askSaveFileName(QWidget* parent, const FileDialogRequest& request) override;
};

}  // namespace sharpener
