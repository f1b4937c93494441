/*
 * Builds the export format dialog: a picture, a prompt and three radio buttons in one exclusive
 * button group, above an OK, Cancel and Help row. The buttons sit in m_choices in the order HTML,
 * RTF, TeX, so an index into that array is the format number Format returns and SetFormat takes.
 */
#include "ui/dialogs/frmexportchooseformat.h"

#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmExportChooseFormat::TfrmExportChooseFormat(TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("ExportingaBatchFile"), parent) {
    setObjectName(QStringLiteral("frmExportChooseFormat"));
    setWindowTitle(QStringLiteral("Export Batch File"));
    auto *picture = Named<QLabel>("Image1", this);
    picture->setPixmap(
        QIcon::fromTheme(QStringLiteral("document-export"), style()->standardIcon(QStyle::SP_DialogSaveButton))
            .pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    MarkDynamicText(picture);
    auto *text = Named<QLabel>(
        "Label1", QStringLiteral("Choose the file format you want to use for exporting your batch file:"), this);
    text->setWordWrap(true);
    m_choices[0] = Named<QRadioButton>("rbHTML", QStringLiteral("HTML"), this);
    m_choices[1] = Named<QRadioButton>("rbRTF", QStringLiteral("RTF (Microsoft Word)"), this);
    m_choices[2] = Named<QRadioButton>("rbTeX", QStringLiteral("TeX"), this);
    auto *group = new QButtonGroup(this);
    auto *choices = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        group->addButton(m_choices[i], i);
        choices->addWidget(m_choices[i]);
    }
    // HTML is checked from the start, so a dialog shown without SetFormat reports format 0.
    m_choices[0]->setChecked(true);
    auto *right = new QVBoxLayout;
    right->addWidget(text);
    right->addSpacing(6);
    right->addLayout(choices);
    right->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(picture);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(ButtonRow(OK | Cancel | Help));
    setMinimumWidth(420);
}

int TfrmExportChooseFormat::Format() const {
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->isChecked()) return i;
    // Reached only if no button is checked; it falls back to HTML, the same as the initial choice.
    return 0;
}

// Out-of-range numbers are clamped, so -1 checks HTML and 7 checks TeX; the exclusive group
// unchecks the button that was on.
void TfrmExportChooseFormat::SetFormat(int format) { m_choices[qBound(0, format, 2)]->setChecked(true); }
