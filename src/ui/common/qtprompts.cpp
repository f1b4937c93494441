/*
 * Implements the prompt interface with Qt dialogs, each parented to the window the user is working
 * in. Message boxes take their icon and caption from the prompt kind, and their button texts from
 * the interface messages. File dialogs are set up from a request by Prepare, and they return no
 * value when cancelled or when nothing is chosen. Removal questions and help come from callbacks
 * that are set after construction, each with a fallback while it is unset.
 */
#include "ui/common/qtprompts.h"

#include "settings/messages.h"
#include "ui/common/scriptpreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>

namespace {

QString CaptionOf(TQVXPromptKind kind) {
    switch (kind) {
    case TQVXPromptKind::Information:
        return Msg(TQVXMsg::Msg_CaptionInformation);
    case TQVXPromptKind::Warning:
        return Msg(TQVXMsg::Msg_CaptionWarning);
    case TQVXPromptKind::Error:
        return Msg(TQVXMsg::Msg_CaptionError);
    case TQVXPromptKind::Confirmation:
        return Msg(TQVXMsg::Msg_CaptionConfirm);
    }
    // This is reached only for a value outside the enumeration, and it gives an empty caption.
    return {};
}

// Qt's standard buttons speak English; ours speak the interface language.
void TranslateButtons(QMessageBox &box) {
    const std::pair<QMessageBox::StandardButton, TQVXMsg> texts[] = {{QMessageBox::Ok, TQVXMsg::Msg_ButtonOK},
                                                                     {QMessageBox::Cancel, TQVXMsg::Msg_ButtonCancel},
                                                                     {QMessageBox::Yes, TQVXMsg::Msg_ButtonYes},
                                                                     {QMessageBox::No, TQVXMsg::Msg_ButtonNo}};
    // Only buttons the box actually has are renamed; Yes to All keeps Qt's text.
    for (const auto &[button, text] : texts)
        if (QAbstractButton *b = box.button(button)) b->setText(Msg(text));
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
    // QtFileFilter converts the filter before Qt sees it. The dialog adds the default suffix to a
    // name typed without one.
    dialog.setNameFilter(QtFileFilter(request.Filter));
    dialog.setDefaultSuffix(request.DefaultSuffix);
    const QFileInfo initial(request.InitialPath);
    // An empty initial path leaves the dialog in its own starting folder. A folder opens as
    // itself, and a file opens its folder with the file name preselected.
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

bool TQVXQtPrompts::PrintSettings(QPrinter &printer) {
    // Both dialogs edit the same printer, so the page settings chosen first are what the print
    // dialog shows.
    QPageSetupDialog setup(&printer, ActiveWindow());
    // The page setup's result is ignored: the print dialog follows in any case, and its answer is
    // the result.
    setup.exec();
    return PrintDialog(printer);
}

bool TQVXQtPrompts::PrintDialog(QPrinter &printer) {
    QPrintDialog print(&printer, ActiveWindow());
    // Printing only the selection is not offered.
    print.setOption(QAbstractPrintDialog::PrintSelection, false);
    return print.exec() == QDialog::Accepted;
}

// Without a question set, a default-constructed answer is returned.
TQVXRemovalAnswer TQVXQtPrompts::ConfirmRemoval() { return m_askRemoval ? m_askRemoval() : TQVXRemovalAnswer{}; }

void TQVXQtPrompts::SetRemovalQuestion(std::function<TQVXRemovalAnswer()> ask) { m_askRemoval = std::move(ask); }

TQVXPromptAnswer TQVXQtPrompts::Message(TQVXPromptKind kind, const QString &text, TQVXPromptButtons buttons) {
    // The box is created with no buttons; the switch below sets them from the requested set.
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
    // A warning asks whether to go on with something risky: Enter gives the safe answer.
    if (kind == TQVXPromptKind::Warning && box.button(QMessageBox::No)) box.setDefaultButton(QMessageBox::No);
    TranslateButtons(box);
    // exec returns the standard button that was pressed. Cancel, and anything else, falls through
    // to the closing rule below.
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
    return buttons == TQVXPromptButtons::YesNo || buttons == TQVXPromptButtons::YesNoYesToAll
               ? TQVXPromptAnswer::No
               : TQVXPromptAnswer::Cancel;
}

std::optional<QString> TQVXQtPrompts::InputText(const QString &caption, const QString &prompt, const QString &initial) {
    // Its button texts come from the interface messages, like the message boxes' texts.
    QInputDialog dialog(ActiveWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(Msg(TQVXMsg::Msg_ButtonOK));
    dialog.setCancelButtonText(Msg(TQVXMsg::Msg_ButtonCancel));
    // Cancelling gives no value, while accepting an empty field gives an empty string.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> TQVXQtPrompts::OpenFileName(const TQVXFileDialogRequest &request) {
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Accepting with nothing selected counts as cancelling too.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QStringList> TQVXQtPrompts::OpenFileNames(const TQVXFileDialogRequest &request) {
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Script previews are added only when the request asks for them.
    if (request.PreviewScripts) AddScriptPreview(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> TQVXQtPrompts::SaveFileName(const TQVXFileDialogRequest &request) {
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing an existing file is asked once, by the command that saves, in the interface language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQVXQtPrompts::ExistingFolder(const QString &title, const QString &initial) {
    const QString folder = QFileDialog::getExistingDirectory(ActiveWindow(), title, initial);
    // Qt's static dialog reports cancelling as an empty string, which becomes no value here.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

void TQVXQtPrompts::ShowHelp(const QString &topic) {
    if (m_openHelp)
        m_openHelp(topic);
    else
        Information(Msg(TQVXMsg::Msg_HelpTopicMissing).arg(topic));
}

void TQVXQtPrompts::SetHelpWindow(std::function<void(const QString &topic)> open) { m_openHelp = std::move(open); }

// Returns whether the desktop could open the address.
bool TQVXQtPrompts::OpenUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }
