#pragma once
// TQVXWindowFactory: the one place that makes the windows beside the main window.
// It makes the lasting ones in start-up order, registers them with the localizer
// in the order of their roles, hands them out by role and destroys them in the
// reverse order of making. The per-use windows (compound editors, the removal
// confirmation, the print preview) it makes afresh for each use, translated.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QsciScintilla;
class QWidget;
class TfrmDeleteConfirmation;
class TfrmException;
class TfrmUpdate;
class TfrmUpdateAvailable;
class TQVXCommandCatalogue;
class TQVXCompoundEditor;
class TQVXDialog;
class TQVXOperator;
class TQVXScriptPrinter;
class TTestPrintPreviewDlg;
class TQVXLocalizer;
class TQVXOptions;
class TQVXPrompts;

// Every window the factory makes, in the order the windows are translated (after the main window).
enum class TQVXWindowRole {
    FindText,
    ReplaceText,
    EditCommandParameters,
    InformationOnParam,
    InformationOnCommand,
    InsertCommand,
    SearchCommand,
    ExportChooseFormat,
    CommonOptions,
    EnvVars,
    New,
    About,
    SendBugReport,
    Language,
    EditorOptions,
    ChooseSourceTypeToAdd,
    BackupWizard,
    Compile,
    Help,
    Count // not a window: the number of roles
};

class TQVXWindowFactory : public QObject {
    Q_OBJECT
  public:
    // What the windows work on; all of it outlives the factory.
    struct Services {
        TQVXCommandCatalogue &Catalogue;
        TQVXOptions &Options;
        TQVXLocalizer &Localizer;
        TQVXPrompts &Prompts;
        QString AppDir;            // the folder with Language/
        QString InterfaceLanguage; // the stored "Interface Language"
    };

    // Makes every window, owned by mainWindow, which exists already. The common
    // options are read once their dialog exists, as the start-up has always done.
    TQVXWindowFactory(QWidget *mainWindow, Services services);
    // Destroys the windows last made first: the language window stores the local
    // settings, then the options dialog writes the options.
    ~TQVXWindowFactory() override;

    // The window of a role; null once it has been destroyed.
    TQVXDialog *Window(TQVXWindowRole role) const;
    // Every window that exists, in the order of their roles.
    QList<TQVXDialog *> Windows() const;

    // Per-use windows, owned by the caller and parented to the main window.
    // The editor that suits op's command; null when op has no command.
    std::unique_ptr<TQVXCompoundEditor> MakeCompoundEditor(const TQVXOperator &op) const;
    std::unique_ptr<TfrmDeleteConfirmation> MakeDeleteConfirmation() const;
    // The window of one unhandled error.
    std::unique_ptr<TfrmException> MakeException() const;
    // The offer of a newer version and the progress of its download.
    std::unique_ptr<TfrmUpdateAvailable> MakeUpdateAvailable() const;
    std::unique_ptr<TfrmUpdate> MakeUpdateProgress() const;
    std::unique_ptr<TTestPrintPreviewDlg> MakePrintPreview(TQVXScriptPrinter &printer, QsciScintilla &printEditor,
                                                           std::function<void()> printWhole) const;

  signals:
    // The Language Options window rebuilt the catalogue on OK.
    void CommandSetsApplied();

  private:
    void Add(TQVXWindowRole role, TQVXDialog *window);
    // A per-use window that needs only the prompts, translated into the interface language.
    template <class Window> std::unique_ptr<Window> MakeTranslated() const;

    QWidget *m_mainWindow;
    TQVXCommandCatalogue &m_catalogue;
    TQVXLocalizer &m_localizer;
    TQVXPrompts &m_prompts;
    QList<std::pair<TQVXWindowRole, QPointer<TQVXDialog>>> m_windows; // in the order they were made
};
