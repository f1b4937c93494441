#pragma once
// The open and closed documents of the main window and every operation on them
// (activation, undo, closing, opening, saving), independent of the widgets: the
// window supplies the views and the questions through two small interfaces.

#include "documents/openedfile.h"
#include "documents/recentfiles.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class TQVXOptions;

// What the documents need of the window's views, tabs and caption.
class TQVXDocumentViews {
  public:
    virtual ~TQVXDocumentViews() = default;
    // Stores the views into the active document d.
    virtual void CommitView(TQVXOpenedFile &d) = 0;
    // Puts the active document d into the views in its mode; in Simple Mode this
    // rebuilds d's operators from its SnapshotText.
    virtual void ShowDocument(TQVXOpenedFile &d) = 0;
    // Refills the Simple Mode list from d's operators without parsing.
    virtual void RefreshList(TQVXOpenedFile &d) = 0;
    // The Professional Mode editor's text as script bytes.
    virtual std::string EditorText() const = 0;
    virtual void SetEditorText(const std::string &text) = 0;
    // Tabs are named by ids above 0 that stay the same while tabs move.
    virtual int CreateTab(const QString &caption) = 0;
    virtual void RemoveTab(int tab) = 0;
    virtual void SelectTab(int tab) = 0;
    virtual void SetTabCaption(int tab, const QString &caption) = 0;
    virtual void SetTabImage(int tab, int image) = 0;
    virtual bool WelcomeShowing() const = 0;
    virtual void ShowWelcomeScreen() = 0;
    virtual void HideWelcomeScreen() = 0;
    virtual void SetWindowCaption(const QString &caption) = 0;
    // The console of a running document still has a live process.
    virtual bool ConsoleProcessActive(const TQVXOpenedFile &) const { return false; }
    virtual void RecentFilesChanged() = 0;
};

enum class TQVXAnswer { OK, Cancel, Yes, No };
enum class TQVXQuestion { Information, Warning, Error, ConfirmYesNo, ConfirmYesNoCancel, WarningYesNo };

// The questions and messages of the document operations.
class TQVXDocumentPrompts {
  public:
    virtual ~TQVXDocumentPrompts() = default;
    virtual TQVXAnswer Ask(TQVXQuestion kind, const QString &text) = 0;
    // The save dialog with a proposed file name; none when cancelled.
    virtual std::optional<QString> SaveFileName(const QString &proposed) = 0;
};

// How a file opened now chooses its view.
enum class TQVXModeRule { User, Startup };

class TQVXDocumentWorkspace : public QObject {
    Q_OBJECT
  public:
    TQVXDocumentWorkspace(TQVXCommandCatalogue *catalogue, TQVXOptions &options, TQVXDocumentViews &views,
                          TQVXDocumentPrompts &prompts, QObject *parent = nullptr);
    ~TQVXDocumentWorkspace() override;

    TQVXOpenedFilesManager OpenDocuments;
    TQVXOpenedFilesManager ClosedDocuments; // a stack, most recent last
    int ActiveIndex = -1;
    TQVXRecentFiles RecentFiles;

    TQVXOpenedFile *ActiveDocument() const { return OpenDocuments.Get(ActiveIndex); }
    std::unique_ptr<TQVXOpenedFile> NewDocument() const;

    void ActivateDocument(TQVXOpenedFile *d);
    TQVXOpenedFile *AddDocument(std::unique_ptr<TQVXOpenedFile> d);
    // Selecting a tab in the bar.
    void ActivateTab(int tab);

    void SaveUndoStep(TQVXOpenedFile &d);
    void Undo();
    void Redo();

    bool QueryCloseDocument(TQVXOpenedFile &d);
    void CloseTab(int tab);
    void CloseActive();
    // False when a document refused to close.
    bool CloseAll();
    void CloseAllExceptActive();
    void UndoCloseTab();
    // The shutdown: stores the open file names in optLastOpenedFile, then closes
    // all; false when a document refused.
    bool CloseForShutdown();

    // None when the file does not exist or cannot be read (*error says why then).
    TQVXOpenedFile *OpenFile(const QString &fileName, TQVXModeRule rule, QString *error = nullptr);
    // Opens the files in order; stops at the first that cannot be read and says why.
    void OpenFiles(const QStringList &fileNames);
    // A recent-files entry: a missing or unreadable file leaves the list.
    void OpenRecentFile(const QString &fileName);
    // Start-up: the path argument, then the last opened files when the option says so.
    void OpenStartupFiles(const QString &argument);

    // False with the reason in *error when the backup or the write failed.
    bool WriteDocument(TQVXOpenedFile &d, const QString &fileName, bool backup, QString *error);
    bool Save();
    bool SaveAs();
    bool SaveAll();

    void ConvertToDos();
    void ConvertToWindows();

    int UndoCapacity() const;

  signals:
    // A document's undo or redo stack changed.
    void UndoStepsChanged();

  private:
    void OnDisplayChanged();
    void Convert(bool toDos);
    void AddRecentFile(const QString &fileName);
    void ShowSaved(TQVXOpenedFile &d);
    void RemoveClosed(TQVXOpenedFile *d, bool keep);
    bool ReportWriteFailure(const QString &fileName, const QString &error);
    void RefreshAfterUndo(TQVXOpenedFile &d, bool reparse);

    TQVXCommandCatalogue *m_catalogue;
    TQVXOptions &m_options;
    TQVXDocumentViews &m_views;
    TQVXDocumentPrompts &m_prompts;
};

// The text of the question asked before an unsaved document closes.
QString SaveChangesQuestion(const TQVXOpenedFile &d);
