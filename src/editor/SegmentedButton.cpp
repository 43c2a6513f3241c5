/*
 * Keeps a row of buttons, their labels and an optional text variable in step. Buttons and labels
 * are parallel lists, and a button's group id is its index in both. A click writes the label to
 * the variable, whose subscription updates the checked button, or checks it directly when nothing
 * is bound; the command runs last. Changes from outside take the same path through the
 * subscription but run no command.
 */
#include "editor/SegmentedButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "editor/DarkTheme.h"
#include "ui/CallbackGuard.h"

namespace sharpener {

namespace {

// A segment. A focused button of a group takes the Tab key away from the group's other checkable
// buttons; the segmented button gives it back to them afterwards.
class Segment : public QPushButton {
public:
    Segment(QWidget* parent, std::function<void()> afterFocusIn)
        : QPushButton(parent), afterFocusIn_(std::move(afterFocusIn)) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        // The base class goes first: its handler changes the focus policies of the group, and a
        // callback run before it would be undone.
        QPushButton::focusInEvent(event);
        afterFocusIn_();
    }

private:
    std::function<void()> afterFocusIn_;
};

}  // namespace

SegmentedButton::SegmentedButton(QWidget* parent) : QWidget(parent) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    setStyleSheet(segmentedButtonStyle());
    setFont(themeFont(DEFAULT_FONT_PIXELS));
    // idClicked comes from clicks and not from setChecked, so showing a selection cannot trigger
    // the command.
    connect(group_, &QButtonGroup::idClicked, this, guarded([this](int index) { onClicked(index); }));
}

void SegmentedButton::setValues(const std::vector<std::string>& values) {
    values_ = values;
    // Existing buttons are reused and surplus ones leave from the end, so the remaining ids still
    // equal their indexes.
    while (buttons_.size() > values_.size()) {
        QPushButton* button = buttons_.back();
        buttons_.pop_back();
        group_->removeButton(button);
        delete button;
    }
    while (buttons_.size() < values_.size()) {
        auto* button = new Segment(this, [this] { keepTabFocus(); });
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        group_->addButton(button, static_cast<int>(buttons_.size()));
        layout_->addWidget(button, 1);
        buttons_.push_back(button);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setText(QString::fromStdString(values_[i]));
        // A single button counts as "first"; three become first, middle and last.
        const char* position = i == 0 ? "first" : (i + 1 == buttons_.size() ? "last" : "middle");
        buttons_[i]->setProperty("segment", position);
        // Qt does not re-evaluate style sheet rules when a property changes, so the button is
        // polished again.
        buttons_[i]->style()->unpolish(buttons_[i]);
        buttons_[i]->style()->polish(buttons_[i]);
    }
    // Without a variable the choice stays by position: with B checked in A, B, new labels C, D
    // select D.
    showSelection(variable_ != nullptr ? variable_->get() : selected());
}

std::vector<std::string> SegmentedButton::values() const { return values_; }

// The variable is not owned. The old one must still exist here, as it is unsubscribed first; null
// just unbinds.
void SegmentedButton::bind(TextVariable* variable) {
    if (variable_ != nullptr) variable_->unsubscribe(subscription_);
    variable_ = variable;
    if (variable_ == nullptr) return;
    // The subscription can outlast this widget; the guarded pointer then turns null and the
    // callback does nothing.
    QPointer<SegmentedButton> self(this);
    subscription_ = variable_->subscribe([self](const std::string& value) {
        if (self) self->showSelection(value);
    });
    showSelection(variable_->get());
}

void SegmentedButton::setCommand(std::function<void(const std::string&)> command) {
    command_ = std::move(command);
}

std::string SegmentedButton::selected() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked()) return values_[i];
    }
    return {};
}

QPushButton* SegmentedButton::segment(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : nullptr;
}

// A value that matches no label leaves every segment unchecked.
void SegmentedButton::showSelection(const std::string& value) {
    // An exclusive group refuses to uncheck its last button, so lift that while choosing.
    group_->setExclusive(false);
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(values_[i] == value);
    group_->setExclusive(true);
    keepTabFocus();
}

void SegmentedButton::keepTabFocus() {
    // A button group leaves the Tab key only to its checked button; here every segment is a
    // control of its own, reached by Tab and pressed with Space or Enter.
    for (QPushButton* button : buttons_) button->setFocusPolicy(Qt::TabFocus);
}

void SegmentedButton::onClicked(int index) {
    if (index < 0 || index >= static_cast<int>(values_.size())) return;
    // A copy, because the variable's subscribers or the command may call setValues and replace the
    // list.
    const std::string value = values_[index];
    if (variable_ != nullptr) {
        variable_->set(value);
    } else {
        showSelection(value);
    }
    keepTabFocus();
    if (command_) command_(value);
}

}  // namespace sharpener
