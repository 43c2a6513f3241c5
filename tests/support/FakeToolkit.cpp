/*
 * Stands in for the user in tests: each box or dialog is appended to one call list, then answered
 * at once from a queue the test filled beforehand. Answers are taken from the front, one per
 * question. An empty queue gives the answer that declines or cancels, so an unscripted question
 * never blocks a test.
 */
#include "support/FakeToolkit.h"

namespace sharpener::testing {

void FakeToolkit::showError(QWidget* parent, const std::string& title, const std::string& message) {
    calls.push_back({"error", parent, title, message, {}});
}

void FakeToolkit::showWarning(QWidget* parent, const std::string& title, const std::string& message) {
    calls.push_back({"warning", parent, title, message, {}});
}

void FakeToolkit::showInfo(QWidget* parent, const std::string& title, const std::string& message) {
    calls.push_back({"info", parent, title, message, {}});
}

bool FakeToolkit::askYesNo(QWidget* parent, const std::string& title, const std::string& message) {
    // Recorded before the answer is looked up, so unscripted questions show up in the list too.
    calls.push_back({"yesno", parent, title, message, {}});
    if (yesNoAnswers.empty()) return false;
    bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

SaveChoice FakeToolkit::askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) {
    calls.push_back({"savediscard", parent, question.title, question.message, {}});
    // The call entry keeps only title and message; the whole question is stored here for tests
    // that check the rest.
    saveQuestions.push_back(question);
    if (saveChoices.empty()) return SaveChoice::Cancel;
    const SaveChoice answer = saveChoices.front();
    saveChoices.pop_front();
    return answer;
}

std::optional<std::string> FakeToolkit::askOpenFileName(QWidget* parent, const FileDialogRequest& request) {
    calls.push_back({"open", parent, request.title, {}, request});
    // A queued nullopt also cancels but is used up, unlike an empty queue, which cancels every
    // time.
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> FakeToolkit::askSaveFileName(QWidget* parent, const FileDialogRequest& request) {
    calls.push_back({"save", parent, request.title, {}, request});
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::vector<FakeToolkit::Call> FakeToolkit::callsOf(const std::string& kind) const {
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

}  // namespace sharpener::testing
