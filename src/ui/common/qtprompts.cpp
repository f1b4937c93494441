#include "ui/common/qtprompts.h"

#include "ui/common/scriptpreview.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QString CaptionOf(TQVXPromptKind kind) {
    switch (kind) {
    case TQVXPromptKind::Information:
        return QStringLiteral("Information");
    case TQVXPromptKind::Warning:
        return QStringLiteral("Warning");
    case TQVXPromptKind::Error:
        return QStringLiteral("Error");
    case TQVXPromptKind::Confirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

QMessageBox::Icon IconOf(TQVXPromptKind kind) {
    switch (kind) {
    case TQVXPromptKind::Information:
        return QMessageBox::Information;
    case TQVXPromptKind::Warning:
        return QMessageBox::Warning;
    case TQVXPromptKind::Error:
        return QMessageBox::Critical;
    case TQVXPromptKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void Prepare(QFileDialog &dialog, const TQVXFileDialogRequest &request) {
    dialog.setWindowTitle(request.Title);
    dialog.setNameFilter(QtFileFilter(request.Filter));
    dialog.setDefaultSuffix(request.DefaultSuffix);
    const QFileInfo initial(request.InitialPath);
    if (!request.InitialPath.isEmpty()) {
        if (initial.isDir()) {
            dialog.setDirectory(request.InitialPath);
        } else {
            if (!initial.path().isEmpty()) dialog.setDirectory(initial.absolutePath());
            dialog.selectFile(initial.fileName());
        }
    }
}

// Boxes and dialogs belong to the window the user works in, a modal dialog before the main window.
QWidget *ActiveWindow() {
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

} // namespace

TQVXQtPrompts::TQVXQtPrompts(QString helpFolder) : m_helpFolder(std::move(helpFolder)) {}

TQVXPromptAnswer TQVXQtPrompts::Message(TQVXPromptKind kind, const QString &text, TQVXPromptButtons buttons) {
    QMessageBox box(IconOf(kind), CaptionOf(kind), text, QMessageBox::NoButton, ActiveWindow());
    switch (buttons) {
    case TQVXPromptButtons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TQVXPromptButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case TQVXPromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TQVXPromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case TQVXPromptButtons::YesNoYesToAll:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TQVXPromptAnswer::Yes;
    case QMessageBox::No:
        return TQVXPromptAnswer::No;
    case QMessageBox::YesToAll:
        return TQVXPromptAnswer::YesToAll;
    case QMessageBox::Ok:
        return TQVXPromptAnswer::OK;
    default:
        break;
    }
    // A box closed by its close box counts as cancelled; with Yes and No only that is No.
    return buttons == TQVXPromptButtons::YesNo || buttons == TQVXPromptButtons::YesNoYesToAll ? TQVXPromptAnswer::No
                                                                                              : TQVXPromptAnswer::Cancel;
}

std::optional<QString> TQVXQtPrompts::InputText(const QString &caption, const QString &prompt,
                                                const QString &initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(ActiveWindow(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> TQVXQtPrompts::OpenFileName(const TQVXFileDialogRequest &request) {
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QStringList> TQVXQtPrompts::OpenFileNames(const TQVXFileDialogRequest &request) {
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (request.PreviewScripts) AddScriptPreview(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> TQVXQtPrompts::SaveFileName(const TQVXFileDialogRequest &request) {
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQVXQtPrompts::ExistingFolder(const QString &title, const QString &initial) {
    const QString folder = QFileDialog::getExistingDirectory(ActiveWindow(), title, initial);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

void TQVXQtPrompts::ShowHelp(const QString &topic) {
    const QString page = QDir(m_helpFolder).filePath(topic + QLatin1String(".html"));
    if (!QFileInfo::exists(page)) {
        Message(TQVXPromptKind::Information,
                QStringLiteral("The help topic \"%1\" is not available.").arg(topic), TQVXPromptButtons::OK);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void TQVXQtPrompts::OpenUrl(const QUrl &url) { QDesktopServices::openUrl(url); }
