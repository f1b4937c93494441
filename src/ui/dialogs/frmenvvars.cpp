/*
 * Lists the running program's environment entries as "name=value" lines, refilled at every showing
 * and sorted by name without regard to case. The view and copy buttons and the Copy key in the
 * list act only on the current item, and only while it is selected.
 */
#include "ui/dialogs/frmenvvars.h"

#include "platform/environment.h"

#include "ui/common/dialogparts.h"
#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEnvVars::TfrmEnvVars(TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("EnvironmentVariablesWindow"), parent) {
    setObjectName(QStringLiteral("frmEnvVars"));
    setWindowTitle(QStringLiteral("Environment Variables"));
    TipListBox1 = Named<QListWidget>("TipListBox1", this);
    // The filter catches the Copy key in the list so that it copies the selected entry.
    TipListBox1->installEventFilter(this);
    auto *view = Named<QPushButton>("btnViewWholeVariable", QStringLiteral("View Whole Variable"), this);
    // The two extra buttons do not become the default button when they get the focus.
    view->setAutoDefault(false);
    connect(view, &QPushButton::clicked, this, &TfrmEnvVars::ViewWholeVariable);
    auto *copy = Named<QPushButton>("btnCopyToClipboard", QStringLiteral("Copy to Clipboard"), this);
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &TfrmEnvVars::CopyToClipboard);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TipListBox1, 1);
    auto *row = ButtonRow(OK | Help, {view, copy});
    layout->addLayout(row);
    resize(560, 420);
}

void TfrmEnvVars::showEvent(QShowEvent *event) {
    Fill();
    TQVXDialog::showEvent(event);
}

void TfrmEnvVars::Fill() {
    TipListBox1->clear();
    // The environment holds text in the system's own encoding.
    QStringList entries;
    for (const std::string &entry : EnvironmentEntries())
        entries << QString::fromLocal8Bit(entry.c_str());
    // Sorted by name as the command processor's set lists them, so a variable is found where one looks for it.
    const auto name = [](const QString &entry) { return QStringView(entry).left(entry.indexOf(QLatin1Char('='), 1)); };
    // A stable sort keeps the environment's own order for names that differ only in case.
    std::stable_sort(entries.begin(), entries.end(), [&](const QString &a, const QString &b) {
        return name(a).compare(name(b), Qt::CaseInsensitive) < 0;
    });
    for (const QString &entry : entries) {
        auto *item = new QListWidgetItem(entry, TipListBox1);
        // The tooltip shows the whole entry when the list is too narrow for it.
        item->setToolTip(entry);
    }
}

QString TfrmEnvVars::SelectedEntry() const {
    const QListWidgetItem *item = TipListBox1->currentItem();
    // A null string stands for "no selection", and both actions test for it.
    return item && item->isSelected() ? item->text() : QString();
}

void TfrmEnvVars::ViewWholeVariable() {
    const QString entry = SelectedEntry();
    if (!entry.isNull()) Prompts().Message(TQVXPromptKind::Information, entry, TQVXPromptButtons::OK);
}

void TfrmEnvVars::CopyToClipboard() {
    const QString entry = SelectedEntry();
    if (!entry.isNull()) QApplication::clipboard()->setText(entry);
}

bool TfrmEnvVars::eventFilter(QObject *watched, QEvent *event) {
    if (watched == TipListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        // The beep sounds even when nothing was selected, and returning true keeps the list from
        // handling the key itself.
        QApplication::beep();
        return true;
    }
    return TQVXDialog::eventFilter(watched, event);
}
