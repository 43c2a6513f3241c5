#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editor/BoundVariable.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace sharpener {

// A row of checkable buttons of which exactly one is chosen, shown as one control. The chosen
// segment follows the bound text variable; only a click runs the command.
class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButton(QWidget* parent = nullptr);

    // New labels; the segment whose label equals the variable's text is chosen again.
    void setValues(const std::vector<std::string>& values);
    std::vector<std::string> values() const;

    void bind(TextVariable* variable);
    void setCommand(std::function<void(const std::string&)> command);

    // Label of the chosen segment, empty when none is.
    std::string selected() const;
    QPushButton* segment(int index) const;

private:
    void showSelection(const std::string& value);
    void keepTabFocus();
    void onClicked(int index);

    QHBoxLayout* layout_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::vector<QPushButton*> buttons_;
    std::vector<std::string> values_;
    TextVariable* variable_ = nullptr;
    int subscription_ = 0;
    std::function<void(const std::string&)> command_;
};

}  // namespace sharpener
