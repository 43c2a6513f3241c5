#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace sharpener {

struct FileType {
    std::string label;
    std::vector<std::string> patterns;  // "*.png", "*"
};

struct FileDialogRequest {
    std::string title;
    std::string initialDir;   // empty: the toolkit's own choice
    std::string initialFile;  // proposed file name (save dialog)
    std::string defaultExtension;
    std::vector<FileType> fileTypes;
    // The file type chosen when the dialog opens (index into fileTypes).
    std::size_t selectedType = 0;
};

// The answer to "keep the unsaved result?".
enum class SaveChoice { Save, Discard, Cancel };

// A question with the three buttons Save, Discard and Cancel (Escape and closing the box cancel).
struct SaveQuestion {
    std::string title;
    std::string message;
    std::string save;
    std::string discard;
    std::string cancel;
};

// Every message box and file dialog of the program goes through this seam, so that the
// translation layer can stand in front of it and tests can script the answers.
class Toolkit {
public:
    virtual ~Toolkit() = default;
    virtual void showError(QWidget* parent, const std::string& title, const std::string& message) = 0;
    virtual void showWarning(QWidget* parent, const std::string& title, const std::string& message) = 0;
    virtual void showInfo(QWidget* parent, const std::string& title, const std::string& message) = 0;
    virtual bool askYesNo(QWidget* parent, const std::string& title, const std::string& message) = 0;
    virtual SaveChoice askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) = 0;
    // Empty result: the user cancelled.
    virtual std::optional<std::string> askOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> askSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The process-wide toolkit; the Qt one unless a layer or a test replaced it.
Toolkit& toolkit();
std::shared_ptr<Toolkit> currentToolkit();
// Installs toolkit (a null one changes nothing) and returns the one it replaced.
std::shared_ptr<Toolkit> setToolkit(std::shared_ptr<Toolkit> toolkit);

}  // namespace sharpener
