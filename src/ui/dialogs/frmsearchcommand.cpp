/*
 * Asks for a search text and for the command field to compare it with, and offers earlier texts
 * through a case-insensitive completer. The history lives in an XML settings file. The constructor
 * reads it into a list model that the completer shares, and Apply appends the accepted text, so
 * the text is offered at once and written back. Cancelled is set true on each showing and false
 * only by Apply, so callers read it after the dialog closes.
 */
#include "ui/dialogs/frmsearchcommand.h"

#include "settings/messages.h"
#include "settings/xmlsettings.h"
#include "ui/common/dialogparts.h"

#include <QCompleter>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Key of the history list inside the settings file; the constructor and Apply use the same key.
const QString HistoryPath = QStringLiteral("frmSearchCommand\\edtTextToFind.History");

} // namespace

TfrmSearchCommand::TfrmSearchCommand(TQVXPrompts &prompts, QWidget *parent, QString historyFile)
    : TQVXDialog(prompts, QStringLiteral("AddingorInsertingaCommand"), parent), m_history(new QStringListModel(this)),
      m_historyFile(historyFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : std::move(historyFile)) {
    setObjectName(QStringLiteral("frmSearchCommand"));
    setWindowTitle(QStringLiteral("Find Command"));

    auto *label = Named<QLabel>("lblTextToFind", QStringLiteral("Text to be found:"), this);
    edtTextToFind = Named<QLineEdit>("edtTextToFind", this);
    label->setBuddy(edtTextToFind);
    // The completer works on m_history itself, so entries that Apply appends are offered without
    // rebuilding it.
    auto *completer = new QCompleter(m_history, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edtTextToFind->setCompleter(completer);
    rbSearchCmdName = Named<QRadioButton>("rbSearchCmdName", QStringLiteral("Search for command name"), this);
    rbSearchCmdCaption = Named<QRadioButton>("rbSearchCmdCaption", QStringLiteral("Search for command caption"), this);
    rbSearchCmdDescription =
        Named<QRadioButton>("rbSearchCmdDescription", QStringLiteral("Search for command description"), this);
    // Name is checked first, and Kind returns Name whenever neither of the other two buttons is
    // checked.
    rbSearchCmdName->setChecked(true);

    auto *search = Named<QPushButton>("btnSearch", QStringLiteral("Search"), this);
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, &TfrmSearchCommand::accept);
    auto *cancel = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &TfrmSearchCommand::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtTextToFind);
    layout->addSpacing(6);
    layout->addWidget(rbSearchCmdName);
    layout->addWidget(rbSearchCmdCaption);
    layout->addWidget(rbSearchCmdDescription);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // The history is read once, when the dialog is constructed.
    TQVXXmlSettings stored(m_historyFile);
    stored.Load();
    m_history->setStringList(stored.StringList(HistoryPath));
}

QString TfrmSearchCommand::Text() const { return edtTextToFind->text(); }

TQVXSearchKind TfrmSearchCommand::Kind() const {
    if (rbSearchCmdCaption->isChecked()) return TQVXSearchKind::Title;
    if (rbSearchCmdDescription->isChecked()) return TQVXSearchKind::Description;
    return TQVXSearchKind::Name;
}

QStringList TfrmSearchCommand::History() const { return m_history->stringList(); }

void TfrmSearchCommand::showEvent(QShowEvent *event) {
    // Reset on every showing, so a closing that never reaches Apply reports a cancel.
    Cancelled = true;
    edtTextToFind->setFocus();
    edtTextToFind->selectAll();
    TQVXDialog::showEvent(event);
}

TQVXValidation TfrmSearchCommand::Validate() {
    // Only an empty text is refused; a text of spaces passes and is searched for as it stands.
    if (edtTextToFind->text().isEmpty()) return {Msg(TQVXMsg::Msg_SearchStringIsEmpty), TQVXPromptKind::Error};
    return {};
}

void TfrmSearchCommand::Apply() {
    Cancelled = false;
    // A text searched for again is appended again, as the history records every search.
    QStringList history = m_history->stringList();
    history << edtTextToFind->text();
    m_history->setStringList(history);
    // The file is loaded before the list is set, so saving writes its other entries back along
    // with the history.
    TQVXXmlSettings stored(m_historyFile);
    stored.Load();
    stored.SetStringList(HistoryPath, history);
    stored.Save();
}

void TfrmSearchCommand::reject() {
    Cancelled = true;
    // Clearing the box makes the next showing start empty, while an applied text stays and is
    // selected for editing.
    edtTextToFind->clear();
    TQVXDialog::reject();
}
