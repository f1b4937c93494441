#include "ui/main/actionregistry.h"

#include <QAction>

namespace {
using S = TQVXActionScope;
} // namespace

const std::vector<TQVXActionSpec> &MainWindowActions() {
    static const std::vector<TQVXActionSpec> specs = {
        // File
        {"New1", "New...", "Ctrl+N", S::Application},
        {"Open1", "Open...", "Ctrl+O", S::Application},
        {"Save1", "Save", "Ctrl+S", S::Document},
        {"SaveAs1", "Save As...", "Ctrl+Shift+S", S::Document},
        {"SaveAll1", "Save All", "", S::Document},
        {"Export1", "Export...", "", S::Document},
        {"Close1", "Close", "", S::Document},
        {"CloseAll1", "Close All", "", S::Document},
        {"CloseAllExceptActive1", "Close All Except Active", "", S::Document},
        {"PrintPreview1", "Print Preview...", "", S::Document},
        {"Print1", "Print...", "Ctrl+P", S::Document},
        {"Exit1", "Exit", "Alt+F4", S::Application},
        // Edit
        {"Cut1", "Cut", "Ctrl+X", S::Document},
        {"Copy1", "Copy", "Ctrl+C", S::Document},
        {"Paste1", "Paste", "Ctrl+V", S::Document},
        {"SelectAll1", "Select All", "Ctrl+A", S::ProfessionalOnly},
        {"Undo1", "Undo", "Ctrl+Z", S::Document},
        {"Redo1", "Redo", "Ctrl+Shift+Z", S::Document},
        {"ClearBookmarks1", "Clear Bookmarks", "", S::ProfessionalOnly},
        {"CommentBlock1", "Comment Block", "Ctrl+Shift+C", S::ProfessionalQuiet},
        {"UncommentBlock1", "Uncomment Block", "Ctrl+Shift+U", S::ProfessionalQuiet},
        {"EchoBlock1", "Echo Block", "Ctrl+Alt+E", S::ProfessionalQuiet},
        {"UnechoBlock1", "Unecho Block", "Ctrl+Shift+E", S::ProfessionalQuiet},
        {"AtBlock1", "@ Block", "Ctrl+Alt+Q", S::ProfessionalQuiet},
        {"UnAtBlock1", "Un-@ Block", "Shift+Alt+Q", S::ProfessionalQuiet},
        // Search
        {"Find1", "Find...", "Ctrl+F", S::Document},
        {"Replace1", "Replace...", "Ctrl+R", S::ProfessionalOnly},
        {"SearchAgain1", "Search Again", "F3", S::Document},
        {"GotoLineNumber1", "Go to Line Number...", "", S::ProfessionalQuiet},
        // View
        {"SimpleMode1", "Simple Mode", "F11", S::Document},
        {"ProfessionalMode1", "Professional Mode", "F12", S::Document},
        {"Toolbar1", "Toolbar", "", S::Application},
        {"Statusbar1", "Status bar", "", S::Application},
        {"CommandsList1", "Commands List", "", S::Application},
        {"ConsoleOutput1", "Console Output", "", S::Application},
        {"BookmarksBar1", "Bookmarks Bar", "", S::Application},
        // Command
        {"Add1", "Add...", "Ctrl+Alt+I", S::SimpleOnly},
        {"Insert1", "Insert...", "Ctrl+I", S::SimpleOnly},
        {"Edit2", "Edit...", "Ctrl+E", S::SimpleOnly},
        {"Remove1", "Remove", "Ctrl+Q", S::SimpleOnly},
        {"MoveUp1", "Move Up", "Ctrl+Up", S::SimpleOnly},
        {"MoveDown1", "Move Down", "Ctrl+Down", S::SimpleOnly},
        {"MoveonTop1", "Move on Top", "", S::SimpleOnly},
        {"MovetoBottom1", "Move to Bottom", "", S::SimpleOnly},
        {"InformationonCommand1", "Information on Command...", "F2", S::SimpleOnly},
        // Batch
        {"Execute1", "Execute", "F9", S::Document},
        {"ExecuteinExternalWindow1", "Execute in External Window...", "Ctrl+F9", S::Document},
        {"Parameters1", "Parameters...", "", S::Document},
        {"RunCommandPrompt1", "Run Command Prompt...", "Ctrl+Shift+F9", S::Application},
        // Tools
        {"EnvironmentVariables1", "Environment Variables...", "Ctrl+Alt+V", S::Application},
        {"ConverttoWindows1", "Convert to Windows", "", S::ProfessionalOnly},
        {"ConverttoDOS1", "Convert to DOS", "", S::ProfessionalOnly},
        {"CompileEXEFile1", "Compile EXE File...", "F6", S::Document},
        {"BackupScriptWizard1", "Backup Script Wizard...", "", S::Application},
        {"CommonOptions1", "Common Options...", "", S::Application},
        {"EditorOptions1", "Editor Options...", "", S::Application},
        {"SelectLanguage1", "Select Language...", "", S::Application},
        // Help
        {"HelpforQuivex1", "Help for Quivex", "F1", S::Application},
        {"ExamplesofBatchFiles1", "Examples of Batch Files...", "", S::Application},
        {"SendBugReport1", "Send Bug Report...", "", S::Application},
        {"CheckforUpdates1", "Check for Updates...", "", S::Application},
        {"QuivexontheWeb1", "Quivex on the Web", "", S::Application},
        {"QuivexDevelopmentTeamsBlog1", "Quivex Development Team's Blog", "", S::Application},
        {"AboutQuivex1", "About Quivex...", "", S::Application},
        // The tab menu's own command
        {"UndoCloseTab1", "Undo Close Tab", "", S::Application},
    };
    return specs;
}

TQVXActionRegistry::TQVXActionRegistry(QObject *owner, StateFn state, RefuseFn refuse)
    : m_owner(owner), m_state(std::move(state)), m_refuse(std::move(refuse)) {}

void TQVXActionRegistry::CreateAll(const std::vector<TQVXActionSpec> &specs) {
    for (const TQVXActionSpec &spec : specs) {
        const QString id = QString::fromLatin1(spec.Id);
        auto *action = new QAction(QString::fromUtf8(spec.Text), m_owner);
        action->setObjectName(id);
        if (*spec.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(spec.Shortcut)));
        action->setEnabled(false);
        QObject::connect(action, &QAction::triggered, m_owner, [this, id] { Run(id); });
        m_actions.insert(id, action);
        m_scopes.insert(id, spec.Scope);
    }
}

QAction *TQVXActionRegistry::Get(const QString &id) const { return m_actions.value(id); }

void TQVXActionRegistry::SetHandler(const QString &id, std::function<void()> handler) {
    m_handlers.insert(id, std::move(handler));
}

void TQVXActionRegistry::UpdateEnabled() {
    const State state = m_state();
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        const bool built = m_handlers.contains(it.key());
        const bool needsDocument = m_scopes.value(it.key()) != TQVXActionScope::Application;
        it.value()->setEnabled(built && (!needsDocument || state.HasDocument));
    }
}

void TQVXActionRegistry::Run(const QString &id) {
    const auto handler = m_handlers.value(id);
    if (!handler) return;
    const TQVXActionScope scope = m_scopes.value(id);
    const State state = m_state();
    if (scope != TQVXActionScope::Application && !state.HasDocument) return;
    const bool refused = (scope == TQVXActionScope::SimpleOnly && !state.SimpleMode) ||
                         ((scope == TQVXActionScope::ProfessionalOnly || scope == TQVXActionScope::ProfessionalQuiet) &&
                          state.SimpleMode);
    if (refused) {
        if (scope != TQVXActionScope::ProfessionalQuiet) m_refuse(scope);
        return;
    }
    handler();
}
