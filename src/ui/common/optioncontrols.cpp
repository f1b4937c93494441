/*
 * Binds a dialog's widgets to the fields of an option struct through a table of rows, each naming
 * a control, a kind and a pointer to a member. The constructor finds each row's control by object
 * name and records it together with its optional enabler check box. Load writes the values into
 * the controls, Store reads them back, and UpdateEnabling enables controls from their enablers.
 * Rows whose control is absent are skipped with a warning. What a row does depends on the widget
 * type its control actually has.
 */
#include "ui/common/optioncontrols.h"

#include "settings/commonoptions.h"
#include "settings/editorsettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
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
    // Only a group box qualifies, and the first button group found below it is taken.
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
    // A missing control is reported, and its row is left unbound rather than failing.
    if (!control) qWarning("The option control %s is missing from %s.", name, dialog->metaObject()->className());
    return control;
}

// An empty font name stands for the system's fixed-width font.
void ShowFont(QFontComboBox *box, const QString &name) {
    box->setCurrentFont(name.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(name));
}

} // namespace

template <typename Values>
TQVXOptionControls<Values>::TQVXOptionControls(QWidget *dialog, std::span<const Row> table) : QObject(dialog) {
    for (const Row &def : table) {
        if (!def.Control) continue;
        QWidget *control = FindControl(dialog, def.Control);
        if (!control) continue;
        QCheckBox *enabler = nullptr;
        if (def.Enabler) {
            // The enabler is named by another row's Key. It takes effect only if that row's
            // control is a check box; otherwise this control is never disabled.
            const auto enablerDef = std::find_if(table.begin(), table.end(),
                                                 [&](const Row &d) { return std::string_view(d.Key) == def.Enabler; });
            if (enablerDef != table.end() && enablerDef->Control)
                enabler = qobject_cast<QCheckBox *>(FindControl(dialog, enablerDef->Control));
        }
        if (auto *spin = qobject_cast<QSpinBox *>(control); spin && def.HasRange()) spin->setRange(def.Min, def.Max);
        // Def points into the table, so the table must outlive this object.
        m_bound.push_back({&def, control, enabler});
    }
    // The set makes sure a check box that enables several controls is connected only once.
    std::set<QCheckBox *> enablers;
    for (const Bound &b : m_bound)
        if (b.Enabler && enablers.insert(b.Enabler).second)
            connect(b.Enabler, &QCheckBox::toggled, this, &TQVXOptionControls::UpdateEnabling);
}

template <typename Values> void TQVXOptionControls<Values>::Load(const Values &values) const {
    for (const Bound &b : m_bound) {
        const Row &def = *b.Def;
        switch (def.Kind) {
        case TQVXOptionKind::Flag:
            if (auto *check = qobject_cast<QCheckBox *>(b.Control))
                check->setChecked(values.*def.FlagMember != def.Inverted);
            // A combo box of two items: the second is the flag set.
            if (auto *combo = qobject_cast<QComboBox *>(b.Control))
                combo->setCurrentIndex(values.*def.FlagMember ? 1 : 0);
            break;
        case TQVXOptionKind::Number:
            if (auto *spin = qobject_cast<QSpinBox *>(b.Control)) spin->setValue(values.*def.NumberMember);
            if (QButtonGroup *group = ChoiceButtons(b.Control)) CheckValue(group, values.*def.NumberMember);
            break;
        case TQVXOptionKind::Text:
            if (auto *edit = qobject_cast<QLineEdit *>(b.Control)) edit->setText(values.*def.TextMember);
            if (auto *memo = qobject_cast<QPlainTextEdit *>(b.Control)) {
                QString text = values.*def.TextMember;
                // The edit gets LF line ends, and Store turns them back into CR LF.
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                memo->setPlainText(text);
            }
            if (auto *font = qobject_cast<QFontComboBox *>(b.Control)) ShowFont(font, values.*def.TextMember);
            break;
        }
    }
    // This is called even when no enabler changed, because setChecked emits toggled only on a
    // change.
    UpdateEnabling();
}

template <typename Values> void TQVXOptionControls<Values>::Store(Values &values) const {
    for (const Bound &b : m_bound) {
        const Row &def = *b.Def;
        switch (def.Kind) {
        case TQVXOptionKind::Flag:
            if (auto *check = qobject_cast<QCheckBox *>(b.Control))
                values.*def.FlagMember = check->isChecked() != def.Inverted;
            // Any index other than 1, including -1 for an empty combo box, stores false.
            if (auto *combo = qobject_cast<QComboBox *>(b.Control)) values.*def.FlagMember = combo->currentIndex() == 1;
            break;
        case TQVXOptionKind::Number:
            if (auto *spin = qobject_cast<QSpinBox *>(b.Control)) {
                // This commits text that was typed but not yet confirmed, which value() would
                // otherwise not reflect.
                spin->interpretText();
                values.*def.NumberMember = spin->value();
            }
            if (QButtonGroup *group = ChoiceButtons(b.Control); group && group->checkedId() >= 0)
                values.*def.NumberMember = group->checkedId();
            break;
        case TQVXOptionKind::Text:
            if (auto *font = qobject_cast<QFontComboBox *>(b.Control))
                values.*def.TextMember = font->currentFont().family();
            else if (auto *edit = qobject_cast<QLineEdit *>(b.Control))
                values.*def.TextMember = def.Trimmed ? edit->text().trimmed() : edit->text();
            if (auto *memo = qobject_cast<QPlainTextEdit *>(b.Control)) {
                QString text = memo->toPlainText();
                text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
                values.*def.TextMember = text;
            }
            break;
        }
    }
}

template <typename Values> void TQVXOptionControls<Values>::UpdateEnabling() const {
    for (const Bound &b : m_bound)
        if (b.Enabler) b.Control->setEnabled(b.Enabler->isChecked());
}

// The member definitions live in this file, so only these two value types can be used with the
// template.
template class TQVXOptionControls<TQVXCommonOptions>;
template class TQVXOptionControls<TQVXEditorSettings>;
