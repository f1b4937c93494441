#pragma once
// One registry of the main window's commands: each has a stable id (its
// object name for the language files), text, shortcut, the view it works in
// and a handler; menus, tool bars and context menus are built from the ids.

#include <QHash>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QObject;

// Where a command works; the other view refuses it as the menu table says.
enum class TQVXActionScope {
    Application,      // always available
    Document,         // needs an open document, works in both views
    SimpleOnly,       // in Professional Mode: "Please, switch to simple mode."
    ProfessionalOnly, // in Simple Mode: "Please, switch to professional mode."
    ProfessionalQuiet // in Simple Mode nothing happens
};

struct TQVXActionSpec {
    const char *Id;
    const char *Text;
    const char *Shortcut;
    TQVXActionScope Scope;
};

// Every command of the main menu, the tool bars and the context menus.
const std::vector<TQVXActionSpec> &MainWindowActions();

class TQVXActionRegistry {
  public:
    // Tells the registry the state it routes commands by.
    struct State {
        bool HasDocument = false;
        bool SimpleMode = false;
    };
    using StateFn = std::function<State()>;
    using RefuseFn = std::function<void(TQVXActionScope)>;

    TQVXActionRegistry(QObject *owner, StateFn state, RefuseFn refuse);

    // Creates every action of the table, disabled until a handler is set.
    void CreateAll(const std::vector<TQVXActionSpec> &specs);
    QAction *Get(const QString &id) const;
    // A command whose feature exists; commands without a handler stay disabled.
    void SetHandler(const QString &id, std::function<void()> handler);
    bool IsBuilt(const QString &id) const { return m_handlers.contains(id); }
    // Enables the built commands that the current state allows.
    void UpdateEnabled();

  private:
    void Run(const QString &id);

    QObject *m_owner;
    StateFn m_state;
    RefuseFn m_refuse;
    QHash<QString, QAction *> m_actions;
    QHash<QString, TQVXActionScope> m_scopes;
    QHash<QString, std::function<void()>> m_handlers;
};
