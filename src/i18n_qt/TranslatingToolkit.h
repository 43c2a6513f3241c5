#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Toolkit.h"

class QObject;

namespace sharpener {

// The friendly replacement of an error box's message (parent, title as the caller passed it,
// translated message); nothing keeps the box's own message. Supplied by the error module, which
// sits above this one.
using FriendlyMessage = std::function<std::optional<std::string>(QWidget* parent, const std::string& title,
                                                                 const std::string& message)>;

// value in the language of the application that parent belongs to: its _tr(value); value itself
// without a parent, outside an application, or when value is no key of the current catalog.
std::string _translate_dialog_value(const QObject* parent, std::string_view value);

// Stands in front of the previous toolkit: translates the titles and messages of every box and
// the title of every file dialog, and gives error boxes their friendly text where one applies.
// Its type is the marker that keeps it from being installed twice.
class TranslatingToolkit : public Toolkit {
public:
    // Throws std::invalid_argument for a null inner toolkit.
    TranslatingToolkit(std::shared_ptr<Toolkit> inner, FriendlyMessage friendly);

    void showError(QWidget* parent, const std::string& title, const std::string& message) override;
    void showWarning(QWidget* parent, const std::string& title, const std::string& message) override;
    void showInfo(QWidget* parent, const std::string& title, const std::string& message) override;
    bool askYesNo(QWidget* parent, const std::string& title, const std::string& message) override;
    SaveChoice askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) override;
    std::optional<std::string> askOpenFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<std::string> askSaveFileName(QWidget* parent, const FileDialogRequest& request) override;

    const std::shared_ptr<Toolkit>& inner() const { return inner_; }

private:
    FileDialogRequest translated(QWidget* parent, const FileDialogRequest& request) const;

    std::shared_ptr<Toolkit> inner_;
    FriendlyMessage friendly_;
};

}  // namespace sharpener
