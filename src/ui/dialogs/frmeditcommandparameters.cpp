/*
 * Edits the parameter values of one operator in a two-column tree: a bold category row named after
 * the command, and beneath it one row per parameter with an editor chosen by the parameter's type.
 * Fill records the operator and rebuilds the rows. Each Row remembers whether the operator had a
 * value and whether the user touched the editor. Validate checks required rows, redirection
 * targets and, by optCheckForMatchingPatterns, each written value against its pattern. Apply then
 * writes only the rows Writes selects and releases the operator. Date and time text follows the
 * system locale.
 */
#include "ui/dialogs/frmeditcommandparameters.h"

#include "model/argumentquoting.h"
#include "model/matcher.h"
#include "model/operator.h"
#include "model/redirectiontarget.h"
#include "platform/scriptencoding.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int NameColumnWidth = 200;
// Tall enough for a drop-down or a date field to show its text whole.
constexpr int RowHeight = 24;

// Printing and parsing share these formats, so text written by DateText or TimeText reads back in
// AddRow.
QString DateFormat() { return QLocale::system().dateFormat(QLocale::ShortFormat); }
QString TimeFormat() { return QLocale::system().timeFormat(QLocale::LongFormat); }

QString Quoted(const std::string &text) { return QLatin1Char('"') + ScriptToUnicode(text) + QLatin1Char('"'); }

} // namespace

// Outside the anonymous namespace, so other files can format dates and times the same way.
QString DateText(const QDate &date) { return QLocale::system().toString(date, DateFormat()); }
QString TimeText(const QTime &time) { return QLocale::system().toString(time, TimeFormat()); }

TfrmEditCommandParameters::TfrmEditCommandParameters(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("EditingCommandParameters"), parent), m_options(options) {
    setObjectName(QStringLiteral("frmEditCommandParameters"));
    setWindowTitle(QStringLiteral("Edit Command Parameters"));

    inspParams = Named<QTreeWidget>("inspParams", this);
    inspParams->setColumnCount(2);
    inspParams->setHeaderHidden(true);
    inspParams->setRootIsDecorated(false);
    inspParams->setIndentation(8);
    inspParams->setUniformRowHeights(true);
    inspParams->setAlternatingRowColors(false);
    inspParams->setTextElideMode(Qt::ElideRight);
    inspParams->header()->setStretchLastSection(true);
    // Column 0 holds the captions and can be resized; column 1 holds the editors and takes the
    // remaining width.
    inspParams->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    inspParams->setColumnWidth(0, NameColumnWidth);
    inspParams->setSelectionMode(QAbstractItemView::SingleSelection);

    chkDoNotPrintWhileExecution = Named<QCheckBox>(
        "chkDoNotPrintWhileExecution", QStringLiteral("Do not type this command on screen while the execution"), this);
    btnInformationOnCommand =
        Named<QPushButton>("btnInformationOnCommand", QStringLiteral("Information on command..."), this);
    btnInformationOnParameter =
        Named<QPushButton>("btnInformationOnParameter", QStringLiteral("Information on parameter..."), this);
    // Without their windows the information buttons stay disabled.
    for (QPushButton *b : {btnInformationOnCommand, btnInformationOnParameter}) {
        // Not auto-default, so focusing one of them never makes it the Enter button in place of
        // OK.
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    connect(btnInformationOnCommand, &QPushButton::clicked, this, &TfrmEditCommandParameters::ShowCommandInformation);
    connect(btnInformationOnParameter, &QPushButton::clicked, this,
            &TfrmEditCommandParameters::ShowParameterInformation);

    auto *info = new QHBoxLayout;
    info->addWidget(btnInformationOnCommand);
    info->addWidget(btnInformationOnParameter);
    info->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(inspParams, 1);
    layout->addWidget(chkDoNotPrintWhileExecution);
    layout->addLayout(info);
    layout->addLayout(ButtonRow(OK | Cancel | Help));
    resize(560, 400);
    // Toggling the highlight option recolours the rows while the dialog is open.
    connect(&m_options, &TQVXOptions::Changed, this, &TfrmEditCommandParameters::Highlight);
}

// isNew marks a new command; Writes then also writes required parameters that had no value.
void TfrmEditCommandParameters::EditOperator(TQVXOperator *op, bool isNew) { Fill(op, nullptr, isNew); }

// Shows only the listed parameter indices; the other parameters are not in the grid and keep their
// values.
void TfrmEditCommandParameters::EditOperatorSubset(TQVXOperator *op, const std::vector<int> &indices) {
    Fill(op, &indices, false);
}

void TfrmEditCommandParameters::Fill(TQVXOperator *op, const std::vector<int> *indices, bool isNew) {
    m_operator = op;
    m_new = isNew;
    // Reset so a true left over from the previous edit does not carry into this one.
    Accepted = false;
    m_paramIndices = indices ? *indices : std::vector<int>();
    m_rows.clear();
    inspParams->clear();
    // Taken once per Fill, so every date or time row without a readable value starts at the same
    // moment.
    m_filledDate = QDate::currentDate();
    m_filledTime = QTime::currentTime();
    const TQVXCommand *command = op ? op->Command : nullptr;
    m_category = new QTreeWidgetItem(inspParams);
    m_category->setFirstColumnSpanned(true);
    QFont bold = m_category->font(0);
    bold.setBold(true);
    m_category->setFont(0, bold);
    m_category->setText(0, command ? ScriptToUnicode(command->Name) : Msg(TQVXMsg::Msg_UnknownCommand));
    m_category->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_category->setSizeHint(0, QSize(NameColumnWidth, RowHeight));
    if (op && command) {
        for (int i = 0; i < command->ParamCount(); ++i) {
            // An index that matches no parameter is never met and has no effect.
            if (indices && std::find(indices->begin(), indices->end(), i) == indices->end()) continue;
            const TQVXParam *param = command->GetParam(i);
            const TQVXOperatorParameterValue *value = op->ValueOf(param);
            AddRow(param, value ? ScriptToUnicode(value->Text) : QString(), value != nullptr);
        }
    } else if (op) {
        // An operator with no command gets one text row for its whole text, with a null Param.
        AddRow(nullptr, ScriptToUnicode(op->Text), true);
    }
    btnInformationOnCommand->setEnabled(m_commandInformation != nullptr);
    // The parameter button needs its window and at least one parameter; with no command the single
    // text row is enough.
    btnInformationOnParameter->setEnabled(m_paramInformation && (!command || command->ParamCount() > 0));
    chkDoNotPrintWhileExecution->setChecked(op && op->NoEcho);
    inspParams->expandAll();
    inspParams->setCurrentItem(m_category);
    Highlight();
    // Focus goes to the first editor; once the dialog is visible, eventFilter then selects its
    // row.
    if (!m_rows.empty()) m_rows.front().Editor->setFocus();
}

void TfrmEditCommandParameters::AddRow(const TQVXParam *param, const QString &initial, bool hadValue) {
    Row row;
    row.Param = param;
    row.HadValue = hadValue;
    row.Item = new QTreeWidgetItem(m_category);
    const QString caption = param ? ScriptToUnicode(param->Caption) : Msg(TQVXMsg::Msg_UnknownCommand);
    row.Item->setText(0, caption);
    row.Item->setToolTip(0, caption);
    // The lambda keeps the row's index, not a pointer, because m_rows can reallocate as rows are
    // added; the bound check skips an index that no longer exists.
    const auto index = m_rows.size();
    const auto touch = [this, index] {
        if (index < m_rows.size()) m_rows[index].Touched = true;
    };
    QWidget *editor = nullptr;
    // A null parameter (the text row) gets a line edit.
    switch (param ? param->ParamType : TQVXParamType::String) {
    case TQVXParamType::Integer: {
        auto *spin = new QSpinBox;
        spin->setRange(INT_MIN, INT_MAX);
        bool ok = false;
        // Text that is not an integer, such as "abc" or an empty string, starts at 0.
        const int number = initial.trimmed().toInt(&ok);
        spin->setValue(ok ? number : 0);
        connect(spin, &QSpinBox::valueChanged, this, touch);
        editor = spin;
        break;
    }
    case TQVXParamType::String: {
        auto *line = new QLineEdit(initial);
        connect(line, &QLineEdit::textChanged, this, touch);
        editor = line;
        break;
    }
    case TQVXParamType::Boolean: {
        auto *check = new QCheckBox;
        // Checked when the operator had any non-empty value. When checked, RowText writes
        // AllowedValues, so a flag whose AllowedValues is "-v" reads back as "-v".
        check->setChecked(hadValue && !initial.isEmpty());
        connect(check, &QCheckBox::toggled, this, touch);
        editor = check;
        break;
    }
    case TQVXParamType::Date: {
        auto *date = new QDateEdit;
        date->setDisplayFormat(DateFormat());
        date->setCalendarPopup(true);
        const QDate read = QLocale::system().toDate(initial, DateFormat());
        // An unreadable or missing date starts at the Fill date instead.
        date->setDate(read.isValid() ? read : m_filledDate);
        connect(date, &QDateEdit::dateChanged, this, touch);
        editor = date;
        break;
    }
    case TQVXParamType::Time: {
        auto *time = new QTimeEdit;
        time->setDisplayFormat(TimeFormat());
        QTime read = QLocale::system().toTime(initial, TimeFormat());
        // Falls back to the locale's short format, so text in either format is accepted.
        if (!read.isValid())
            read = QLocale::system().toTime(initial, QLocale::system().timeFormat(QLocale::ShortFormat));
        time->setTime(read.isValid() ? read : m_filledTime);
        connect(time, &QTimeEdit::timeChanged, this, touch);
        editor = time;
        break;
    }
    case TQVXParamType::List: {
        auto *combo = new QComboBox;
        // An optional list starts with a "don't use" entry; offset makes the match below skip it.
        if (!param->Needful) combo->addItem(Msg(TQVXMsg::Msg_DontUseParam));
        const int offset = combo->count();
        for (const std::string &entry : param->AllowedValuesToList())
            combo->addItem(ScriptToUnicode(entry));
        // A required list starts at -1 (no choice) and an optional one at 0 (don't use). For
        // example, with the value "B" and items a, b, a required list selects 1 and an optional
        // one selects 2, because the match ignores case.
        int selected = param->Needful ? -1 : 0;
        if (hadValue)
            for (int i = offset; i < combo->count(); ++i)
                if (combo->itemText(i).compare(initial, Qt::CaseInsensitive) == 0) {
                    selected = i;
                    break;
                }
        combo->setCurrentIndex(selected);
        connect(combo, &QComboBox::currentIndexChanged, this, touch);
        editor = combo;
        break;
    }
    }
    row.Item->setSizeHint(0, QSize(NameColumnWidth, RowHeight));
    // The row of the editor that has the focus is the selected row. The wheel
    // scrolls the grid; it changes a value only after the user chose its editor.
    editor->setFocusPolicy(Qt::StrongFocus);
    // The filter on every editor feeds eventFilter's wheel and focus handling.
    editor->installEventFilter(this);
    row.Editor = editor;
    // The tree takes ownership of the editor widget, and its clear() in Fill deletes it.
    inspParams->setItemWidget(row.Item, 1, editor);
    m_rows.push_back(row);
}

QWidget *TfrmEditCommandParameters::RowEditor(int k) const {
    // Out-of-range indices give null rather than failing.
    return k >= 0 && k < RowCount() ? m_rows[static_cast<std::size_t>(k)].Editor : nullptr;
}

QString TfrmEditCommandParameters::RowText(int k) const {
    if (k < 0 || k >= RowCount()) return {};
    const Row &row = m_rows[static_cast<std::size_t>(k)];
    if (auto *spin = qobject_cast<QSpinBox *>(row.Editor)) return QString::number(spin->value());
    if (auto *line = qobject_cast<QLineEdit *>(row.Editor)) return line->text();
    if (auto *check = qobject_cast<QCheckBox *>(row.Editor))
        return check->isChecked() ? ScriptToUnicode(row.Param->AllowedValues) : QString();
    if (auto *date = qobject_cast<QDateEdit *>(row.Editor)) return DateText(date->date());
    if (auto *time = qobject_cast<QTimeEdit *>(row.Editor)) return TimeText(time->time());
    if (auto *combo = qobject_cast<QComboBox *>(row.Editor)) {
        // Index 0 of an optional list is the don't-use entry; it gives empty text, as does no
        // selection (-1).
        const bool dontUse = !row.Param->Needful && combo->currentIndex() == 0;
        return combo->currentIndex() < 0 || dontUse ? QString() : combo->currentText();
    }
    return {};
}

// A row is written when the user touched it. For a new command it is also written when it is
// required and had no value, so its starting editor value (0, empty text, the Fill date) is
// stored.
bool TfrmEditCommandParameters::Writes(const Row &row) const {
    return row.Touched || (m_new && !row.HadValue && row.Param && row.Param->Needful);
}

// The target of a redirection command is its first parameter; only that row counts.
bool TfrmEditCommandParameters::IsRedirectionTarget(const Row &row) const {
    return m_operator && IsRedirectionCommand(m_operator->Command) && row.Param &&
           row.Param == m_operator->Command->GetParam(0);
}

void TfrmEditCommandParameters::Highlight() {
    const bool on = m_options.Values().optHighlightRequiredParameters;
    // The highlight colour at alpha 70 of 255 tints the caption without hiding it.
    QColor required = palette().color(QPalette::Highlight);
    required.setAlpha(70);
    for (const Row &row : m_rows) {
        const bool needful = row.Param && row.Param->Needful;
        row.Item->setBackground(0, on && needful ? QBrush(required) : QBrush());
        // The "required" tag is set whether highlighting is on or off; only the background depends
        // on the option.
        row.Item->setData(0, Qt::UserRole, needful ? QStringLiteral("required") : QString());
    }
}

TQVXValidation TfrmEditCommandParameters::Validate() {
    if (!m_operator || !m_operator->Command) return {};
    // A row the user left alone is not checked: it writes nothing new.
    bool filled = true;
    for (int k = 0; k < RowCount(); ++k) {
        const Row &row = m_rows[static_cast<std::size_t>(k)];
        // The checked text is what will be stored: the editor's text for a written row, the old
        // value for an untouched one, and otherwise empty.
        const QString text = Writes(row)    ? RowText(k)
                             : row.HadValue ? ScriptToUnicode(m_operator->ValueOf(row.Param)->Text)
                                            : QString();
        if (row.Param->Needful && text.isEmpty()) filled = false;
    }
    // Missing required values only warn; any answer but Yes keeps the dialog open.
    if (!filled && Prompts().Message(TQVXPromptKind::Warning, Msg(TQVXMsg::Msg_RequiredNotFilled),
                                     TQVXPromptButtons::YesNo) != TQVXPromptAnswer::Yes)
        return {.KeepOpen = true};
    for (int k = 0; k < RowCount(); ++k) {
        const Row &row = m_rows[static_cast<std::size_t>(k)];
        if (!Writes(row) || !IsRedirectionTarget(row)) continue;
        const TQVXRedirectionTarget target = SplitRedirectionTarget(UnicodeToScript(RowText(k)));
        // Without the catalogue a second redirection has no command to be written as.
        const std::string &offending = !target.Offending.empty() || m_commands ? target.Offending : target.Rest;
        if (!offending.empty())
            return {Msg(TQVXMsg::Msg_TargetHoldsOperator).arg(ScriptToUnicode(offending)), TQVXPromptKind::Warning};
    }
    const int mode = m_options.Values().optCheckForMatchingPatterns;
    // Only 0 and 1 check patterns, 0 as an error and 1 with a question; any other value skips the
    // pattern check.
    if (mode != 0 && mode != 1) return {};
    for (int k = 0; k < RowCount(); ++k) {
        const Row &row = m_rows[static_cast<std::size_t>(k)];
        if (!Writes(row)) continue;
        const std::string text = UnicodeToScript(RowText(k));
        const TQVXParam &p = *row.Param;
        bool matches;
        // An empty text sets no argument; only a required parameter needs one.
        if (text.empty())
            matches = !p.Needful || (p.ParamType != TQVXParamType::List && p.ParamType != TQVXParamType::Boolean &&
                                     MatchesPattern(text, p.ParsingPattern));
        else if (p.ParamType == TQVXParamType::List || p.ParamType == TQVXParamType::Boolean)
            matches = IsAllowedValue(text, p.AllowedValues);
        else
            matches = MatchesPattern(text, p.ParsingPattern);
        if (matches) continue;
        // The pattern says what to type; the parameter's name would only repeat the caption.
        const QString message = Msg(TQVXMsg::Msg_PatternMismatch).arg(Quoted(p.Caption), ReadablePattern(p));
        // Mode 0 stops at the first mismatch with an error and no choice.
        if (mode == 0)
            return {message + QStringLiteral(". ") + Msg(TQVXMsg::Msg_PleaseFixError), TQVXPromptKind::Error};
        const TQVXPromptAnswer answer = Prompts().Message(
            TQVXPromptKind::Warning, message + QStringLiteral(". ") + Msg(TQVXMsg::Msg_ContinueAnyway),
            TQVXPromptButtons::YesNoYesToAll);
        // Yes to All accepts this and every later mismatch; Yes moves on to the next row.
        if (answer == TQVXPromptAnswer::YesToAll) break;
        if (answer != TQVXPromptAnswer::Yes) return {.KeepOpen = true};
    }
    return {};
}

void TfrmEditCommandParameters::Apply() {
    // Set before the null check, so accepting with no operator still reports Accepted.
    Accepted = true;
    if (!m_operator) return;
    if (!m_operator->Command) {
        // Only a touched text row replaces the text.
        if (!m_rows.empty() && m_rows.front().Touched) m_operator->Text = UnicodeToScript(RowText(0));
    } else {
        int target = -1;
        for (int k = 0; k < RowCount(); ++k) {
            const Row &row = m_rows[static_cast<std::size_t>(k)];
            if (!Writes(row)) continue;
            // Last, since a second redirection makes the operator enclose the one edited here.
            if (IsRedirectionTarget(row) && m_commands) {
                target = k;
                continue;
            }
            // Starts from the old value, so fields other than Param, Text and Source keep what
            // they held.
            const TQVXOperatorParameterValue *old = m_operator->ValueOf(row.Param);
            TQVXOperatorParameterValue value = old ? *old : TQVXOperatorParameterValue();
            value.Param = row.Param;
            // Set through the dialog: the text is written with its special characters escaped.
            // A value typed as one stays one argument when it holds blanks or separators.
            value.Text = QuoteArgument(m_operator->Command, row.Param, UnicodeToScript(RowText(k)));
            value.Source.clear();
            m_operator->SetValue(row.Param, std::move(value), true);
        }
        // The target is set only when the catalogue exists; without it the row was skipped above
        // and is not written at all.
        if (target >= 0)
            SetRedirectionTarget(*m_operator, m_rows[static_cast<std::size_t>(target)].Param,
                                 UnicodeToScript(RowText(target)), *m_commands);
    }
    // NoEcho is assigned only when it differs from the check box.
    if (m_operator->NoEcho != chkDoNotPrintWhileExecution->isChecked())
        m_operator->NoEcho = chkDoNotPrintWhileExecution->isChecked();
    // Cleared, so a later Apply or information click no longer reaches this operator.
    m_operator = nullptr;
}

// Either window may be null; the buttons' enabled state follows at the next Fill.
void TfrmEditCommandParameters::SetInformationWindows(TfrmInformationOnCommand *command,
                                                      TfrmInformationOnParam *param) {
    m_commandInformation = command;
    m_paramInformation = param;
}

bool TfrmEditCommandParameters::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool isRowEditor =
            std::any_of(m_rows.begin(), m_rows.end(), [widget](const Row &row) { return row.Editor == widget; });
        // A wheel over an editor without focus is sent to the tree's viewport and consumed, so the
        // grid scrolls instead of the value changing.
        if (isRowEditor && !widget->hasFocus()) {
            QCoreApplication::sendEvent(inspParams->viewport(), event);
            return true;
        }
    }
    // Focusing an editor selects its row, which ShowParameterInformation uses to find the
    // parameter.
    if (event->type() == QEvent::FocusIn)
        for (const Row &row : m_rows)
            if (row.Editor == watched) inspParams->setCurrentItem(row.Item);
    return TQVXDialog::eventFilter(watched, event);
}

void TfrmEditCommandParameters::ShowCommandInformation() {
    if (!m_commandInformation) return;
    m_commandInformation->Fill(m_operator ? m_operator->Command : nullptr);
    m_commandInformation->exec();
}

void TfrmEditCommandParameters::ShowParameterInformation() {
    if (!m_paramInformation) return;
    QTreeWidgetItem *current = inspParams->currentItem();
    // Only children of the category count; the category row itself gives -1, which leads to the
    // error prompt.
    const int position = current && current->parent() == m_category ? m_category->indexOfChild(current) : -1;
    if (position < 0 || position >= RowCount()) {
        Prompts().Error(Msg(TQVXMsg::Msg_SelectParameterFirst));
        return;
    }
    m_paramInformation->Fill(m_rows[static_cast<std::size_t>(position)].Param,
                             m_operator ? m_operator->Command : nullptr);
    m_paramInformation->exec();
}

// Cancelling clears Accepted and the operator before closing, so nothing from this edit is
// written.
void TfrmEditCommandParameters::reject() {
    Accepted = false;
    m_operator = nullptr;
    TQVXDialog::reject();
}
