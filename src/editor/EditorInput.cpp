// Keys and dropped files: Space and Enter press the focused button, Ctrl+Enter sharpens, Ctrl+S
// saves, Escape cancels, F and 1 choose the view, the space bar shows the original while held
// wherever it presses nothing, and a photo file dropped onto the window opens like one chosen in
// the open dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <filesystem>

#include "base/PathText.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/SegmentedButton.h"
#include "ui/CallbackGuard.h"

namespace sharpener {

namespace {

std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        files.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : "");
    return files;
}

// An enabled button with the keyboard focus: Space and Enter press it.
QAbstractButton* focusedButton(QObject* watched) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    return button != nullptr && button->isEnabled() && button->hasFocus() ? button : nullptr;
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// Watches the whole application for the space bar and Enter (a focused button takes them as a
// press; elsewhere the space bar shows the original) and the root window for drags.
class EditorInputFilter : public QObject {
public:
    EditorInputFilter(ObjectRemoverPanel& panel, QWidget* root) : QObject(root), panel_(panel), root_(root) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool handled = false;
        runGuarded([&] { handled = handle(watched, event); });
        return handled;
    }

private:
    bool handle(QObject* watched, QEvent* event) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (!insideRoot(watched)) return false;
                const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
                if (isEnter(key) && modifiers == Qt::NoModifier) {
                    // Buttons outside dialogs ignore Enter; here it presses like Space does.
                    QAbstractButton* button = focusedButton(watched);
                    if (button == nullptr) return false;
                    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) button->click();
                    return true;
                }
                if (key->key() != Qt::Key_Space || modifiers != Qt::NoModifier) return false;
                // The focused button's own press; the original stays as it is.
                if (focusedButton(watched) != nullptr) return false;
                if (!key->isAutoRepeat()) panel_._set_original_held(event->type() == QEvent::KeyPress);
                return true;
            }
            case QEvent::WindowDeactivate:
                // A release that happens in another window must not leave the original shown.
                if (watched == root_) panel_._set_original_held(false);
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                if (watched != root_) return false;
                auto* drag = static_cast<QDropEvent*>(event);
                if (panel_._accepts_dropped_files(localFiles(drag->mimeData())))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                if (watched != root_) return false;
                auto* drop = static_cast<QDropEvent*>(event);
                const std::vector<std::string> files = localFiles(drop->mimeData());
                if (!panel_._accepts_dropped_files(files)) return true;
                drop->acceptProposedAction();
                panel_._open_dropped_file(files.front());
                return true;
            }
            default:
                return false;
        }
    }

    bool insideRoot(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && root_ != nullptr && widget->window() == root_;
    }

    ObjectRemoverPanel& panel_;
    QPointer<QWidget> root_;
};

void addShortcut(QWidget* root, const QKeySequence& keys, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, root);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, guarded(std::move(action)));
}

}  // namespace

void ObjectRemoverPanel::_install_editor_input() {
    QWidget* root = _root_window();
    if (root == nullptr || inputFilter_) return;
    auto* filter = new EditorInputFilter(*this, root);
    inputFilter_ = filter;
    qApp->installEventFilter(filter);
    root->setAcceptDrops(true);

    addShortcut(root, QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        // In integrated mode saving ends the program; only the apply button may do that.
        if (!integrated_mode && save_button && save_button->isEnabled()) _save_result();
    });
    addShortcut(root, QKeySequence(Qt::Key_Escape), [this] { _cancel_sharpen(); });
    // Ctrl+Enter runs the window's main action, as it sends or runs in many programs; plain
    // Enter is left to the focused button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        addShortcut(root, QKeySequence(Qt::CTRL | key), [this] {
            if (remove_button && remove_button->isEnabled()) _start_sharpen();
        });
    }
    const auto chooseView = [this](const char* key) {
        if (!view_selector || !view_selector->isEnabled()) return;
        const std::string value = _tr(key);
        if (view_mode.get() == value) return;
        view_mode.set(value);
        _view_changed(value);
    };
    addShortcut(root, QKeySequence(Qt::Key_F), [chooseView] { chooseView("view_fit"); });
    addShortcut(root, QKeySequence(Qt::Key_1), [this] {
        if (view_selector && view_selector->isEnabled()) _zoom_actual();
    });
    const auto zoomKeys = [this](int steps) {
        return [this, steps] {
            if (view_selector && view_selector->isEnabled()) _zoom_step(steps);
        };
    };
    // Ctrl+= too: on many keyboards plus needs Shift, and the key under it reads "=".
    // Each sequence once: two shortcuts on the same keys would both stay silent.
    addShortcut(root, QKeySequence(Qt::CTRL | Qt::Key_Plus), zoomKeys(1));
    addShortcut(root, QKeySequence(Qt::CTRL | Qt::Key_Equal), zoomKeys(1));
    addShortcut(root, QKeySequence(Qt::CTRL | Qt::Key_Minus), zoomKeys(-1));
    addShortcut(root, QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
        if (view_selector && view_selector->isEnabled()) _zoom_fit();
    });
}

void ObjectRemoverPanel::_remove_editor_input() {
    if (inputFilter_) {
        qApp->removeEventFilter(inputFilter_);
        delete inputFilter_.data();
    }
    QWidget* root = _root_window();
    if (root == nullptr) return;
    root->setAcceptDrops(false);
    for (QShortcut* shortcut : root->findChildren<QShortcut*>()) shortcut->setEnabled(false);
}

bool ObjectRemoverPanel::_accepts_dropped_files(const std::vector<std::string>& files) const {
    if (files.size() != 1 || files.front().empty()) return false;
    // Like the open button: not while a job runs or the dialog is up, and not in integrated
    // mode, where the host chose the photo.
    if (_processing() || _file_dialog_open || integrated_mode || _closing || fileWork_.running) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(pathFromUtf8(files.front()), error);
}

void ObjectRemoverPanel::_open_dropped_file(const std::string& file) {
    if (!_accepts_dropped_files({file})) return;
    _open_image(file);
}

void ObjectRemoverPanel::_apply_shortcut_tooltips() {
    const std::pair<QWidget*, const char*> tips[] = {
        {open_button, "tooltip_open"},   {tool_selector, "tooltip_preview"},
        {view_selector, "tooltip_view"}, {cancel_button, "tooltip_cancel"},
        {save_button, "tooltip_save"},   {remove_button, "tooltip_sharpen"},
        {canvas, "tooltip_canvas"},
    };
    for (const auto& [widget, key] : tips) {
        if (widget == nullptr) continue;
        // A language file without the text shows no tooltip rather than its key.
        const std::string text = _tr(key);
        widget->setToolTip(text == key ? QString() : QString::fromStdString(text));
    }
    // Integrated mode saves through the apply button only.
    if (integrated_mode && save_button) save_button->setToolTip(QString());
}

}  // namespace sharpener
