/*
 * Builds the plain window content shown when start-up fails, and the text for its detail box.
 * buildStartupFailureScreen empties the root widget first, then stacks title, read-only details
 * and close button inside one frame. The new widgets are parented to that frame, so Qt frees them
 * along with the root.
 */
#include "errors/StartupFailureScreen.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "errors/StartupLog.h"
#include "i18n/LanguageHost.h"
#include "ui/CallbackGuard.h"
#include "ui/Fonts.h"
#include "ui/ThemeColours.h"

namespace sharpener {

std::string startupFailureDetails(const std::string& stage, const std::string& trace,
                                  const std::optional<std::filesystem::path>& logPath) {
    // Only the end of a long trace is kept, because formatStackTrace puts the innermost call and
    // the error message last.
    std::string details = "Startabschnitt: " + stage + "\n\n" + lastCodePoints(trace, 4500);
    if (logPath) {
        // One blank line after the trace, whose last line already ends in a line break.
        if (!details.ends_with('\n')) details += '\n';
        details += "\nFehlerprotokoll:\n" + utf8FromPath(*logPath);
    }
    return details;
}

void buildStartupFailureScreen(QWidget* root, const LanguageHost& language, const std::string& details,
                               std::function<void()> onClose) {
    // hide() takes the old widgets off the screen at once, while deleteLater() postpones their
    // destruction to the event loop, so the child list is not altered while it is being walked.
    // Children that are not widgets, such as the layout, are passed over.
    for (QObject* child : root->children()) {
        bestEffort([child] {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                widget->hide();
                widget->deleteLater();
            }
        });
    }
    // A widget accepts no second layout while it still has one, so the old one must go before the
    // new QVBoxLayout is made. Deleting null is harmless when there was none.
    delete root->layout();

    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(root);
    // The style sheet below selects by this name; without it, the rule would also reach the labels
    // and the text box, which are QFrames too.
    frame->setObjectName("startupFailure");
    frame->setStyleSheet(
        QString("QFrame#startupFailure { background: %1; border: none; }").arg(theme::WINDOW));
    outer->addWidget(frame);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(30, 45, 30, 30);
    layout->setSpacing(0);

    auto* title = new QLabel(QString::fromStdString(language._tr("startup_failed_title")), frame);
    title->setFont(uiFont(22, true));
    title->setStyleSheet(QString("color: %1; background: transparent;").arg(theme::FAILURE_TEXT));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addSpacing(15);

    auto* box = new QPlainTextEdit(frame);
    QFont mono(QStringList{"Consolas", "DejaVu Sans Mono", "monospace"});
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(12);
    box->setFont(mono);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setPlainText(QString::fromStdString(details));
    box->setReadOnly(true);
    box->setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; }")
                           .arg(theme::SIDEBAR, theme::BRIGHT_TEXT, theme::CARD_BORDER));
    // Stretch 1 gives the box all the height left over by the title and the button.
    layout->addWidget(box, 1);
    layout->addSpacing(20);

    auto* button = new QPushButton(QString::fromStdString(language._tr("close_program")), frame);
    button->setFixedSize(180, 40);
    // The fixed 180 pixels must hold the longest of the five texts.
    button->setFont(uiFont(10, true));
    button->setStyleSheet(
        QString("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; }"
                "QPushButton:hover { background: %3; }")
            .arg(theme::DANGER, theme::WHITE, theme::DANGER_HOVER));
    // The lambda holds its own copy of onClose, since the click comes after this function has
    // returned.
    QObject::connect(button, &QPushButton::clicked, guarded([onClose] { onClose(); }));
    layout->addWidget(button, 0, Qt::AlignHCenter);
}

}  // namespace sharpener
