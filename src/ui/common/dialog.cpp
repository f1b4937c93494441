/*
 * Implements the base dialog: the help topic reaches the prompts object from the Help button and
 * from F1 or the Help key, and OK runs Validate, then Apply, before the dialog closes. ButtonRow
 * gives its buttons the object names translation looks them up by, SetContent stacks a content
 * widget above that row, and showEvent fits the window to the screen whenever the program shows
 * it.
 */
#include "ui/common/dialog.h"

#include "ui/common/dialogparts.h"
#include "ui/common/placement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TQVXDialog::TQVXDialog(TQVXPrompts &prompts, QString helpTopic, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_helpTopic(std::move(helpTopic)) {}

void TQVXDialog::ShowHelp() {
    if (!m_helpTopic.isEmpty()) m_prompts.ShowHelp(m_helpTopic);
}

// A message is always shown and blocks closing, while KeepOpen blocks closing even with no
// message, for a check that has already asked the user. Apply runs only when both are clear, and
// before QDialog::accept, so the values are taken over before the dialog reports itself accepted.
void TQVXDialog::accept() {
    const TQVXValidation problem = Validate();
    if (!problem.Message.isEmpty()) m_prompts.Message(problem.Kind, problem.Message, TQVXPromptButtons::OK);
    if (!problem.Message.isEmpty() || problem.KeepOpen) return;
    Apply();
    QDialog::accept();
}

void TQVXDialog::SetContent(QWidget *content) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(content);
    layout->addLayout(ButtonRow(OK | Cancel | Help));
}

QHBoxLayout *TQVXDialog::ButtonRow(Buttons buttons, std::initializer_list<QWidget *> leading) {
    auto *row = new QHBoxLayout;
    for (QWidget *w : leading)
        row->addWidget(w);
    row->addStretch(1);
    // The language files address the buttons by these names.
    if (buttons.testFlag(OK)) {
        auto *ok = Named<QPushButton>("btnOK", QStringLiteral("OK"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &TQVXDialog::accept);
        row->addWidget(ok);
    }
    if (buttons.testFlag(Cancel)) {
        auto *cancel = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
        connect(cancel, &QPushButton::clicked, this, &TQVXDialog::reject);
        row->addWidget(cancel);
    }
    if (buttons.testFlag(Help)) {
        auto *help = Named<QPushButton>("btnHelp", QStringLiteral("Help"), this);
        connect(help, &QPushButton::clicked, this, &TQVXDialog::ShowHelp);
        row->addWidget(help);
    }
    return row;
}

void TQVXDialog::keyPressEvent(QKeyEvent *event) {
    if (!m_helpTopic.isEmpty() && (event->key() == Qt::Key_F1 || event->key() == Qt::Key_Help)) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQVXDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show the program asks for refits the window. Spontaneous show events come from the
    // window system, for instance on restoring a minimised window, and they leave its size and
    // place as they are.
    if (!event->spontaneous()) FitWindowToScreen(this);
}
