#pragma once
// TQVXOptionControls: the controls of a dialog that edit the rows of an option
// table (the common options, the editor settings), found by the rows' control
// names. Loading, storing and enabling loop over the table, so a new option
// needs its row and a control of that name only.

#include "settings/optiontable.h"

#include <QObject>

#include <span>
#include <vector>

class QCheckBox;
class QWidget;

template <typename Values> class TQVXOptionControls : public QObject {
  public:
    using Row = TQVXOptionRow<Values>;

    // Finds the rows' controls below dialog (its child), takes the spin boxes' ranges
    // from the rows and lets each enabler's check box update the enabling at once.
    TQVXOptionControls(QWidget *dialog, std::span<const Row> table);

    // Sets every control from its option, then the enabling.
    void Load(const Values &values) const;
    // Copies every control into its option. A spin box takes its typed text first and
    // keeps its range; a choice with no button checked keeps the option's value; the
    // lines of a plain text edit are joined with CR LF; a font choice gives its family.
    void Store(Values &values) const;
    // Enables each control exactly while its enabler's check box is checked.
    void UpdateEnabling() const;

  private:
    struct Bound {
        const Row *Def;
        QWidget *Control;
        QCheckBox *Enabler; // null when the control is always enabled
    };
    std::vector<Bound> m_bound;
};
