/*
 * Turns a table of command rows into QActions and decides, from a row and the current state,
 * whether a command is disabled, refused, ignored or run. CreateAll must come first: it makes one
 * action per row, indexes it by id, and connects it to Run with the row's index. UpdateEnabled and
 * Run both fetch the present state from the state callback and pass it with the row to
 * ActionOutcome. Run then either reports a refusal through the refuse callback or calls the chosen
 * handler through RunGuarded.
 */
#include "ui/main/actionregistry.h"

#include "ui/common/errorhook.h"

#include <QAction>
#include <QActionEvent>
#include <QIcon>
#include <QKeySequence>
#include <QToolBar>
#include <QWidget>

namespace {

// When Run is set it serves both views; otherwise the given view's own handler is used, or null
// when that view has none.
const std::function<void()> *ViewHandler(const TQVXActionRow &row, bool simple) {
    if (row.Run) return &row.Run;
    const std::function<void()> &own = simple ? row.RunSimple : row.RunProfessional;
    return own ? &own : nullptr;
}

} // namespace

TQVXActionOutcome ActionOutcome(const TQVXActionRow &row, const TQVXActionState &state) {
    using S = TQVXActionScope;
    using O = TQVXActionOutcome;
    // The order matters: a missing handler, a missing document, the script lock and the row's own
    // Enabled test each disable the command before any view rule is checked. Example: a SimpleOnly
    // row in Professional Mode is Disabled, not refused, while a script runs with WhileRunning
    // false.
    if (!row.IsBuilt()) return O::Disabled;
    if (row.Scope != S::Application && !state.HasDocument) return O::Disabled;
    if (state.ScriptRuns && !row.WhileRunning) return O::Disabled;
    if (row.Enabled && !row.Enabled()) return O::Disabled;
    // Without a document, simple is false. Only Application rows get this far then, and the
    // SimpleOnly check below also requires a document.
    const bool simple = state.HasDocument && state.SimpleMode;
    if (simple && row.Scope == S::ProfessionalOnly) return O::RefusedProfessionalOnly;
    if (simple && row.Scope == S::ProfessionalQuiet) return O::Ignored;
    if (!simple && state.HasDocument && row.Scope == S::SimpleOnly) return O::RefusedSimpleOnly;
    // Example: a row with only RunSimple is Ignored in Professional Mode. It stays enabled but
    // does nothing.
    return ViewHandler(row, simple) ? O::Runs : O::Ignored;
}

const std::function<void()> *ActionHandler(const TQVXActionRow &row, const TQVXActionState &state) {
    // Only the Runs outcome yields a handler, which is then picked by the same view rule
    // ActionOutcome used.
    if (ActionOutcome(row, state) != TQVXActionOutcome::Runs) return nullptr;
    return ViewHandler(row, state.HasDocument && state.SimpleMode);
}

TQVXActionRegistry::TQVXActionRegistry(QObject *owner, StateFn state, RefuseFn refuse)
    : m_owner(owner), m_state(std::move(state)), m_refuse(std::move(refuse)) {}

void TQVXActionRegistry::CreateAll(std::vector<TQVXActionRow> rows, const QStyle *style) {
    m_rows = std::move(rows);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const TQVXActionRow &row = m_rows[static_cast<std::size_t>(i)];
        const QString &id = row.Id;
        auto *action = new QAction(row.Text, m_owner);
        action->setObjectName(id);
        // listFromString splits the "; "-separated list into several key sequences.
        if (!row.Shortcut.isEmpty()) action->setShortcuts(QKeySequence::listFromString(row.Shortcut));
        if (!row.Hint.isEmpty()) action->setToolTip(row.Hint);
        // Theme icons where the desktop has them, the style's own otherwise.
        if (row.Icon || row.Fallback != QStyle::SP_CustomBase) {
            QIcon icon = row.Icon ? QIcon::fromTheme(QString::fromLatin1(row.Icon)) : QIcon();
            if (icon.isNull() && row.Fallback != QStyle::SP_CustomBase && style)
                icon = style->standardIcon(row.Fallback);
            action->setIcon(icon);
        }
        action->setCheckable(row.Checkable);
        // Every action starts disabled until UpdateEnabled applies the current state.
        action->setEnabled(false);
        // Only the row index is captured; Run looks the row up and reads the state at the moment
        // of the trigger.
        QObject::connect(action, &QAction::triggered, m_owner, [this, i] { Run(i); });
        // Its keys work wherever the window has the focus, also while its menus and bars are hidden.
        if (auto *window = qobject_cast<QWidget *>(m_owner)) window->addAction(action);
        m_actions.push_back(action);
        // QHash::insert replaces an existing key, so with a duplicate id the lookups find the last
        // row.
        m_index.insert(id, i);
    }
}

QAction *TQVXActionRegistry::Get(const QString &id) const {
    // -1 marks an unknown id; Get, ToolTip, Topic and IsBuilt give a null, empty or false result
    // for it.
    const int i = m_index.value(id, -1);
    return i < 0 ? nullptr : m_actions[static_cast<std::size_t>(i)];
}

QString TQVXActionRegistry::ToolTip(const QString &id) const {
    const int i = m_index.value(id, -1);
    return i < 0 ? QString() : m_rows[static_cast<std::size_t>(i)].ToolTip;
}

QString TQVXActionRegistry::Topic(const QString &id) const {
    const int i = m_index.value(id, -1);
    return i < 0 ? QString() : m_rows[static_cast<std::size_t>(i)].Topic;
}

bool TQVXActionRegistry::IsBuilt(const QString &id) const {
    const int i = m_index.value(id, -1);
    return i >= 0 && m_rows[static_cast<std::size_t>(i)].IsBuilt();
}

TQVXCommandButton::TQVXCommandButton(QAction *action, const QString &name, const QString &hint, QWidget *parent)
    : QToolButton(parent) {
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setDefaultAction(action);
    // An empty hint falls back to the action's own tool tip.
    setToolTip(hint.isEmpty() ? action->toolTip() : hint);
    auto *bar = qobject_cast<QToolBar *>(parent);
    // Outside a tool bar the button keeps Qt's default icon size and style.
    if (!bar) return;
    // The bar's own buttons follow its style and icon size; this one does so by hand.
    setIconSize(bar->iconSize());
    setToolButtonStyle(bar->toolButtonStyle());
    connect(bar, &QToolBar::iconSizeChanged, this, &QToolButton::setIconSize);
    connect(bar, &QToolBar::toolButtonStyleChanged, this, &QToolButton::setToolButtonStyle);
}

void TQVXCommandButton::actionEvent(QActionEvent *event) {
    // Saved before the base class handles the event, because on ActionChanged it copies the
    // action's text and tool tip onto the button; both are put back afterwards.
    const QString caption = text();
    const QString hint = toolTip();
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged) {
        setText(caption);
        setToolTip(hint);
    }
}

QToolButton *TQVXActionRegistry::AddToToolBar(QToolBar *bar, const QString &id, const QString &name) const {
    // With no name given, an id "X" gives a button named "tbX"; an unknown id adds nothing to the
    // bar.
    QToolButton *button = Button(bar, id, name.isEmpty() ? QStringLiteral("tb") + id : name);
    if (button) bar->addWidget(button);
    return button;
}

QToolButton *TQVXActionRegistry::Button(QWidget *parent, const QString &id, const QString &name) const {
    QAction *action = Get(id);
    return action ? new TQVXCommandButton(action, name, ToolTip(id), parent) : nullptr;
}

void TQVXActionRegistry::UpdateEnabled() {
    // The state is read once, so every row is judged against the same state.
    const TQVXActionState state = m_state();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_actions[i]->setEnabled(ActionOutcome(m_rows[i], state) != TQVXActionOutcome::Disabled);
}

void TQVXActionRegistry::Run(int i) {
    const TQVXActionRow &row = m_rows[static_cast<std::size_t>(i)];
    // The state is read again at the trigger, since it may have changed after the last
    // UpdateEnabled.
    const TQVXActionState state = m_state();
    const TQVXActionOutcome outcome = ActionOutcome(row, state);
    // Refusals go to the refuse callback; Disabled and Ignored do nothing, and a handler exists
    // only for Runs.
    if (outcome == TQVXActionOutcome::RefusedSimpleOnly || outcome == TQVXActionOutcome::RefusedProfessionalOnly)
        m_refuse(outcome);
    else if (const auto *handler = ActionHandler(row, state))
        RunGuarded(*handler);
}
