#pragma once
// The command chooser: picks the catalogue command of a new item, or takes a
// command line the user types. It only returns the choice; the caller makes the
// operator and opens the editor the choice names. One instance lives for the whole run.

#include "ui/common/dialog.h"
#include "ui/dialogs/frmsearchcommand.h"

#include <QStyle>

#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;
class QToolButton;
class TQVXCommand;
class TQVXCommandCatalogue;
class TQVXOptions;

// The editor that creates or edits an operator of a command.
enum class TQVXEditorKind { Parameters, If, For, Redirection, Chain };

// ">", ">>", "<", "|", "||", "&&", "&&&&" exactly, "if" and "for" in any letter case.
bool IsCompoundCommandName(std::string_view name);
// The editor of a new operator of the command with this name.
TQVXEditorKind EditorForName(std::string_view name);
// A test an IF condition makes (exist, defined, errorlevel, cmdextversion, a comparison).
bool IsConditionName(std::string_view name);

// What a use of the chooser offers: new items (commands and compound commands),
// the command of a compound command (commands, and compound ones for nesting),
// or an IF condition (only the tests).
enum class TQVXChooserUse { NewItem, SubCommand, Condition };

class TfrmInsertCommand : public TQVXDialog {
    Q_OBJECT
  public:
    // historyFile: where the search keeps its history (the XML settings file when empty).
    TfrmInsertCommand(const TQVXCommandCatalogue &catalogue, TQVXOptions &options, TQVXPrompts &prompts,
                      QWidget *parent = nullptr, const QString &historyFile = QString());

    // Fills the list for the coming use; callers call it before every showing.
    void FillCommandList(bool allowCompound);
    void FillCommandList(TQVXChooserUse use);

    // The outcome, tested in this order: Cancelled; IsOtherCommand with
    // OtherCommandText; the catalogue command at ChosenIndex.
    bool Cancelled = true;
    int ChosenIndex = -1;
    bool IsOtherCommand = false;
    QString OtherCommandText;

    QListWidget *List() const { return lbCommands; }
    // The catalogue index of each row.
    const std::vector<int> &RowCommands() const { return m_rowCommands; }
    TfrmSearchCommand *SearchDialog() const { return m_search; }

    // Selects the next row that starts with the letter or digit c, wrapping to the top.
    void TypeAhead(QChar c);
    void FindCommand();
    void FindNext();
    void SwitchNamesAndDescriptions();
    void AddAnotherCommand();

    void reject() override;

  protected:
    TQVXValidation Validate() override;
    void Apply() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Fill(TQVXChooserUse use, bool withoutCompound);
    void RowSelected();
    QToolButton *ToolButton(const char *name, const char *hint, QStyle::StandardPixmap icon);

    const TQVXCommandCatalogue &m_catalogue;
    TQVXOptions &m_options;
    TfrmSearchCommand *m_search;
    bool m_allowCompound = true;
    TQVXChooserUse m_use = TQVXChooserUse::NewItem;
    // The command chosen last, selected again when the chooser reopens.
    int m_lastChosen = -1;
    std::vector<int> m_rowCommands;
    QString m_searchText;
    TQVXSearchKind m_searchKind = TQVXSearchKind::Name;
    int m_searchPosition = -1;
    // The next FindNext starts with the best match instead of the one after the current row.
    bool m_freshSearch = false;

    QListWidget *lbCommands;
    QLabel *lblCommandName;
    QLabel *lblCommandDescription;
    QLabel *lblDangerous;
};
