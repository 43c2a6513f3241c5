#include "errors/StartupFailureScreen.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "errors/StartupLog.h"
#include "i18n/LanguageHost.h"
#include "storage/BestEffort.h"
#include "storage/PathText.h"
#include "ui/CallbackGuard.h"
#include "ui/Fonts.h"

namespace sharpener {

std::string startupFailureDetails(const std::string& stage, const std::string& trace,
                                  const std::optional<std::filesystem::path>& logPath) {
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
    for (QObject* child : root->children()) {
        bestEffort([child] {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                widget->hide();
                widget->deleteLater();
            }
        });
    }
    delete root->layout();

    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(root);
    frame->setObjectName("startupFailure");
    frame->setStyleSheet("QFrame#startupFailure { background: #0b0d12; border: none; }");
    outer->addWidget(frame);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(30, 45, 30, 30);
    layout->setSpacing(0);

    auto* title = new QLabel(QString::fromStdString(language._tr("startup_failed_title")), frame);
    title->setFont(uiFont(22, true));
    title->setStyleSheet("color: #ff6b6b; background: transparent;");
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
    box->setStyleSheet("QPlainTextEdit { background: #11141b; color: #f4f7fb; border: 1px solid #262c38; }");
    layout->addWidget(box, 1);
    layout->addSpacing(20);

    auto* button = new QPushButton(QString::fromStdString(language._tr("close_program")), frame);
    button->setFixedSize(180, 40);
    // The fixed 180 pixels must hold the longest of the five texts.
    button->setFont(uiFont(10, true));
    button->setStyleSheet(
        "QPushButton { background: #c42b1c; color: #ffffff; border: none; border-radius: 6px; }"
        "QPushButton:hover { background: #a82318; }");
    QObject::connect(button, &QPushButton::clicked, guarded([onClose] { onClose(); }));
    layout->addWidget(button, 0, Qt::AlignHCenter);
}

}  // namespace sharpener
