/*
 * Builds the find and replace windows from one constructor, whose flag adds the replacement row
 * and the Replace and Replace All buttons and hides the direction row. The windows only gather the
 * search text, the two options and the direction, and emit FindNext, Replace or ReplaceAll;
 * whatever connects to those signals does the searching. Open empties the text fields and brings
 * the non-modal window forward.
 */
#include "ui/main/findreplace.h"

#include "ui/common/dialogparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Passes false, so edtReplace stays null in a plain find window; Down() tells the two windows
// apart by that null.
TfrmFindText::TfrmFindText(TQVXPrompts &prompts, QWidget *parent) : TfrmFindText(prompts, parent, false) {}

// Both windows share one page.
TfrmFindText::TfrmFindText(TQVXPrompts &prompts, QWidget *parent, bool replace)
    : TQVXDialog(prompts, QStringLiteral("FindingandReplacingText"), parent) {
    setObjectName(replace ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    auto *layout = new QHBoxLayout(this);
    auto *fields = new QGridLayout;
    layout->addLayout(fields, 1);
    edtFind = Named<QLineEdit>("edtFind", this);
    auto *findLabel = Named<QLabel>("lblFind", QStringLiteral("Fi&nd what:"), this);
    findLabel->setBuddy(edtFind);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(edtFind, 0, 1);
    // The next free grid row: the check boxes start at row 1 in the find window and at row 2 when
    // the replacement row was added.
    int row = 1;
    if (replace) {
        edtReplace = Named<QLineEdit>("edtReplace", this);
        auto *replaceLabel = Named<QLabel>("lblReplace", QStringLiteral("Re&place with:"), this);
        replaceLabel->setBuddy(edtReplace);
        fields->addWidget(replaceLabel, row, 0);
        fields->addWidget(edtReplace, row, 1);
        ++row;
    }
    chkWholeWord = Named<QCheckBox>("chkWholeWord", QStringLiteral("Match &whole word only"), this);
    chkMatchCase = Named<QCheckBox>("chkMatchCase", QStringLiteral("Match &case"), this);
    fields->addWidget(chkWholeWord, row++, 0, 1, 2);
    fields->addWidget(chkMatchCase, row++, 0, 1, 2);
    cbDirection = Named<QComboBox>("cbDirection", this);
    cbDirection->addItems({QStringLiteral("Up"), QStringLiteral("Down")});
    // Index 1 is "Down", the same index Down() and SetDown() use, so a new find window searches
    // down.
    cbDirection->setCurrentIndex(1);
    auto *directionLabel = Named<QLabel>("lblDirection", QStringLiteral("&Direction:"), this);
    directionLabel->setBuddy(cbDirection);
    fields->addWidget(directionLabel, row, 0);
    fields->addWidget(cbDirection, row++, 1);
    // The replace window searches down from the caret, so it offers no direction.
    directionLabel->setVisible(!replace);
    cbDirection->setVisible(!replace);
    // Stretches the empty row below the last field, so the fields stay at the top when the window
    // grows.
    fields->setRowStretch(row, 1);

    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    btnFindNext = Named<QPushButton>("btnFindNext", QStringLiteral("&Find Next"), this);
    // Makes Enter in a text field press Find Next.
    btnFindNext->setDefault(true);
    buttons->addWidget(btnFindNext);
    connect(btnFindNext, &QPushButton::clicked, this, [this] { emit FindNext(); });
    if (replace) {
        auto *replaceOne = Named<QPushButton>("btnReplace", QStringLiteral("&Replace"), this);
        auto *replaceAll = Named<QPushButton>("btnReplaceAll", QStringLiteral("Replace &All"), this);
        buttons->addWidget(replaceOne);
        buttons->addWidget(replaceAll);
        // The cast holds because this branch runs only when replace is true, which the replace
        // window's constructor passes; the signal is emitted on a click, after construction has
        // finished.
        connect(replaceOne, &QPushButton::clicked, this,
                [this] { emit static_cast<TfrmReplaceText *>(this)->Replace(); });
        connect(replaceAll, &QPushButton::clicked, this,
                [this] { emit static_cast<TfrmReplaceText *>(this)->ReplaceAll(); });
    }
    auto *close = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
    buttons->addWidget(close);
    buttons->addStretch(1);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

QString TfrmFindText::Text() const { return edtFind->text(); }

TQVXSearchOptions TfrmFindText::Options() const { return {chkMatchCase->isChecked(), chkWholeWord->isChecked()}; }

// Only the replace window has edtReplace, so it always reports down whatever its hidden combo
// holds; in the find window, index 0 ("Up") gives false.
bool TfrmFindText::Down() const { return edtReplace || cbDirection->currentIndex() == 1; }

void TfrmFindText::SetDown(bool down) { cbDirection->setCurrentIndex(down ? 1 : 0); }

void TfrmFindText::Open() {
    // The search text is emptied before showing, and the focus is set last so that, after
    // activateWindow, typing goes straight into it.
    edtFind->clear();
    show();
    raise();
    activateWindow();
    edtFind->setFocus();
}

TfrmReplaceText::TfrmReplaceText(TQVXPrompts &prompts, QWidget *parent) : TfrmFindText(prompts, parent, true) {}

QString TfrmReplaceText::Replacement() const { return edtReplace->text(); }

void TfrmReplaceText::Open() {
    // The replacement is emptied here; the base Open then empties the search text, shows the
    // window and focuses the search field.
    edtReplace->clear();
    TfrmFindText::Open();
}
