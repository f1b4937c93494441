/*
 * Builds a Yes/No question box with a question icon and a check box for never asking again. It
 * also provides ConfirmRemove, which decides on removal from the stored option. Ask runs the box
 * modally and returns both the answer and the check box's state. ConfirmRemove asks through the
 * prompts only while the option is on, and writes the option straight back.
 */
#include "ui/dialogs/frmdeleteconfirmation.h"

#include "settings/commonoptions.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TfrmDeleteConfirmation::TfrmDeleteConfirmation(TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("RemovingCommandConfirmation"), parent) {
    setObjectName(QStringLiteral("frmDeleteConfirmation"));
    setWindowTitle(QStringLiteral("Removing Command Confirmation"));
    // The question has only its two answers: no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *picture = Named<QLabel>("Image1", this);
    // The icon is sized with the style's message-box metric, so it matches standard message boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    picture->setAlignment(Qt::AlignTop);
    MarkDynamicText(picture);
    auto *question = Named<QLabel>("lblQuestion", QStringLiteral("Do you really want to remove this command?"), this);
    question->setWordWrap(true);
    question->setMinimumWidth(340);
    chkDontShowAgain = Named<QCheckBox>("chkDontShowAgain", QStringLiteral("Don't show this message again"), this);

    auto *yes = Named<QPushButton>("btnYes", QStringLiteral("&Yes"), this);
    auto *no = Named<QPushButton>("btnNo", QStringLiteral("&No"), this);
    // No is the answer of Enter and, as reject, of Esc.
    yes->setAutoDefault(false);
    no->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &TfrmDeleteConfirmation::accept);
    connect(no, &QPushButton::clicked, this, &TfrmDeleteConfirmation::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);
    // The icon spans the question and check box rows; row 2 is an 8-pixel gap before the buttons
    // in row 3.
    layout->addWidget(picture, 0, 0, 2, 1);
    layout->addWidget(question, 0, 1);
    layout->addWidget(chkDontShowAgain, 1, 1);
    layout->setRowMinimumHeight(2, 8);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // The box takes exactly its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    no->setFocus();
}

TQVXRemovalAnswer TfrmDeleteConfirmation::Ask() {
    // Any result other than Accepted, including Esc, counts as No.
    const bool yes = exec() == QDialog::Accepted;
    return {yes, chkDontShowAgain->isChecked()};
}

bool ConfirmRemove(TQVXOptions &options, TQVXPrompts &prompts) {
    const char *const key = "optShowDeleteCommandConfirmation";
    options.ReadOne(key);
    if (!options.Values().optShowDeleteCommandConfirmation) return true;
    const TQVXRemovalAnswer answer = prompts.ConfirmRemoval();
    // Copies all values so that setting one field writes the others back unchanged. For example,
    // Yes with the box ticked removes the item and stores false, so the next call returns true
    // without asking.
    TQVXCommonOptions values = options.Values();
    values.optShowDeleteCommandConfirmation = !answer.DontShowAgain;
    options.SetValues(values);
    options.WriteOne(key);
    return answer.Remove;
}
