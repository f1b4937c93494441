// TfrmMain: new documents from templates, export, printing and the print preview.

#include "ui/main/frmmain.h"

#include "documents/templates.h"
#include "platform/replacefile.h"
#include "prompts/prompts.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/frmexportchooseformat.h"
#include "ui/dialogs/frmnew.h"
#include "ui/main/highlightexport.h"
#include "ui/main/printpreview.h"
#include "ui/main/scriptprint.h"
#include "ui/main/windowfactory.h"
#include "ui/wizards/frmbackupwizard.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Pairs an export format with its file dialog filter and its default extension.
struct ExportFormat {
    TQVXExportFormat Format;
    const char *Filter;
    const char *Extension;
};

// Indexed directly by the number the format dialog returns. The order here must therefore match
// the dialog's order of formats, and that number must be 0, 1 or 2.
constexpr ExportFormat ExportFormats[] = {
    {TQVXExportFormat::Html, "HTML|*.htm;*.html;*.shtml", "html"},
    {TQVXExportFormat::Rtf, "RTF|*.rtf", "rtf"},
    {TQVXExportFormat::TeX, "TeX|*.tex", "tex"},
};

} // namespace

void TfrmMain::NewDocument() {
    auto *dialog = m_windows ? qobject_cast<TfrmNew *>(m_windows->Window(TQVXWindowRole::New)) : nullptr;
    if (!dialog || dialog->exec() != QDialog::Accepted) return;
    const QString name = dialog->SelectedTemplate();
    if (name.isEmpty()) return;
    const auto script = ReadTemplateScript(dialog->TemplatesFolder(), name);
    if (!script) {
        // The message names the template with ".bat" added, followed by the reason the read
        // failed.
        m_prompts.Error(Msg(TQVXMsg::Msg_CannotOpenFile) + QStringLiteral("\r\n") + name + QStringLiteral(".bat\r\n") +
                        QString::fromStdString(script.error()));
        return;
    }
    const TQVXCommonOptions &o = m_options.Values();
    m_workspace->AddNewDocument(NewDocumentText(*script, o.optAutoAddCopyright, o.optCopyright));
    UpdateActions();
}

// Makes edtCode hold the active document's text before export, print or preview read it. A text
// view document already has its text there. A Simple Mode document has its script text generated
// and set into the editor; if that fails, the error is shown and the method returns false.
bool TfrmMain::PrepareEditorForOutput() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return false;
    if (!d->SimpleMode) return true;
    // The hidden editor lends its highlighting to the Simple Mode document's text.
    const auto text = m_workspace->CurrentScriptText(*d);
    if (!text) {
        m_prompts.Error(QString::fromStdString(text.error()));
        return false;
    }
    SetEditorText(*text);
    return true;
}

QString TfrmMain::OutputTitle() const {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d) return QString();
    // A script without a file is named as its tab names it.
    return d->FileName.isEmpty() ? Msg(TQVXMsg::Msg_UnsavedCaption) : QFileInfo(d->FileName).fileName();
}

void TfrmMain::ExportDocument() {
    if (!PrepareEditorForOutput()) return;
    auto *dialog = m_windows
                       ? qobject_cast<TfrmExportChooseFormat *>(m_windows->Window(TQVXWindowRole::ExportChooseFormat))
                       : nullptr;
    if (!dialog || dialog->exec() != QDialog::Accepted) return;
    const ExportFormat &format = ExportFormats[dialog->Format()];
    TQVXFileDialogRequest request;
    request.Title = dialog->windowTitle();
    request.Filter = QString::fromLatin1(format.Filter);
    request.DefaultSuffix = QString::fromLatin1(format.Extension);
    // The script's own name and folder with the format's extension; a new script starts where files are saved.
    const QString script = ActiveDocument()->FileName;
    request.InitialPath =
        script.isEmpty() ? m_workspace->DialogFolders.SaveFolder()
                         : QFileInfo(script).absoluteDir().filePath(QFileInfo(script).completeBaseName() +
                                                                    QLatin1Char('.') + QLatin1String(format.Extension));
    const auto fileName = m_prompts.SaveFileName(request);
    if (!fileName) return;
    // The highlighted text comes from edtCode, which PrepareEditorForOutput has just filled.
    TQVXHighlightedText highlighted = HighlightedText(*edtCode);
    highlighted.Title = OutputTitle();
    const QByteArray bytes = ExportHighlighted(highlighted, format.Format);
    // A failed export leaves no half file; a folder or a device of that name is refused.
    if (const auto written = ReplaceFileContents(*fileName, bytes); !written) {
        const QFileInfo target(*fileName);
        // When the target exists but is not a regular file, the message names only the file.
        // Otherwise the reason from ReplaceFileContents is added on a line of its own.
        const QString reason =
            target.exists() && !target.isFile() ? QString() : QString::fromStdString(written.error());
        m_prompts.Error(Msg(TQVXMsg::Msg_ExportFailed) + QStringLiteral("\r\n") + *fileName +
                        (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));
        return;
    }
    m_prompts.Information(Msg(TQVXMsg::Msg_Done));
}

void TfrmMain::PrintDocument() {
    if (!PrepareEditorForOutput()) return;
    TQVXScriptPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid()) {
        m_prompts.Error(Msg(TQVXMsg::StrThereAreNoPrinters));
        return;
    }
    // A cancelled settings dialog ends printing without a message.
    if (!m_prompts.PrintSettings(printer)) return;
    printer.setDocName(ActiveDocument() ? ActiveDocument()->FileName : QString());
    printer.Title = OutputTitle();
    // Printing goes through a print editor made from edtCode, not through edtCode itself.
    auto editor = MakePrintEditor(*edtCode);
    if (!PrintScript(printer, *editor))
        m_prompts.Error(Msg(TQVXMsg::Msg_PrintFailed) + QStringLiteral("\r\n") + printer.printerName());
}

void TfrmMain::PreviewDocument() {
    if (!PrepareEditorForOutput()) return;
    TQVXScriptPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid()) {
        m_prompts.Error(Msg(TQVXMsg::StrThereAreNoPrinters));
        return;
    }
    // PrepareEditorForOutput returned true, so a document is active here.
    printer.setDocName(ActiveDocument()->FileName);
    printer.Title = OutputTitle();
    auto editor = MakePrintEditor(*edtCode);
    // printWhole captures printer and editor by reference. It is valid only while this call lasts,
    // and the modal exec below keeps the call open.
    const auto printWhole = [this, &printer, &editor] {
        // The pages are laid out already: the print dialog alone chooses the printer or file, and the copies.
        if (!m_prompts.PrintDialog(printer)) return;
        if (!PrintScript(printer, *editor))
            m_prompts.Error(Msg(TQVXMsg::Msg_PrintFailed) + QStringLiteral("\r\n") + printer.printerName());
    };
    // Without a window factory, no preview is shown.
    if (!m_windows) return;
    const auto preview = m_windows->MakePrintPreview(printer, *editor, printWhole);
    PreviewWindow = preview.get();
    preview->exec();
}

void TfrmMain::RunBackupWizard() {
    auto *wizard =
        m_windows ? qobject_cast<TfrmBackupWizard *>(m_windows->Window(TQVXWindowRole::BackupWizard)) : nullptr;
    if (!wizard || wizard->exec() != QDialog::Accepted) return;
    // The generated script is opened only when the wizard asks for it. The actions are refreshed
    // either way.
    if (wizard->OpenGeneratedScript()) m_workspace->OpenFiles({wizard->OutputFile()});
    UpdateActions();
}
