#include "ui/common/optioncontrols.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtDebug>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

// A choice's radio buttons sit in its group box, in a button group whose ids are the option's values.
QButtonGroup *ChoiceButtons(QWidget *control) {
    return qobject_cast<QGroupBox *>(control) ? control->findChild<QButtonGroup *>() : nullptr;
}

void CheckValue(QButtonGroup *group, int value) {
    // With exclusive buttons one cannot uncheck them all; a value without a button checks none.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(group->id(b) == value);
    group->setExclusive(true);
}

QWidget *FindControl(QWidget *dialog, const char *name) {
    QWidget *control = dialog->findChild<QWidget *>(QLatin1String(name));
    if (!control) qWarning("The option control %s is missing from %s.", name, dialog->metaObject()->className());
    return control;
}

} // namespace

TQVXOptionControls::TQVXOptionControls(QWidget *dialog, std::span<const TQVXOptionDef> table) : QObject(dialog) {
    for (const TQVXOptionDef &def : table) {
        if (!def.Control) continue;
        QWidget *control = FindControl(dialog, def.Control);
        if (!control) continue;
        QCheckBox *enabler = nullptr;
        if (def.Enabler) {
            const auto enablerDef = std::find_if(table.begin(), table.end(), [&](const TQVXOptionDef &d) {
                return std::string_view(d.Key) == def.Enabler;
            });
            if (enablerDef != table.end() && enablerDef->Control)
                enabler = qobject_cast<QCheckBox *>(FindControl(dialog, enablerDef->Control));
        }
        if (auto *spin = qobject_cast<QSpinBox *>(control); spin && def.HasRange()) spin->setRange(def.Min, def.Max);
        m_bound.push_back({&def, control, enabler});
    }
    std::set<QCheckBox *> enablers;
    for (const Bound &b : m_bound)
        if (b.Enabler && enablers.insert(b.Enabler).second)
            connect(b.Enabler, &QCheckBox::toggled, this, &TQVXOptionControls::UpdateEnabling);
}

void TQVXOptionControls::Load(const TQVXCommonOptions &values) const {
    for (const Bound &b : m_bound) {
        const TQVXOptionDef &def = *b.Def;
        switch (def.Kind) {
        case TQVXOptionKind::Flag:
            if (auto *check = qobject_cast<QCheckBox *>(b.Control)) check->setChecked(values.*def.FlagMember);
            break;
        case TQVXOptionKind::Number:
            if (auto *spin = qobject_cast<QSpinBox *>(b.Control)) spin->setValue(values.*def.NumberMember);
            if (QButtonGroup *group = ChoiceButtons(b.Control)) CheckValue(group, values.*def.NumberMember);
            break;
        case TQVXOptionKind::Text:
            if (auto *edit = qobject_cast<QLineEdit *>(b.Control)) edit->setText(values.*def.TextMember);
            if (auto *memo = qobject_cast<QPlainTextEdit *>(b.Control)) {
                QString text = values.*def.TextMember;
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                memo->setPlainText(text);
            }
            break;
        }
    }
    UpdateEnabling();
}

void TQVXOptionControls::Store(TQVXCommonOptions &values) const {
    for (const Bound &b : m_bound) {
        const TQVXOptionDef &def = *b.Def;
        switch (def.Kind) {
        case TQVXOptionKind::Flag:
            if (auto *check = qobject_cast<QCheckBox *>(b.Control)) values.*def.FlagMember = check->isChecked();
            break;
        case TQVXOptionKind::Number:
            if (auto *spin = qobject_cast<QSpinBox *>(b.Control)) {
                spin->interpretText();
                values.*def.NumberMember = spin->value();
            }
            if (QButtonGroup *group = ChoiceButtons(b.Control); group && group->checkedId() >= 0)
                values.*def.NumberMember = group->checkedId();
            break;
        case TQVXOptionKind::Text:
            if (auto *edit = qobject_cast<QLineEdit *>(b.Control)) values.*def.TextMember = edit->text();
            if (auto *memo = qobject_cast<QPlainTextEdit *>(b.Control)) {
                QString text = memo->toPlainText();
                text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
                values.*def.TextMember = text;
            }
            break;
        }
    }
}

void TQVXOptionControls::UpdateEnabling() const {
    for (const Bound &b : m_bound)
        if (b.Enabler) b.Control->setEnabled(b.Enabler->isChecked());
}
