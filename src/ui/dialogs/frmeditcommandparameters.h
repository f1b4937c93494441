#pragma once
// The parameter editor: one row per parameter of an operator's command, each
// with an editor for its kind, checked on OK and only then written into the
// operator; an operator without a command is edited as its free text. One
// instance lives for the whole run.

#include "ui/common/dialog.h"

#include <QDate>
#include <QTime>

#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQVXCommandList;
class TQVXOperator;
class TQVXOptions;
class TfrmInformationOnCommand;
class TfrmInformationOnParam;
struct TQVXParam;

class TfrmEditCommandParameters : public TQVXDialog {
    Q_OBJECT
  public:
    TfrmEditCommandParameters(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent = nullptr);

    // Fills the editor for every parameter of the operator's command, or for its free text.
    // A new operator gets its required parameters from the editors' first values; an
    // existing one keeps every value the user does not change.
    void EditOperator(TQVXOperator *op, bool isNew = false);
    // The same with only the parameters at these catalogue indices (ascending).
    void EditOperatorSubset(TQVXOperator *op, const std::vector<int> &indices);

    // Left with OK: the operator has been changed in place.
    bool Accepted = false;

    // The windows the two information buttons open; without them the buttons stay disabled.
    void SetInformationWindows(TfrmInformationOnCommand *command, TfrmInformationOnParam *param);
    // The catalogue a redirection's target takes a second redirection from, as in
    // "listing.txt 2>&1"; without it such a target is refused.
    void SetCommands(const TQVXCommandList *commands) { m_commands = commands; }
    void ShowCommandInformation();
    void ShowParameterInformation();

    QTreeWidget *Inspector() const { return inspParams; }
    QCheckBox *DoNotPrint() const { return chkDoNotPrintWhileExecution; }
    // The editor widget of parameter row k (below the category row), for tests and keyboard use.
    QWidget *RowEditor(int k) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The text OK would write for row k.
    QString RowText(int k) const;

    void reject() override;

  protected:
    TQVXValidation Validate() override;
    void Apply() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Row {
        const TQVXParam *Param = nullptr; // null for the free-text row
        QTreeWidgetItem *Item = nullptr;
        QWidget *Editor = nullptr;
        bool HadValue = false; // the operator had a value for the parameter
        bool Touched = false;  // the user changed the editor
    };

    void Fill(TQVXOperator *op, const std::vector<int> *indices, bool isNew);
    void AddRow(const TQVXParam *param, const QString &initial, bool hadValue);
    // Untouched rows keep the operator's value, and an untouched optional row without one adds nothing.
    bool Writes(const Row &row) const;
    // The row of a redirection's target, whose operators are written as redirections, never escaped.
    bool IsRedirectionTarget(const Row &row) const;
    void Highlight();

    TQVXOptions &m_options;
    TQVXOperator *m_operator = nullptr;
    bool m_new = false;
    std::vector<int> m_paramIndices;
    std::vector<Row> m_rows;
    QDate m_filledDate;
    QTime m_filledTime;

    QTreeWidget *inspParams;
    QTreeWidgetItem *m_category = nullptr;
    QCheckBox *chkDoNotPrintWhileExecution;
    QPushButton *btnInformationOnCommand;
    QPushButton *btnInformationOnParameter;
    TfrmInformationOnCommand *m_commandInformation = nullptr;
    TfrmInformationOnParam *m_paramInformation = nullptr;
    const TQVXCommandList *m_commands = nullptr;
};

// The texts dates and times are written with: the user's short date and long time formats.
QString DateText(const QDate &date);
QString TimeText(const QTime &time);
