/*
 * Declares a toolkit that a test scripts before the code under test runs and inspects afterwards.
 * Answers go into the queues; what was shown comes back through the call list, in order across all
 * kinds.
 */
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/Toolkit.h"

namespace sharpener::testing {

// Records every box and dialog and answers from a script; never opens a window.
class FakeToolkit : public Toolkit {
public:
    // The methods fill this by position, so field order matters. Boxes leave the request empty,
    // file dialogs leave the message empty, and askSaveDiscardCancel records the kind
    // "savediscard".
    struct Call {
        std::string kind;  // "error", "warning", "info", "yesno", "open", "save"
        QWidget* parent = nullptr;
        std::string title;
        std::string message;
        FileDialogRequest request;
    };

    std::vector<Call> calls;
    std::deque<bool> yesNoAnswers;                       // default: no
    // Open and save dialogs share this queue, so answers must be queued in the order the dialogs
    // appear.
    std::deque<std::optional<std::string>> fileAnswers;  // default: cancelled
    std::deque<SaveChoice> saveChoices;                  // default: cancel
    std::vector<SaveQuestion> saveQuestions;

    void showError(QWidget* parent, const std::string& title, const std::string& message) override;
    void showWarning(QWidget* parent, const std::string& title, const std::string& message) override;
    void showInfo(QWidget* parent, const std::string& title, const std::string& message) override;
    bool askYesNo(QWidget* parent, const std::string& title, const std::string& message) override;
    SaveChoice askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) override;
    std::optional<std::string> askOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<std::string> askSaveFileName(QWidget* parent, const FileDialogRequest& request) override;

    std::vector<Call> callsOf(const std::string& kind) const;
};

}  // namespace sharpener::testing
