#pragma once
// TQVXOptionControls: the controls of a dialog that edit rows of the option
// table, found by the rows' control names. Loading, storing and enabling loop
// over the table, so a new option needs its row and a control of that name only.

#include "settings/commonoptions.h"

#include <QObject>

#include <span>
#include <vector>

class QCheckBox;
class QWidget;

class TQVXOptionControls : public QObject {
  public:
    // Finds the rows' controls below dialog (its child), takes the spin boxes' ranges
    // from the rows and lets each enabler's check box update the enabling at once.
    TQVXOptionControls(QWidget *dialog, std::span<const TQVXOptionDef> table);

    // Sets every control from its option, then the enabling.
    void Load(const TQVXCommonOptions &values) const;
    // Copies every control into its option. A spin box takes its typed text first and
    // keeps its range; a choice with no button checked keeps the option's value; the
    // lines of a plain text edit are joined with CR LF.
    void Store(TQVXCommonOptions &values) const;
    // Enables each control exactly while its enabler's check box is checked.
    void UpdateEnabling() const;

  private:
    struct Bound {
        const TQVXOptionDef *Def;
        QWidget *Control;
        QCheckBox *Enabler; // null when the control is always enabled
    };
    std::vector<Bound> m_bound;
};
