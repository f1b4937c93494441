/*
 * Walks a window's widgets and menus and turns each translatable text into a slot holding a dotted
 * key, a getter and a setter. It then either applies the language file to those slots or lists
 * them. Only named widgets add a level to a key, and unnamed containers are passed through.
 * TranslateWindow stores each replaced text in a dynamic property so it can be restored later.
 * TQVXLocalizer holds the loaded file and the registered windows; SwitchTo reloads the file,
 * retranslates every window and then rereads the message table.
 */
#include "ui/common/localizer.h"

#include "settings/messages.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {

// Property set by MarkDynamicText; VisitControl skips any widget on which it is true.
constexpr const char *DynamicTextProperty = "quivexDynamicText";
// Prefix of the per-key dynamic property that keeps a text's built-in form. The key is appended to
// it, so the window title is kept under quivexBuiltInText:Caption.
constexpr const char *BuiltInTextProperty = "quivexBuiltInText:";

// One translatable text: where it is read from and how it is set.
struct TextSlot {
    // Object that carries the built-in text property: the action for a menu item, the widget for a
    // control.
    QObject *Owner;
    QString Key;
    std::function<QString()> Get;
    std::function<void(const QString &)> Set;
};

using Visit = std::function<void(const TextSlot &)>;

// Empty names and names starting with qt_ count as unnamed, so they add no level to a path.
bool IsNamed(const QObject *object) {
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Items are joined with a backslash and a caret, so Red and Green become Red\^Green. The setter
// splits the file's text with TQVXLanguageFile::SplitItems.
QString JoinItems(const QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(QLatin1String("\\^"));
}

// Each item adds its name and a dot to the path. In a menu bar named MainMenu, the item mnuOpen
// under mnuFile gets keys such as MainMenu.mnuFile.mnuOpen.Caption.
void VisitMenu(const QList<QAction *> &actions, const QString &path, const Visit &visit) {
    for (QAction *action : actions) {
        if (action->isSeparator()) continue;
        QString name = action->objectName();
        // An item that opens a sub-menu may carry its name on the menu rather than on the action.
        if (name.isEmpty() && action->menu()) name = action->menu()->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        const QString itemPath = path + name + QLatin1Char('.');
        visit({action, itemPath + QLatin1String("Caption"), [action] { return action->text(); },
               [action](const QString &t) { action->setText(t); }});
        visit({action, itemPath + QLatin1String("Hint"), [action] { return action->toolTip(); },
               [action](const QString &t) { action->setToolTip(t); }});
        if (QMenu *sub = action->menu()) VisitMenu(sub->actions(), itemPath, visit);
    }
}

void VisitCaptionAndHint(QWidget *w, const QString &path, const std::function<QString()> &get,
                         const std::function<void(const QString &)> &set, const Visit &visit) {
    visit({w, path + QLatin1String("Caption"), get, set});
    visit({w, path + QLatin1String("Hint"), [w] { return w->toolTip(); }, [w](const QString &t) { w->setToolTip(t); }});
}

// The order of the branches matters. Check boxes, radio buttons and tool buttons are also
// QAbstractButton, so they must be caught before the plain button branch, which gives a caption
// and no hint.
void VisitControl(QWidget *w, const QString &path, const Visit &visit) {
    if (w->property(DynamicTextProperty).toBool()) return;
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *check = static_cast<QAbstractButton *>(w);
        VisitCaptionAndHint(
            w, path, [check] { return check->text(); }, [check](const QString &t) { check->setText(t); }, visit);
    } else if (auto *tool = qobject_cast<QToolButton *>(w)) {
        VisitCaptionAndHint(
            w, path, [tool] { return tool->text(); }, [tool](const QString &t) { tool->setText(t); }, visit);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        visit({w, path + QLatin1String("Caption"), [button] { return button->text(); },
               [button](const QString &t) { button->setText(t); }});
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        visit({w, path + QLatin1String("Caption"), [group] { return group->title(); },
               [group](const QString &t) { group->setTitle(t); }});
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        VisitCaptionAndHint(
            w, path, [label] { return label->text(); }, [label](const QString &t) { label->setText(t); }, visit);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        visit({w, path + QLatin1String("Items.Strings"), [combo] { return JoinItems(combo); },
               [combo](const QString &t) {
                   // The current item is kept by position and clamped to the new count. With index
                   // 2 selected and two new items, it becomes 1. With no items the clamp gives -1,
                   // which clears the selection.
                   const int current = combo->currentIndex();
                   combo->clear();
                   combo->addItems(TQVXLanguageFile::SplitItems(t));
                   combo->setCurrentIndex(std::min(current, combo->count() - 1));
               }});
    } else if (auto *tree = qobject_cast<QTreeWidget *>(w); tree && !tree->isHeaderHidden()) {
        // A list with a header: each column's caption.
        for (int i = 0; i < tree->columnCount(); ++i)
            visit({w, path + QStringLiteral("Columns.%1.Caption").arg(i),
                   [tree, i] { return tree->headerItem()->text(i); },
                   [tree, i](const QString &t) { tree->headerItem()->setText(i, t); }});
    } else if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
        // A page of a tab widget is a tab sheet: its caption is the tab's text.
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) {
            // indexOf is looked up on every call, so the slot still finds the page's tab after
            // tabs move.
            visit({w, path + QLatin1String("Caption"), [tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                   [tabs, w](const QString &t) { tabs->setTabText(tabs->indexOf(w), t); }});
        }
    }
}

// A menu whose own action sits in another menu or in a menu bar is reached through that parent's
// items. Walk therefore skips it, so its items are not visited twice.
bool IsSubMenu(const QMenu *menu) {
    const auto owners = menu->menuAction()->associatedObjects();
    return std::any_of(owners.begin(), owners.end(), [](const QObject *o) {
        return qobject_cast<const QMenu *>(o) || qobject_cast<const QMenuBar *>(o);
    });
}

// Controls are leaves: their inner widgets (a tab bar's scroll buttons, a spin
// box's edit) belong to the toolkit and are not addressed by language files.
bool IsLeafControl(const QWidget *w) {
    // QScrollArea is left out so that the widgets placed inside it are still walked, while list,
    // tree and text views are treated as leaves.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) ||
           (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const QScrollArea *>(w)) ||
           qobject_cast<const QLabel *>(w);
}

// Recurses depth first in children() order, which is also the order in which TranslatableTexts
// lists the keys.
void Walk(QWidget *parent, const QString &path, const Visit &visit) {
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w) continue;
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            // A pop-up menu of the window; its sub-menus are reached through their items.
            if (IsNamed(menu) && !IsSubMenu(menu))
                VisitMenu(menu->actions(), path + menu->objectName() + QLatin1Char('.'), visit);
            continue;
        }
        // Top-level children such as dialogs have their own class-named section and are not part
        // of this window's keys.
        if (w->isWindow()) continue; // another window translates itself
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            if (IsNamed(bar)) VisitMenu(bar->actions(), path + bar->objectName() + QLatin1Char('.'), visit);
            continue;
        }
        // An unnamed container adds nothing to the path, so its named children keep the parent's
        // prefix. A named widget is both visited and, unless it is a leaf, recursed into.
        QString childPath = path;
        if (IsNamed(w)) {
            childPath += w->objectName() + QLatin1Char('.');
            VisitControl(w, childPath, visit);
        }
        if (!IsLeafControl(w)) Walk(w, childPath, visit);
    }
}

// The window title is the only key with no prefix: plain Caption.
void WalkWindow(QWidget *window, const Visit &visit) {
    visit({window, QStringLiteral("Caption"), [window] { return window->windowTitle(); },
           [window](const QString &t) { window->setWindowTitle(t); }});
    Walk(window, QString(), visit);
}

} // namespace

void MarkDynamicText(QWidget *control) { control->setProperty(DynamicTextProperty, true); }

void TranslateWindow(QWidget *window, const TQVXLanguageFile &file) {
    if (!window) return;
    // The section is the class name from the meta-object, so every window of one class reads the
    // same section.
    const QString section = QString::fromLatin1(window->metaObject()->className());
    try {
        WalkWindow(window, [&](const TextSlot &slot) {
            // A text a file replaced keeps its built-in form, so that a file without
            // its key (or no file) brings that back instead of the last language's.
            const QByteArray builtInName = BuiltInTextProperty + slot.Key.toUtf8();
            // The built-in form is stored only the first time a file replaces a text. Switching
            // from German to French therefore keeps the original Options, not the German text. A
            // later file without the key, or no file, restores Options and removes the property.
            const QVariant builtIn = slot.Owner->property(builtInName.constData());
            if (file.IsLoaded() && file.Contains(section, slot.Key)) {
                if (!builtIn.isValid()) slot.Owner->setProperty(builtInName.constData(), slot.Get());
                slot.Set(file.Value(section, slot.Key));
            } else if (builtIn.isValid()) {
                slot.Set(builtIn.toString());
                slot.Owner->setProperty(builtInName.constData(), QVariant());
            }
        });
    } catch (const std::exception &) {
        // A failure ends this window's translation; the texts set so far stay.
    }
}

// Captions are listed even when empty, but empty hints are dropped.
QList<QPair<QString, QString>> TranslatableTexts(QWidget *window) {
    QList<QPair<QString, QString>> texts;
    if (!window) return texts;
    WalkWindow(window, [&](const TextSlot &slot) {
        const QString text = slot.Get();
        // Hints are only listed where the window has one, as captions always are.
        if (slot.Key.endsWith(QLatin1String(".Hint")) && text.isEmpty()) return;
        texts.append({slot.Key, text});
    });
    return texts;
}

TQVXLocalizer::TQVXLocalizer(QObject *parent) : QObject(parent) {}

bool TQVXLocalizer::Load(const QString &path) { return m_file.LoadFromFile(path); }

void TQVXLocalizer::SwitchTo(const QString &path) {
    // A failed load and an empty path both clear the file, so every window falls back to its
    // built-in texts.
    if (path.isEmpty() || !Load(path)) m_file.Clear();
    TranslateWindows();
    LoadMessages();
}

void TQVXLocalizer::RegisterWindow(QWidget *window) {
    if (window && !m_windows.contains(window)) m_windows.append(window);
}

void TQVXLocalizer::TranslateWindows() {
    // Destroyed windows are dropped first. The loop then walks a copy, so a window registered from
    // a WindowTranslated handler cannot change the list during the loop, and one destroyed
    // meanwhile is skipped by the null check.
    m_windows.removeAll(nullptr);
    const QList<QPointer<QWidget>> windows = m_windows;
    for (const QPointer<QWidget> &window : windows) {
        if (!window) continue;
        TranslateWindow(window, m_file);
        emit WindowTranslated(window);
    }
}

// Answers only the QShortcut context, matching the exact English key name. For anything else it
// returns an empty string, which Qt treats as untranslated.
QString TQVXKeyNameTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
    static const std::pair<const char *, TQVXMsg> names[] = {{"Ctrl", TQVXMsg::Msg_KeyCtrl},
                                                             {"Shift", TQVXMsg::Msg_KeyShift},
                                                             {"Alt", TQVXMsg::Msg_KeyAlt},
                                                             {"Meta", TQVXMsg::Msg_KeyMeta},
                                                             {"Del", TQVXMsg::Msg_KeyDel},
                                                             {"Ins", TQVXMsg::Msg_KeyIns},
                                                             {"Home", TQVXMsg::Msg_KeyHome},
                                                             {"End", TQVXMsg::Msg_KeyEnd},
                                                             {"PgUp", TQVXMsg::Msg_KeyPgUp},
                                                             {"PgDown", TQVXMsg::Msg_KeyPgDown},
                                                             {"Esc", TQVXMsg::Msg_KeyEsc},
                                                             {"Space", TQVXMsg::Msg_KeySpace},
                                                             {"Backspace", TQVXMsg::Msg_KeyBackspace},
                                                             {"Return", TQVXMsg::Msg_KeyReturn},
                                                             {"Enter", TQVXMsg::Msg_KeyEnter},
                                                             {"Tab", TQVXMsg::Msg_KeyTab},
                                                             {"Left", TQVXMsg::Msg_KeyLeft},
                                                             {"Right", TQVXMsg::Msg_KeyRight},
                                                             {"Up", TQVXMsg::Msg_KeyUp},
                                                             {"Down", TQVXMsg::Msg_KeyDown}};
    if (!context || !sourceText || qstrcmp(context, "QShortcut") != 0) return {};
    for (const auto &[name, message] : names)
        if (qstrcmp(sourceText, name) == 0) return Msg(message);
    return {};
}

void TQVXLocalizer::LoadMessages() {
    // Reset first, so that a key the new file lacks gets its built-in message instead of the
    // previous language's.
    Messages().Reset();
    Messages().Load(m_file);
    // Installing it again tells every window that the key names changed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // Installing a translator makes Qt send a language-change event, so removing and
        // reinstalling makes shortcut texts be rebuilt with the new key names.
        app->removeTranslator(&m_keyNames);
        app->installTranslator(&m_keyNames);
    }
    emit MessagesLoaded();
}
