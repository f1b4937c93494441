#pragma once
// TQVXCompoundEditor: what the four compound command editors share: the header,
// one row per sub-command slot with its rendering and edit button, the echo
// check box, OK, Cancel and Help. Each opening makes a new instance, which works
// on its own copies of the sub-commands, so Cancel leaves the operator as it was.

#include "settings/messages.h"
#include "ui/common/dialog.h"

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TQVXCommandList;
class TQVXLanguageFile;
class TQVXMarkupLabel;
class TQVXOperator;
class TfrmEditCommandParameters;
class TfrmInformationOnCommand;
class TfrmInsertCommand;

// What the editors open for their sub-commands.
struct TQVXCompoundServices {
    TQVXPrompts &Prompts;
    const TQVXCommandList &Commands;
    TfrmInsertCommand *Chooser;
    TfrmEditCommandParameters *Parameters;
    const TQVXLanguageFile *Language;                // each new instance is translated with it; may be null
    TfrmInformationOnCommand *Information = nullptr; // without it the information button stays disabled
};

class TQVXCompoundEditor : public TQVXDialog {
    Q_OBJECT
  public:
    TQVXCompoundEditor(const TQVXCompoundServices &services, QWidget *parent);
    ~TQVXCompoundEditor() override;

    // Shows the operator; it is changed in place on OK only.
    void Open(TQVXOperator *op);
    bool Accepted = false;

    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    TQVXMarkupLabel *SlotLabel(int slot) const;
    const TQVXOperator *SlotOperator(int slot) const;
    // The slot's edit button: the chooser for an empty slot, the slot's editor otherwise.
    void EditSlot(int slot);
    // The slot's "Another command..." button: the chooser, whose choice replaces the slot's command on OK.
    void PickSubCommand(int slot);
    QCheckBox *DoNotPrint() const { return chkDoNotPrintWhileExecution; }

    void reject() override;

  protected:
    void showEvent(QShowEvent *event) override;
    // Adds a slot's row: caption, rendering, edit button (named after the label).
    QPushButton *AddSlot(int position, const char *captionName, const char *caption, const char *labelName,
                         const char *buttonName, const char *buttonText, TQVXMsg missing);
    // During WriteBack: whether the slot's command differs from the one the editor opened with.
    bool SlotChanged(int slot) const;
    // During WriteBack of a chain or redirection: a new first command that is an
    // IF or FOR is written in parentheses, so that it does not swallow the rest.
    void KeepFirstCommandWhole();
    // The editor's own part of opening and of OK.
    virtual void Opened() {}
    virtual void WriteBack() {}
    void Apply() final;
    // Position `position` of the edited operator's sub-operators takes op (made to exist).
    void PutSubOperator(int position, std::unique_ptr<TQVXOperator> op);
    std::unique_ptr<TQVXOperator> TakeSlot(int slot);
    void SetSlot(int slot, std::unique_ptr<TQVXOperator> op);
    const TQVXCompoundServices &Services() const { return m_services; }

    TQVXOperator *m_op = nullptr;
    QVBoxLayout *m_extras; // rows below the slots
    // The slot edited in the parameter editor even when it holds sub-operators (the IF's condition).
    int m_parametersOnlySlot = -1;

  private:
    struct Slot {
        int Position;
        TQVXMsg Missing; // shown while the slot is empty
        TQVXMarkupLabel *Label;
        std::unique_ptr<TQVXOperator> Operator;
        std::string OriginalLine; // the slot's line when the editor opened
        QPushButton *Replace;
    };
    void ShowSlot(const Slot &slot);
    void OrderTabsAsShown();
    static std::string LineOf(TQVXOperator *op);
    bool EditInParameters(TQVXOperator &op, bool isNew);

    TQVXCompoundServices m_services;
    std::vector<Slot> m_slots;
    std::vector<bool> m_changed;
    QGridLayout *m_grid;
    QLabel *lblCommandName;
    QLabel *lblDescription;
    QCheckBox *chkDoNotPrintWhileExecution;
};

// Opens, as a new instance, the editor the operator's command names (an IF, FOR,
// redirection or chain editor) on op; true when it ended with OK, op changed then.
// False at once for an operator without a command.
bool EditCompoundOperator(const TQVXCompoundServices &services, TQVXOperator &op, QWidget *parent);
// The same instance without showing it, for tests and for looking at it.
std::unique_ptr<TQVXCompoundEditor> MakeCompoundEditor(const TQVXCompoundServices &services, const TQVXOperator &op,
                                                       QWidget *parent);
