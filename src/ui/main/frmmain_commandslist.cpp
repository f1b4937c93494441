// TfrmMain: the commands list of Professional Mode, which puts a catalogue
// command into the editor as a small template, by button, key, double click or drag.

#include "ui/main/frmmain.h"

#include "platform/scriptencoding.h"
#include "prompts/prompts.h"
#include "settings/commonoptions.h"
#include "settings/helppages.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// Lets only items of the commands list be dropped on the editor, at the line under the drop point.
class TQVXCommandDropTarget : public QObject {
  public:
    // The filter is parented to the editor, so it is destroyed with the editor. m_drop receives
    // the zero-based editor line under the drop point.
    TQVXCommandDropTarget(QsciScintilla *editor, QListWidget *source, std::function<void(int)> drop)
        : QObject(editor), m_editor(editor), m_source(source), m_drop(std::move(drop)) {
        // Drag and drop events of a scroll area arrive at its viewport, not at the editor widget,
        // so the filter is installed there.
        editor->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Only drags that start in the commands list are accepted. Returning true in both
            // branches keeps the editor's own drag handling out, so text dragged from anywhere
            // else cannot be dropped into it.
            if (drag->source() == m_source)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // Drops from any other source are swallowed without inserting anything.
            if (drop->source() != m_source) return true;
            drop->acceptProposedAction();
            const QPoint at = drop->position().toPoint();
            // SCI_POSITIONFROMPOINT gives the document position nearest the drop point, and
            // SCI_LINEFROMPOSITION turns that into a line number. The template then goes at that
            // line itself, not below it as with the button.
            const long position =
                m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                                        static_cast<long>(at.y()));
            m_drop(static_cast<int>(m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                            static_cast<unsigned long>(position))));
            return true;
        }
        default:
            // All other events pass through to the editor unchanged.
            return false;
        }
    }

  private:
    QsciScintilla *m_editor;
    QListWidget *m_source;
    std::function<void(int)> m_drop;
};

} // namespace

void TfrmMain::ConnectCommandsList(QPushButton *insert) {
    // The button, a double click and Enter (handled in eventFilter) all insert below the caret
    // line, while a drag inserts at the drop line.
    connect(insert, &QPushButton::clicked, this, [this] { InsertTemplateBelowCaret(); });
    connect(lbCommands, &QListWidget::itemDoubleClicked, this, [this] { InsertTemplateBelowCaret(); });
    // The description changes only when the row maps to a catalogue command. For any other row the
    // label keeps its previous text.
    connect(lbCommands, &QListWidget::currentRowChanged, this, [this](int row) {
        if (const TQVXCommand *c = m_catalogue.Commands().Get(row))
            lblDescription->setText(ScriptToUnicode(c->Description));
    });
    lbCommands->installEventFilter(this);
    lbCommands->setDragEnabled(true);
    lbCommands->setDragDropMode(QAbstractItemView::DragOnly);
    // The drop target is owned by edtCode, so the pointer returned by new is not kept.
    new TQVXCommandDropTarget(edtCode, lbCommands, [this](int line) { InsertTemplate(line); });
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event) {
    // F1 on a highlighted menu item opens the page of its command, or the start page for one without.
    if (auto *menu = qobject_cast<QMenu *>(watched); menu && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_Help) {
            const QAction *item = menu->activeAction();
            const QString topic = item ? m_actions.Topic(item->objectName()) : QString();
            // Closes open popups until none is left. The loop stops early if closing a popup
            // leaves the same one active, so it cannot loop forever.
            while (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
                if (popup == QApplication::activePopupWidget()) break;
            }
            m_prompts.ShowHelp(topic.isEmpty() ? QLatin1String(HelpIndexTopic) : topic);
            return true;
        }
    }
    // Key presses in the console input are consumed only when ConsoleInputKey reports that it
    // handled them.
    if (watched == edtConsoleInput && event->type() == QEvent::KeyPress &&
        ConsoleInputKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == lbCommands && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            InsertTemplateBelowCaret();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::InsertTemplateBelowCaret() {
    int line = 0, index = 0;
    edtCode->getCursorPosition(&line, &index);
    InsertTemplate(line + 1);
}

void TfrmMain::InsertTemplate(int line) {
    TQVXOpenedFile *d = ActiveDocument();
    const TQVXCommand *command = m_catalogue.Commands().Get(lbCommands->currentRow());
    // Nothing happens without an active document in Professional Mode, or without a current
    // catalogue command whose list item is actually selected.
    if (!d || d->SimpleMode || !command || !lbCommands->currentItem()->isSelected()) return;
    // The catalogue description is included in the template according to the
    // optAddCommandDescription option.
    m_workspace->InsertLines(line, CommandTemplate(*command, m_options.Values().optAddCommandDescription));
    // Actions and the status bar are refreshed because the insertion changes the document.
    UpdateActions();
    UpdateStatusBar();
}
