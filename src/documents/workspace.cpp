#include "documents/workspace.h"

#include "documents/scriptfile.h"
#include "platform/codepage.h"
#include "settings/commatext.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"

#include <QFileInfo>

namespace {

const QString CaptionSuffix = QStringLiteral(" - Quivex");

bool Exists(const QString &fileName) { return !fileName.isEmpty() && QFileInfo(fileName).isFile(); }

// A code page the system does not know leaves every character as it was; two
// different known single-byte code pages always move or replace some of the
// upper 128 characters.
bool CodePagesConvertible(int ansi, int oem) {
    if (ansi == oem) return true;
    std::string upper;
    for (int c = 0x80; c <= 0xFF; ++c)
        upper += static_cast<char>(c);
    return AnsiToOem(upper, ansi, oem) != upper && OemToAnsi(upper, oem, ansi) != upper;
}

} // namespace

QString SaveChangesQuestion(const TQVXOpenedFile &d) {
    return Msg(TQVXMsg::StrDoYouWantToSave) + QStringLiteral("\r\n") + d.DisplayName() + QLatin1Char('?');
}

TQVXDocumentWorkspace::TQVXDocumentWorkspace(TQVXCommandCatalogue *catalogue, TQVXOptions &options,
                                             TQVXDocumentViews &views, TQVXDocumentPrompts &prompts, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_options(options), m_views(views), m_prompts(prompts) {}

TQVXDocumentWorkspace::~TQVXDocumentWorkspace() {
    OpenDocuments.Clear();
    ClosedDocuments.Clear();
}

std::unique_ptr<TQVXOpenedFile> TQVXDocumentWorkspace::NewDocument() const {
    auto d = std::make_unique<TQVXOpenedFile>(m_catalogue);
    d->Parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
    connect(d.get(), &TQVXOpenedFile::DisplayChanged, this, &TQVXDocumentWorkspace::OnDisplayChanged);
    return d;
}

int TQVXDocumentWorkspace::UndoCapacity() const { return m_options.Values().optUndoListCapacity; }

void TQVXDocumentWorkspace::OnDisplayChanged() {
    auto *d = qobject_cast<TQVXOpenedFile *>(sender());
    if (!d || d->Tab == 0) return;
    m_views.SetTabCaption(d->Tab, d->DisplayName());
    m_views.SetTabImage(d->Tab, d->Running ? 1 : 0);
}

void TQVXDocumentWorkspace::ActivateDocument(TQVXOpenedFile *d) {
    if (!d || d == ActiveDocument()) return;
    if (TQVXOpenedFile *active = ActiveDocument()) m_views.CommitView(*active);
    ActiveIndex = OpenDocuments.IndexOf(d);
    m_views.SelectTab(d->Tab);
    if (m_views.WelcomeShowing()) m_views.HideWelcomeScreen();
    d->Parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
    m_views.ShowDocument(*d);
    m_views.SetTabCaption(d->Tab, d->DisplayName());
    m_views.SetWindowCaption(d->DisplayName() + CaptionSuffix);
}

TQVXOpenedFile *TQVXDocumentWorkspace::AddDocument(std::unique_ptr<TQVXOpenedFile> d) {
    d->Tab = m_views.CreateTab(d->DisplayName());
    d->SetRunning(false);
    TQVXOpenedFile *added = OpenDocuments.Add(std::move(d));
    m_views.SelectTab(added->Tab);
    ActivateDocument(added);
    return added;
}

void TQVXDocumentWorkspace::ActivateTab(int tab) { ActivateDocument(OpenDocuments.FindByTab(tab)); }

void TQVXDocumentWorkspace::SaveUndoStep(TQVXOpenedFile &d) {
    if (!d.SimpleMode && &d == ActiveDocument()) d.Parser.ParseText(m_views.EditorText());
    d.PushUndo(UndoCapacity());
    d.ClearRedo();
    emit UndoStepsChanged();
}

void TQVXDocumentWorkspace::RefreshAfterUndo(TQVXOpenedFile &d, bool reparse) {
    if (d.SimpleMode) {
        m_views.RefreshList(d);
        return;
    }
    std::string text;
    try {
        text = d.Parser.GetScriptText();
    } catch (const GeneratorError &) {
        text = d.SnapshotText;
    }
    m_views.SetEditorText(text);
    if (reparse) {
        d.SnapshotText = m_views.EditorText();
        d.Parser.ParseText(d.SnapshotText);
    }
}

void TQVXDocumentWorkspace::Undo() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->UndoStack.empty()) return;
    // Typing since the last timer step would otherwise be lost, even to Redo.
    if (!d->SimpleMode) d->Parser.ParseText(m_views.EditorText());
    if (!d->Undo(UndoCapacity())) return;
    RefreshAfterUndo(*d, true);
    d->SetSaved(false);
    emit UndoStepsChanged();
}

void TQVXDocumentWorkspace::Redo() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->RedoStack.empty()) return;
    if (!d->SimpleMode) d->Parser.ParseText(m_views.EditorText());
    if (!d->Redo(UndoCapacity())) return;
    RefreshAfterUndo(*d, false);
    d->SetSaved(false);
    emit UndoStepsChanged();
}

bool TQVXDocumentWorkspace::ReportWriteFailure(const QString &fileName, const QString &error) {
    m_prompts.Ask(TQVXQuestion::Error,
                  Msg(TQVXMsg::Msg_CannotSaveFile) + QStringLiteral("\r\n") + fileName + QStringLiteral("\r\n") + error);
    return false;
}

bool TQVXDocumentWorkspace::QueryCloseDocument(TQVXOpenedFile &d) {
    if (!d.Saved) {
        const TQVXAnswer answer = m_prompts.Ask(TQVXQuestion::ConfirmYesNoCancel, SaveChangesQuestion(d));
        if (answer == TQVXAnswer::Cancel) return false;
        if (answer == TQVXAnswer::Yes) {
            if (&d == ActiveDocument()) m_views.CommitView(d);
            QString error;
            if (!d.FileName.isEmpty()) {
                if (!WriteDocument(d, d.FileName, false, &error)) return ReportWriteFailure(d.FileName, error);
                d.SetSaved(true);
            } else {
                const auto chosen = m_prompts.SaveFileName(QString());
                if (!chosen) return false;
                if (QFileInfo::exists(*chosen) &&
                    m_prompts.Ask(TQVXQuestion::WarningYesNo, Msg(TQVXMsg::StrDoYouWantToOverw)) != TQVXAnswer::Yes)
                    return false;
                if (!WriteDocument(d, *chosen, false, &error)) return ReportWriteFailure(*chosen, error);
                d.FileName = *chosen;
                d.SetSaved(true);
                AddRecentFile(*chosen);
            }
        }
    }
    if (d.Running && m_views.ConsoleProcessActive(d) &&
        m_prompts.Ask(TQVXQuestion::ConfirmYesNo, Msg(TQVXMsg::Msg_ProcessorStillRunning)) != TQVXAnswer::Yes)
        return false;
    return true;
}

void TQVXDocumentWorkspace::RemoveClosed(TQVXOpenedFile *d, bool keep) {
    const int index = OpenDocuments.IndexOf(d);
    const bool wasActive = index == ActiveIndex;
    TQVXOpenedFile *active = ActiveDocument();
    const int tab = d->Tab;
    auto taken = OpenDocuments.Remove(d);
    taken->Tab = 0;
    if (keep)
        ClosedDocuments.Add(std::move(taken));
    else
        taken.reset();
    // The tab goes after the list changed, so the bar's own selection change
    // finds no document to activate.
    ActiveIndex = wasActive ? -1 : OpenDocuments.IndexOf(active);
    m_views.RemoveTab(tab);
    if (OpenDocuments.Count() == 0) {
        ActiveIndex = -1;
        m_views.ShowWelcomeScreen();
        return;
    }
    if (wasActive && keep) {
        TQVXOpenedFile *next = OpenDocuments.Get(index);
        if (!next) next = OpenDocuments.Get(index - 1);
        ActivateDocument(next);
    }
}

void TQVXDocumentWorkspace::CloseTab(int tab) {
    TQVXOpenedFile *d = OpenDocuments.FindByTab(tab);
    if (!d || !QueryCloseDocument(*d)) return;
    RemoveClosed(d, true);
}

void TQVXDocumentWorkspace::CloseActive() {
    if (TQVXOpenedFile *d = ActiveDocument()) CloseTab(d->Tab);
}

bool TQVXDocumentWorkspace::CloseAll() {
    bool all = true;
    while (TQVXOpenedFile *d = OpenDocuments.Get(0)) {
        if (!QueryCloseDocument(*d)) {
            all = false;
            break;
        }
        RemoveClosed(d, false);
    }
    // When the active document went before a refusal, the first one left takes over.
    if (ActiveIndex < 0 && OpenDocuments.Count() > 0) ActivateDocument(OpenDocuments.Get(0));
    return all;
}

void TQVXDocumentWorkspace::CloseAllExceptActive() {
    if (OpenDocuments.Count() == 0) return;
    TQVXOpenedFile *keep = ActiveDocument() ? ActiveDocument() : OpenDocuments.Get(0);
    for (int i = 0; i < OpenDocuments.Count();) {
        TQVXOpenedFile *d = OpenDocuments.Get(i);
        if (d == keep) {
            ++i;
            continue;
        }
        if (!QueryCloseDocument(*d)) break;
        RemoveClosed(d, false);
    }
    ActivateDocument(keep);
}

void TQVXDocumentWorkspace::UndoCloseTab() {
    if (ClosedDocuments.Count() == 0) return;
    auto d = ClosedDocuments.Remove(ClosedDocuments.Get(ClosedDocuments.Count() - 1));
    AddDocument(std::move(d));
}

bool TQVXDocumentWorkspace::CloseForShutdown() {
    if (OpenDocuments.Count() > 0) {
        QStringList names;
        for (int i = 0; i < OpenDocuments.Count(); ++i)
            names << OpenDocuments.Get(i)->FileName;
        TQVXCommonOptions values = m_options.Values();
        values.optLastOpenedFile = JoinCommaText(names);
        m_options.SetValues(values);
    }
    return CloseAll();
}

void TQVXDocumentWorkspace::AddRecentFile(const QString &fileName) {
    RecentFiles.Add(fileName);
    m_views.RecentFilesChanged();
}

TQVXOpenedFile *TQVXDocumentWorkspace::OpenFile(const QString &fileName, TQVXModeRule rule, QString *error) {
    if (!Exists(fileName)) {
        m_views.RecentFilesChanged();
        return nullptr;
    }
    const auto text = ReadScriptFile(fileName);
    if (!text) {
        if (error) *error = QString::fromStdString(text.error());
        return nullptr;
    }
    auto d = NewDocument();
    d->FileName = fileName;
    d->Saved = true;
    const TQVXOpenedFile *active = ActiveDocument();
    const int startMode = m_options.Values().optAutoStartMode;
    if (rule == TQVXModeRule::User && startMode == 1)
        d->SimpleMode = true;
    else if (rule == TQVXModeRule::User && startMode == 2)
        d->SimpleMode = false;
    else
        d->SimpleMode = active ? active->SimpleMode : false;
    // Showing a Simple Mode document parses SnapshotText itself; parsing here as well would do it twice.
    if (!d->SimpleMode) d->Parser.ParseText(*text);
    d->SnapshotText = *text;
    AddRecentFile(fileName);
    return AddDocument(std::move(d));
}

void TQVXDocumentWorkspace::OpenFiles(const QStringList &fileNames) {
    for (const QString &name : fileNames) {
        QString error;
        if (!OpenFile(name, TQVXModeRule::User, &error) && Exists(name)) {
            m_prompts.Ask(TQVXQuestion::Error,
                          Msg(TQVXMsg::Msg_CannotOpenFile) + QStringLiteral("\r\n") + name + QStringLiteral("\r\n") + error);
            return;
        }
    }
}

void TQVXDocumentWorkspace::OpenRecentFile(const QString &fileName) {
    if (!OpenFile(fileName, TQVXModeRule::User)) {
        RecentFiles.Remove(fileName);
        m_views.RecentFilesChanged();
    }
}

void TQVXDocumentWorkspace::OpenStartupFiles(const QString &argument) {
    if (Exists(argument)) OpenFile(argument, TQVXModeRule::Startup);
    if (!m_options.Values().optAutoLoadLastOpenedFile) return;
    for (const QString &name : SplitCommaText(m_options.Values().optLastOpenedFile)) {
        if (!Exists(name)) continue;
        if (!OpenFile(name, TQVXModeRule::Startup)) {
            RecentFiles.Remove(name);
            m_views.RecentFilesChanged();
        }
    }
}

bool TQVXDocumentWorkspace::WriteDocument(TQVXOpenedFile &d, const QString &fileName, bool backup, QString *error) {
    const TQVXCommonOptions &options = m_options.Values();
    if (backup && options.optBackup && QFileInfo::exists(fileName)) {
        if (const auto copied = MakeBackupCopy(fileName, options.optBackupSuffix); !copied) {
            if (error) *error = QString::fromStdString(copied.error());
            return false;
        }
    }
    std::string text;
    try {
        text = d.Parser.GetScriptText();
    } catch (const GeneratorError &e) {
        if (error) *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    const auto written = WriteScriptFile(fileName, text);
    if (!written && error) *error = QString::fromStdString(written.error());
    return written.ok();
}

void TQVXDocumentWorkspace::ShowSaved(TQVXOpenedFile &d) {
    m_views.ShowDocument(d);
    m_views.SetWindowCaption(d.DisplayName() + CaptionSuffix);
    m_views.SetTabCaption(d.Tab, d.DisplayName());
}

bool TQVXDocumentWorkspace::Save() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return false;
    if (d->FileName.isEmpty()) return SaveAs();
    m_views.CommitView(*d);
    QString error;
    if (!WriteDocument(*d, d->FileName, true, &error)) return ReportWriteFailure(d->FileName, error);
    d->SetSaved(true);
    ShowSaved(*d);
    return true;
}

bool TQVXDocumentWorkspace::SaveAs() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return false;
    m_views.CommitView(*d);
    std::string text;
    if (d->SimpleMode) {
        try {
            text = d->Parser.GetScriptText();
        } catch (const GeneratorError &e) {
            return ReportWriteFailure(d->FileName, QString::fromLocal8Bit(e.what()));
        }
        m_views.SetEditorText(text);
    } else {
        text = m_views.EditorText();
    }
    const auto chosen = m_prompts.SaveFileName(d->FileName);
    if (!chosen) return false;
    if (QFileInfo::exists(*chosen)) {
        if (m_prompts.Ask(TQVXQuestion::WarningYesNo, Msg(TQVXMsg::StrDoYouWantToOverw)) != TQVXAnswer::Yes)
            return false;
        if (m_options.Values().optBackup) {
            if (const auto copied = MakeBackupCopy(*chosen, m_options.Values().optBackupSuffix); !copied)
                return ReportWriteFailure(*chosen, QString::fromStdString(copied.error()));
        }
    }
    if (const auto written = WriteScriptFile(*chosen, text); !written)
        return ReportWriteFailure(*chosen, QString::fromStdString(written.error()));
    d->FileName = *chosen;
    d->SetSaved(true);
    AddRecentFile(*chosen);
    ShowSaved(*d);
    return true;
}

bool TQVXDocumentWorkspace::SaveAll() {
    for (int i = 0; i < OpenDocuments.Count(); ++i) {
        TQVXOpenedFile *d = OpenDocuments.Get(i);
        if (d == ActiveDocument()) m_views.CommitView(*d);
        QString error;
        if (!d->FileName.isEmpty()) {
            if (!WriteDocument(*d, d->FileName, true, &error)) return ReportWriteFailure(d->FileName, error);
            d->SetSaved(true);
        } else {
            const auto chosen = m_prompts.SaveFileName(QString());
            if (!chosen) continue;
            if (QFileInfo::exists(*chosen) &&
                m_prompts.Ask(TQVXQuestion::WarningYesNo, Msg(TQVXMsg::StrDoYouWantToOverw)) != TQVXAnswer::Yes)
                return false;
            if (!WriteDocument(*d, *chosen, false, &error)) return ReportWriteFailure(*chosen, error);
            d->FileName = *chosen;
            d->SetSaved(true);
            AddRecentFile(*chosen);
        }
        m_views.SetTabCaption(d->Tab, d->DisplayName());
    }
    return true;
}

void TQVXDocumentWorkspace::Convert(bool toDos) {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    if (d->SimpleMode) {
        m_prompts.Ask(TQVXQuestion::Information, Msg(TQVXMsg::StrProfModeOnly));
        return;
    }
    const int ansi = m_options.Values().optAnsiCodePage;
    const int oem = m_options.Values().optOemCodePage;
    if (!CodePagesConvertible(ansi, oem)) {
        m_prompts.Ask(TQVXQuestion::Error, QStringLiteral("The code pages %1 and %2 cannot be converted into each other on "
                                                          "this system. Choose others in the Common Options.")
                                               .arg(ansi)
                                               .arg(oem));
        return;
    }
    SaveUndoStep(*d);
    const std::string text = m_views.EditorText();
    m_views.SetEditorText(toDos ? AnsiToOem(text, ansi, oem) : OemToAnsi(text, oem, ansi));
    d->Parser.ParseText(m_views.EditorText());
    d->SnapshotText = m_views.EditorText();
    d->SetSaved(false);
}

void TQVXDocumentWorkspace::ConvertToDos() { Convert(true); }
void TQVXDocumentWorkspace::ConvertToWindows() { Convert(false); }
