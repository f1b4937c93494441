#pragma once
// One registry of the main window's commands. Each command is one row: its
// stable id (its object name for the language files), text, shortcut, icon,
// tool-button hint, the view it works in, whether it stays enabled while a
// script runs, and its handlers; menus, tool bars and context menus are built
// from the ids, and enabling and refusing follow from the rows alone.

#include <QHash>
#include <QString>
#include <QStyle>
#include <QToolButton>

#include <functional>
#include <vector>

class QAction;
class QActionEvent;
class QObject;
class QToolBar;

// A tool bar's button for a command, named "tb" + the command's id. It keeps
// its own caption and hint, which the language files address apart from the
// menu item's; a plain tool button would take the action's back on every
// change of the command (enabling it, translating its menu item).
class TQVXCommandButton : public QToolButton {
  public:
    // In a tool bar it follows the bar's icon size and button style.
    TQVXCommandButton(QAction *action, const QString &name, const QString &hint, QWidget *parent);

  protected:
    void actionEvent(QActionEvent *event) override;
};

// Where a command works; the other view refuses it as the menu table says.
enum class TQVXActionScope {
    Application,      // always available
    Document,         // needs an open document, works in both views
    SimpleOnly,       // in Professional Mode: "Please, switch to simple mode."
    ProfessionalOnly, // in Simple Mode: "Please, switch to professional mode."
    ProfessionalQuiet // in Simple Mode nothing happens
};

// What commands are routed by.
struct TQVXActionState {
    bool HasDocument = false;
    bool SimpleMode = false;
    bool ScriptRuns = false; // the execution lock
};

struct TQVXActionRow {
    QString Id;
    QString Text;
    // Its keys; several are separated by "; " ("Ctrl+H; Ctrl+Shift+Space").
    QString Shortcut;
    TQVXActionScope Scope = TQVXActionScope::Application;
    const char *Icon = nullptr; // a theme icon, else Fallback from the style
    QStyle::StandardPixmap Fallback = QStyle::SP_CustomBase;
    QString ToolTip; // the hint of its tool button (the menu item keeps its own)
    // The menu item's hint; empty leaves the one Qt derives from the text.
    QString Hint;
    bool Checkable = false;
    bool WhileRunning = true; // false: disabled while a script runs
    // The handler for both views, or for the one view of its scope.
    std::function<void()> Run;
    // Where the views differ, one handler per view instead of Run; a view
    // without its handler does nothing.
    std::function<void()> RunSimple;
    std::function<void()> RunProfessional;
    // Beyond scope and lock, where the command needs more (a step to undo).
    std::function<bool()> Enabled;
    // The help page of the command ("CommonOptions"): F1 on its highlighted menu item opens it.
    QString Topic;

    // A command without any handler is not built yet and stays disabled.
    bool IsBuilt() const { return Run || RunSimple || RunProfessional; }
};

// What a command does in a state.
enum class TQVXActionOutcome {
    Disabled,
    RefusedSimpleOnly,       // "Please, switch to simple mode."
    RefusedProfessionalOnly, // "Please, switch to professional mode."
    Ignored,                 // enabled, but nothing happens in this view
    Runs                     // ActionHandler says which handler
};

TQVXActionOutcome ActionOutcome(const TQVXActionRow &row, const TQVXActionState &state);
// The handler that runs in the state; null unless the outcome is Runs.
const std::function<void()> *ActionHandler(const TQVXActionRow &row, const TQVXActionState &state);

class TQVXActionRegistry {
  public:
    using StateFn = std::function<TQVXActionState()>;
    using RefuseFn = std::function<void(TQVXActionOutcome)>;

    TQVXActionRegistry(QObject *owner, StateFn state, RefuseFn refuse);

    // Creates one action per row with its text, shortcut, icon and check box.
    void CreateAll(std::vector<TQVXActionRow> rows, const QStyle *style);
    QAction *Get(const QString &id) const;
    bool IsBuilt(const QString &id) const;
    QString ToolTip(const QString &id) const;
    // The command's help topic; empty for an unknown id or a command without a page of its own.
    QString Topic(const QString &id) const;
    // Every command's action, in the order of the rows.
    const std::vector<QAction *> &Actions() const { return m_actions; }
    // Adds the command's button to a tool bar with the row's hint, named "tb" + id
    // unless a name is given; null for an unknown id.
    QToolButton *AddToToolBar(QToolBar *bar, const QString &id, const QString &name = QString()) const;
    // The command's button outside a tool bar, named name; null for an unknown id.
    QToolButton *Button(QWidget *parent, const QString &id, const QString &name) const;
    // Enables the commands the current state allows.
    void UpdateEnabled();

  private:
    void Run(int row);

    QObject *m_owner;
    StateFn m_state;
    RefuseFn m_refuse;
    std::vector<TQVXActionRow> m_rows;
    std::vector<QAction *> m_actions; // in the order of m_rows
    QHash<QString, int> m_index;
};
