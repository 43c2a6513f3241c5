/*
 * Carries out the program's messages and questions with Qt's message boxes and file dialogs. Each
 * call converts its std::string texts to QString, opens a modal box or dialog and waits until the
 * user closes it, then turns Qt's outcome into a plain bool, enum value or optional path. Nothing
 * is kept between calls, so every dialog is built only from its arguments.
 */
#include "ui/QtToolkit.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace sharpener {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// "Images (*.png *.jpg);;All files (*)"
QString filterString(const std::vector<FileType>& types) {
    QStringList parts;
    for (const auto& type : types) {
        QStringList patterns;
        for (const auto& p : type.patterns) patterns << q(p);
        parts << QStringLiteral("%1 (%2)").arg(q(type.label), patterns.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(";;"));
}

// Qt reports a cancelled file dialog as an empty string; turning that into nullopt means callers
// never receive an empty path.
std::optional<std::string> answer(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

void QtToolkit::showError(QWidget* parent, const std::string& title, const std::string& message) {
    QMessageBox::critical(parent, q(title), q(message));
}

void QtToolkit::showWarning(QWidget* parent, const std::string& title, const std::string& message) {
    QMessageBox::warning(parent, q(title), q(message));
}

void QtToolkit::showInfo(QWidget* parent, const std::string& title, const std::string& message) {
    QMessageBox::information(parent, q(title), q(message));
}

bool QtToolkit::askYesNo(QWidget* parent, const std::string& title, const std::string& message) {
    // No is the default button, so pressing Enter straight away doesn't confirm. Anything but a
    // click on Yes gives false.
    return QMessageBox::question(parent, q(title), q(message), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

SaveChoice QtToolkit::askSaveDiscardCancel(QWidget* parent, const SaveQuestion& question) {
    QMessageBox box(QMessageBox::Warning, q(question.title), q(question.message),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Only the labels change. The buttons keep their standard identities, so the switch below
    // works whatever language the texts are in.
    box.button(QMessageBox::Save)->setText(q(question.save));
    box.button(QMessageBox::Discard)->setText(q(question.discard));
    box.button(QMessageBox::Cancel)->setText(q(question.cancel));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveChoice::Save;
        case QMessageBox::Discard:
            return SaveChoice::Discard;
        // Also reached by Escape, which is tied to the Cancel button above.
        default:
            return SaveChoice::Cancel;
    }
}

std::optional<std::string> QtToolkit::askOpenFileName(QWidget* parent, const FileDialogRequest& request) {
    return answer(QFileDialog::getOpenFileName(parent, q(request.title), q(request.initialDir),
                                               filterString(request.fileTypes)));
}

std::optional<std::string> QtToolkit::askSaveFileName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, q(request.title), q(request.initialDir), filterString(request.fileTypes));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.defaultExtension.empty()) {
        std::string ext = request.defaultExtension;
        // ".png" and "png" both end up as the suffix "png", which Qt adds when the user types a
        // name without an extension.
        if (ext.front() == '.') ext.erase(0, 1);
        dialog.setDefaultSuffix(q(ext));
    }
    // An index past the end, or an empty type list, leaves the dialog's own choice of filter.
    // Otherwise the filter is picked by its full text: with the types "Images" and "All files",
    // index 1 selects "All files (*)".
    if (request.selectedType < request.fileTypes.size()) {
        const QStringList filters = filterString(request.fileTypes).split(QStringLiteral(";;"));
        if (static_cast<qsizetype>(request.selectedType) < filters.size())
            dialog.selectNameFilter(filters[static_cast<qsizetype>(request.selectedType)]);
    }
    if (!request.initialFile.empty()) dialog.selectFile(q(request.initialFile));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return answer(dialog.selectedFiles().front());
}

}  // namespace sharpener
