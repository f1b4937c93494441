/*
 * Lets the user pick a catalogue command for a new item, the sub-command of a compound command or
 * an IF condition, or type a command line instead. Fill builds the list rows and m_rowCommands in
 * step, one catalogue index per row, and every later method maps a list row back to a catalogue
 * command through that vector. showEvent resets the outcome and reselects the last choice,
 * RowSelected shows a row's details, and Apply or AddAnotherCommand set the outcome the caller
 * reads. Typing jumps by first character, and Find and Search Again rank matches in the name,
 * title or description.
 */
#include "ui/dialogs/frminsertcommand.h"

#include "catalogue/commandlist.h"
#include "model/textutils.h"
#include "platform/scriptencoding.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/common/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Redirection and chaining operators must match exactly; only the IF and FOR keywords are compared
// ignoring ASCII case.
bool IsCompoundCommandName(std::string_view name) {
    for (std::string_view exact : {">", ">>", "<", "|", "||", "&&", "&&&&"})
        if (name == exact) return true;
    return SameTextAscii(name, "if") || SameTextAscii(name, "for");
}

// Names are tested in this order: e.g. "For" gives For, ">>" gives Redirection, "&&&&" gives
// Chain, and any other name, such as "dir", gives Parameters.
TQVXEditorKind EditorForName(std::string_view name) {
    if (SameTextAscii(name, "if")) return TQVXEditorKind::If;
    if (SameTextAscii(name, "for")) return TQVXEditorKind::For;
    if (name == ">" || name == ">>" || name == "<") return TQVXEditorKind::Redirection;
    if (name == "|" || name == "||" || name == "&&" || name == "&&&&") return TQVXEditorKind::Chain;
    return TQVXEditorKind::Parameters;
}

// The four keywords are matched ignoring ASCII case; any other name counts only if IsComparison
// accepts it.
bool IsConditionName(std::string_view name) {
    for (std::string_view test : {"exist", "defined", "errorlevel", "cmdextversion"})
        if (SameTextAscii(name, test)) return true;
    return IsComparison(name);
}

// The search dialog is made once, parented to this dialog, and keeps its history in historyFile
// for as long as the chooser lives.
TfrmInsertCommand::TfrmInsertCommand(const TQVXCommandCatalogue &catalogue, TQVXOptions &options, TQVXPrompts &prompts,
                                     QWidget *parent, const QString &historyFile)
    : TQVXDialog(prompts, QStringLiteral("AddingorInsertingaCommand"), parent), m_catalogue(catalogue),
      m_options(options), m_search(new TfrmSearchCommand(prompts, this, historyFile)) {
    setObjectName(QStringLiteral("frmInsertCommand"));
    setWindowTitle(QStringLiteral("Add/Insert Command"));

    QFrame *header = HeaderPanel(this);
    auto *headerText = Named<QLabel>("lblHeader", QStringLiteral("Add or Insert a New Command"), header);
    QFont bold = headerText->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    headerText->setFont(bold);
    auto *headerPicture = Named<QLabel>("imgHeader", header);
    headerPicture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogNewFolder, nullptr, this).pixmap(32, 32));
    MarkDynamicText(headerPicture);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(headerText, 1);
    headerLayout->addWidget(headerPicture);

    lbCommands = Named<QListWidget>("lbCommands", this);
    lbCommands->setMinimumWidth(220);
    lbCommands->installEventFilter(this);
    connect(lbCommands, &QListWidget::currentRowChanged, this, &TfrmInsertCommand::RowSelected);
    connect(lbCommands, &QListWidget::itemDoubleClicked, this, &TfrmInsertCommand::accept);

    lblCommandName = Named<QLabel>("lblCommandName", this);
    QFont nameFont = lblCommandName->font();
    nameFont.setBold(true);
    lblCommandName->setFont(nameFont);
    lblCommandName->setWordWrap(true);
    MarkDynamicText(lblCommandName);
    lblCommandDescription = Named<QLabel>("lblCommandDescription", this);
    lblCommandDescription->setWordWrap(true);
    lblCommandDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCommandDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MarkDynamicText(lblCommandDescription);
    lblDangerous = Named<QLabel>(
        "lblDangerous",
        QStringLiteral("Warning! Using this command might be dangerous for information on your computer or for the "
                       "operating system. Read the information on command and its parameters carefully before "
                       "running it."),
        this);
    lblDangerous->setWordWrap(true);
    QPalette red = lblDangerous->palette();
    // The red family's tone for the window's background, which keeps the warning readable on a dark palette.
    red.setColor(QPalette::WindowText, FamilyDisplayColour(Qt::red, red.color(QPalette::Window)));
    lblDangerous->setPalette(red);
    lblDangerous->setFont(nameFont);
    lblDangerous->hide();
    auto *right = new QVBoxLayout;
    right->addWidget(lblCommandName);
    right->addWidget(lblCommandDescription, 1);
    right->addWidget(lblDangerous);

    auto *another = Named<QPushButton>("btnAddAnotherCommand", QStringLiteral("Add another command..."), this);
    another->setAutoDefault(false);
    connect(another, &QPushButton::clicked, this, &TfrmInsertCommand::AddAnotherCommand);
    auto *left = new QVBoxLayout;
    left->addWidget(lbCommands, 1);
    left->addWidget(another);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(right, 3);

    auto *names = ToolButton("btnSwitchNames", "Switch between names and descriptions", QStyle::SP_BrowserReload);
    connect(names, &QToolButton::clicked, this, &TfrmInsertCommand::SwitchNamesAndDescriptions);
    auto *find = ToolButton("btnFindCommand", "Find Command...", QStyle::SP_FileDialogContentsView);
    connect(find, &QToolButton::clicked, this, &TfrmInsertCommand::FindCommand);
    auto *again = ToolButton("btnSearchAgain", "Search Again...", QStyle::SP_ArrowForward);
    connect(again, &QToolButton::clicked, this, &TfrmInsertCommand::FindNext);

    auto *layout = new QVBoxLayout(this);
    // The outer layout has no side margins so the header panel reaches the window edges; the inner
    // layout puts 9-pixel sides back for the body and the buttons.
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(header);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(9, 0, 9, 0);
    inner->addLayout(body, 1);
    inner->addLayout(ButtonRow(OK | Cancel | Help, {names, find, again}));
    layout->addLayout(inner, 1);
    resize(640, 440);
}

QToolButton *TfrmInsertCommand::ToolButton(const char *name, const char *hint, QStyle::StandardPixmap icon) {
    auto *button = Named<QToolButton>(name, this);
    button->setAutoRaise(true);
    button->setIcon(style()->standardIcon(icon, nullptr, this));
    button->setToolTip(QString::fromLatin1(hint));
    return button;
}

// With compound commands allowed the list serves a new item; without, it serves a sub-command and
// compound names are dropped.
void TfrmInsertCommand::FillCommandList(bool allowCompound) {
    Fill(allowCompound ? TQVXChooserUse::NewItem : TQVXChooserUse::SubCommand, !allowCompound);
}

// Only the condition use drops compound names; NewItem and SubCommand both keep them.
void TfrmInsertCommand::FillCommandList(TQVXChooserUse use) { Fill(use, use == TQVXChooserUse::Condition); }

void TfrmInsertCommand::Fill(TQVXChooserUse use, bool withoutCompound) {
    m_use = use;
    m_allowCompound = !withoutCompound;
    // The blocker keeps currentRowChanged from reaching RowSelected while rows are cleared and
    // rebuilt, when m_rowCommands does not yet match the list.
    const QSignalBlocker quiet(lbCommands);
    lbCommands->clear();
    m_rowCommands.clear();
    const TQVXCommandList &commands = m_catalogue.Commands();
    const bool names = m_options.Values().optNamesInsteadOfDescrs;
    // Exactly one index is pushed per row added, so row k shows catalogue command
    // m_rowCommands[k]; e.g. with commands 0 to 3 and commands 0 and 2 hidden, rows 0 and 1 map to
    // 1 and 3.
    for (int i = 0; i < commands.Count(); ++i) {
        const TQVXCommand *c = commands.Get(i);
        if (!c->DisplayInNew || (withoutCompound && IsCompoundCommandName(c->Name))) continue;
        // A condition stands only inside an IF: as a line of its own it would run
        // its first word as a program, and in a command slot it would be no command.
        if (IsConditionName(c->Name) != (use == TQVXChooserUse::Condition)) continue;
        // The row text follows the names-or-descriptions option: the script name when it is set,
        // the title otherwise.
        auto *row = new QListWidgetItem(ScriptToUnicode(names ? ScriptName(*c) : c->Title), lbCommands);
        row->setToolTip(row->text());
        m_rowCommands.push_back(i);
    }
}

// Each showing starts as cancelled, with no typed command and no search text, so closing without a
// choice reports Cancelled.
void TfrmInsertCommand::showEvent(QShowEvent *event) {
    lblCommandName->clear();
    lblCommandDescription->clear();
    lblDangerous->hide();
    OtherCommandText.clear();
    m_searchText.clear();
    Cancelled = true;
    // The command chosen last, or the first one, is selected and in view, so
    // that Enter takes it and its description is shown.
    int row = 0;
    // The loop keeps the last matching row; when m_lastChosen is not in this list, e.g. -1 before
    // any choice or filtered out by this use, row 0 is taken.
    for (std::size_t k = 0; k < m_rowCommands.size(); ++k)
        if (m_rowCommands[k] == m_lastChosen) row = static_cast<int>(k);
    if (lbCommands->count() > 0) {
        lbCommands->setCurrentRow(row);
        lbCommands->scrollToItem(lbCommands->item(row));
        // Called directly because setCurrentRow emits no currentRowChanged when the row is already
        // current, and the labels were just cleared.
        RowSelected();
    }
    lbCommands->setFocus();
    TQVXDialog::showEvent(event);
}

// Rows outside m_rowCommands, such as -1 for an empty list, are ignored; a valid row also becomes
// the position Search Again continues from.
void TfrmInsertCommand::RowSelected() {
    const int row = lbCommands->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rowCommands.size())) return;
    const TQVXCommand *c = m_catalogue.Commands().Get(m_rowCommands[static_cast<std::size_t>(row)]);
    if (!c) return;
    // The title, then the script name in parentheses on a new line.
    lblCommandName->setText(ScriptToUnicode(c->Title) + QStringLiteral("\r\n(") + ScriptToUnicode(ScriptName(*c)) +
                            QLatin1Char(')'));
    lblCommandDescription->setText(ScriptToUnicode(c->Description));
    lblDangerous->setVisible(c->IsDangerous());
    m_searchPosition = row;
}

// Fails when no row is current or none is selected, and shows the select-first message as
// information.
TQVXValidation TfrmInsertCommand::Validate() {
    if (lbCommands->currentRow() < 0 || lbCommands->selectedItems().isEmpty())
        return {Msg(TQVXMsg::Msg_SelectCommandFirst), TQVXPromptKind::Information};
    return {};
}

// The catalogue index is stored rather than the row, so the choice still holds after a refill with
// another filter or naming, and showEvent selects it again next time.
void TfrmInsertCommand::Apply() {
    IsOtherCommand = false;
    OtherCommandText.clear();
    ChosenIndex = m_rowCommands[static_cast<std::size_t>(lbCommands->currentRow())];
    m_lastChosen = ChosenIndex;
    Cancelled = false;
}

// Cancelling also resets ChosenIndex to -1, so no earlier choice is left in it.
void TfrmInsertCommand::reject() {
    Cancelled = true;
    ChosenIndex = -1;
    TQVXDialog::reject();
}

// The prompt starts with the text typed before; cancelling it leaves the chooser open and the
// outcome unchanged.
void TfrmInsertCommand::AddAnotherCommand() {
    const auto text =
        Prompts().InputText(Msg(TQVXMsg::Msg_AnotherCmdCaption), Msg(TQVXMsg::Msg_AnotherCmdPrompt), OtherCommandText);
    if (!text) return;
    OtherCommandText = *text;
    IsOtherCommand = true;
    Cancelled = false;
    // QDialog::accept is called directly, passing over TQVXDialog's accept, so the typed text is
    // returned even with no row selected.
    QDialog::accept();
}

// The option is saved at once, so the naming persists beyond this dialog; the list is rebuilt with
// the same use and filter, which gives the same rows in the same order, and the same row is made
// current again.
void TfrmInsertCommand::SwitchNamesAndDescriptions() {
    TQVXCommonOptions values = m_options.Values();
    values.optNamesInsteadOfDescrs = !values.optNamesInsteadOfDescrs;
    m_options.SetValues(values);
    const int row = lbCommands->currentRow();
    // The labels keep their texts while the rows change under them.
    const QSignalBlocker quiet(lbCommands);
    Fill(m_use, !m_allowCompound);
    if (row >= 0 && row < lbCommands->count()) lbCommands->setCurrentRow(row);
}

// Nothing happens with no current row or for a character other than an ASCII letter or digit; the
// first character is compared ignoring case, so pressing "c" again on a row starting with C moves
// to the next such row.
void TfrmInsertCommand::TypeAhead(QChar c) {
    const int current = lbCommands->currentRow();
    if (current < 0 ||
        !(c.isDigit() || (c.toLatin1() >= 'a' && c.toLatin1() <= 'z') || (c.toLatin1() >= 'A' && c.toLatin1() <= 'Z')))
        return;
    const auto starts = [&](int row) {
        const QString text = lbCommands->item(row)->text();
        return !text.isEmpty() && text.front().toLower() == c.toLower();
    };
    // If the current row is the only match, the second loop finds it again and the selection
    // stays.
    for (int row = current + 1; row < lbCommands->count(); ++row)
        if (starts(row)) return lbCommands->setCurrentRow(row);
    for (int row = 0; row < lbCommands->count(); ++row)
        if (starts(row)) return lbCommands->setCurrentRow(row);
}

bool TfrmInsertCommand::eventFilter(QObject *watched, QEvent *event) {
    // Single printable characters without Ctrl or Alt are consumed here; other keys, such as the
    // arrows and Enter, reach the list and the dialog as usual.
    if (watched == lbCommands && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The list's own keyboard search would add a second, different jump.
        if (key->text().size() == 1 && key->text().front().isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            TypeAhead(key->text().front());
            return true;
        }
    }
    return TQVXDialog::eventFilter(watched, event);
}

// The search dialog runs modally; a cancelled search keeps the earlier search text and kind for
// Search Again.
void TfrmInsertCommand::FindCommand() {
    m_search->exec();
    if (m_search->Cancelled) return;
    m_searchText = m_search->Text();
    m_searchKind = m_search->Kind();
    // A new search starts with the best match rather than the row after the current one.
    m_freshSearch = true;
    FindNext();
}

void TfrmInsertCommand::FindNext() {
    // Search Again before any search does nothing; the text is compared in the script encoding,
    // lowercased in ASCII only.
    if (m_searchText.isEmpty()) return;
    const std::string wanted = LowerAscii(UnicodeToScript(m_searchText));
    const TQVXCommandList &commands = m_catalogue.Commands();
    // How well a row matches: 0 the whole field, 1 its start, 2 elsewhere; -1 not at all.
    const auto rank = [&](int row) {
        const TQVXCommand *c = commands.Get(m_rowCommands[static_cast<std::size_t>(row)]);
        // Rows with empty text and commands with an empty name never match.
        if (!c || lbCommands->item(row)->text().isEmpty() || c->Name.empty()) return -1;
        const std::string field = LowerAscii(m_searchKind == TQVXSearchKind::Name    ? ScriptName(*c)
                                             : m_searchKind == TQVXSearchKind::Title ? c->Title
                                                                                     : c->Description);
        const auto at = field.find(wanted);
        // E.g. for "copy": field "copy" ranks 0, "copy files" ranks 1, "xcopy" ranks 2, "move"
        // ranks -1.
        return at == std::string::npos ? -1 : field == wanted ? 0 : at == 0 ? 1 : 2;
    };
    // The matches in order of rank, each rank in row order; Search Again walks
    // them from the current row on and starts again with the best one.
    std::vector<int> ordered;
    // One pass per rank puts every rank-0 row ahead of rank-1 and rank-2 rows; e.g. ranks 2, 0, 1
    // for rows 0, 1, 2 give the order 1, 2, 0.
    for (int r = 0; r <= 2; ++r)
        for (int row = 0; row < lbCommands->count(); ++row)
            if (rank(row) == r) ordered.push_back(row);
    if (ordered.empty()) {
        Prompts().Information(Msg(TQVXMsg::Msg_NotFound));
        return;
    }
    int found = ordered.front();
    // Search Again takes the match after the current row in this order, wrapping to the first; if
    // the current row is no match, the first match is taken.
    if (!m_freshSearch) {
        const auto at = std::find(ordered.begin(), ordered.end(), m_searchPosition);
        if (at != ordered.end()) found = std::next(at) == ordered.end() ? ordered.front() : *std::next(at);
    }
    m_freshSearch = false;
    lbCommands->setCurrentRow(found);
    // RowSelected also moves m_searchPosition to the found row, which the next Search Again
    // continues from.
    RowSelected();
}
