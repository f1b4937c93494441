/*
 * Builds the two update dialogs: an offer of a newer version, and the progress of its download.
 * Both show the old and new versions in the same two-row caption/value grid. In the offer,
 * SetOffer fills the versions and notes, and ToggleDetails flips the visibility of the read-only
 * notes box. ShowDetailsLink then rewrites the link text to match whatever DetailsShown reports.
 * The progress dialog is modeless and stays on top. SetProgress switches its bar between a
 * kibibyte range and a busy display, and closing or rejecting it only emits CancelRequested.
 */
#include "ui/dialogs/frmupdate.h"

#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window is this high with the release notes hidden, and this high with them shown.
constexpr int CollapsedHeight = 140;
constexpr int ExpandedHeight = 240;

// A selectable label for a value whose text is filled in later, so it also goes through
// MarkDynamicText.
QLabel *ValueLabel(const char *name, QWidget *parent) {
    auto *label = Named<QLabel>(name, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MarkDynamicText(label);
    return label;
}

// "Old version:" and "New version:" with their values, in two rows.
QGridLayout *VersionRows(QLabel *oldCaption, QLabel *oldValue, QLabel *newCaption, QLabel *newValue) {
    auto *grid = new QGridLayout;
    grid->addWidget(oldCaption, 0, 0);
    grid->addWidget(oldValue, 0, 1);
    grid->addWidget(newCaption, 1, 0);
    grid->addWidget(newValue, 1, 1);
    // Only the value column stretches, so the captions keep their natural width and line up in
    // both rows.
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

TfrmUpdateAvailable::TfrmUpdateAvailable(TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QString(), parent) {
    setObjectName(QStringLiteral("frmUpdateAvailable"));
    setWindowTitle(QStringLiteral("Update Available"));
    lblMessage = Named<QLabel>(
        "lblMessage",
        QStringLiteral("A new version of Quivex is available. Do you want to download and install it now?"), this);
    lblMessage->setWordWrap(true);
    lblOldVersion = Named<QLabel>("lblOldVersion", QStringLiteral("Installed version:"), this);
    lblOldVer = ValueLabel("lblOldVer", this);
    lblNewVersion = Named<QLabel>("lblNewVersion", QStringLiteral("New version:"), this);
    lblNewVer = ValueLabel("lblNewVer", this);
    lblDetails = Named<QLabel>("lblDetails", this);
    lblDetails->setTextFormat(Qt::RichText);
    lblDetails->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblDetails->setFocusPolicy(Qt::StrongFocus);
    MarkDynamicText(lblDetails);
    // The label holds a single link, so any activation toggles the notes; the href itself is never
    // checked.
    connect(lblDetails, &QLabel::linkActivated, this, &TfrmUpdateAvailable::ToggleDetails);
    mDetails = Named<QPlainTextEdit>("mDetails", this);
    mDetails->setReadOnly(true);
    // The notes start hidden; DetailsShown reads this state, so the link set below begins with the
    // open message.
    mDetails->hide();

    btnUpdate = Named<QPushButton>("btnUpdate", QStringLiteral("Update"), this);
    btnUpdate->setDefault(true);
    btnCancel = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
    connect(btnUpdate, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblDetails);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addLayout(VersionRows(lblOldVersion, lblOldVer, lblNewVersion, lblNewVer));
    // While shown, the notes box takes the extra height; while it is hidden, the spacer after it
    // takes that height, so the buttons stay at the bottom.
    layout->addWidget(mDetails, 1);
    layout->addStretch(0);
    layout->addLayout(buttons);
    // Gives the link its first text; SetOffer and ToggleDetails call it again so the text keeps
    // matching the notes' visibility.
    ShowDetailsLink();
    resize(420, CollapsedHeight);
    btnUpdate->setFocus();
}

void TfrmUpdateAvailable::SetOffer(const QString &current, const QString &newer, const QString &notes,
                                   bool notesAvailable) {
    lblOldVer->setText(current);
    lblNewVer->setText(newer);
    // Without notes the box holds the not-available message, so opening the details still shows
    // something.
    mDetails->setPlainText(notesAvailable ? notes : Msg(TQVXMsg::Msg_UpdateDetailsNotAvailable));
    ShowDetailsLink();
}

void TfrmUpdateAvailable::ToggleDetails() {
    const bool show = !DetailsShown();
    mDetails->setVisible(show);
    ShowDetailsLink();
    // A longer message in another language may need more than the usual heights.
    layout()->activate();
    // The layout is activated first so that minimumSizeHint accounts for the notes box just shown
    // or hidden. Example: when expanding to content that needs 260 pixels the height becomes 260,
    // otherwise 240.
    resize(width(), std::max(show ? ExpandedHeight : CollapsedHeight, minimumSizeHint().height()));
}

// isHidden rather than isVisible, so the answer does not depend on whether the dialog itself is on
// screen yet.
bool TfrmUpdateAvailable::DetailsShown() const { return !mDetails->isHidden(); }

QString TfrmUpdateAvailable::Notes() const { return mDetails->toPlainText(); }

void TfrmUpdateAvailable::ShowDetailsLink() {
    const QString text = Msg(DetailsShown() ? TQVXMsg::Msg_DetailsClose : TQVXMsg::Msg_DetailsOpen);
    // The message is HTML-escaped because the label shows rich text; an ampersand or angle bracket
    // in a translation would otherwise break the link markup.
    lblDetails->setText(QStringLiteral("<a href=\"details\">%1</a>").arg(text.toHtmlEscaped()));
}

TfrmUpdate::TfrmUpdate(TQVXPrompts &prompts, QWidget *parent) : TQVXDialog(prompts, QString(), parent) {
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Quivex Automatic Update"));
    // The progress stays in sight while the user goes on working in the main window.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    lblInfo = Named<QLabel>("lblInfo", QStringLiteral("Quivex is being updated..."), this);
    lblOldVersion = Named<QLabel>("lblOldVersion", QStringLiteral("Old version:"), this);
    lblOldVer = ValueLabel("lblOldVer", this);
    lblNewVersion = Named<QLabel>("lblNewVersion", QStringLiteral("New version:"), this);
    lblNewVer = ValueLabel("lblNewVer", this);
    pbDownloading = Named<QProgressBar>("pbDownloading", this);
    pbDownloading->setTextVisible(false);
    lblSize = ValueLabel("lblSize", this);
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnCancel = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
    // Cancel only emits CancelRequested; the dialog itself stays open.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmUpdate::CancelRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblSize, 1);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addLayout(VersionRows(lblOldVersion, lblOldVer, lblNewVersion, lblNewVer));
    layout->addWidget(pbDownloading);
    layout->addLayout(buttons);
    // Starts in the busy state with nothing received, since a total of -1 means the size is not
    // known.
    SetProgress(0, -1);
    // The height comes from the layout's hint once all rows are in; the width is fixed at 380.
    resize(380, sizeHint().height());
}

void TfrmUpdate::SetVersions(const QString &current, const QString &newer) {
    lblOldVer->setText(current);
    lblNewVer->setText(newer);
}

void TfrmUpdate::SetProgress(qint64 received, qint64 total) {
    const QLocale locale;
    if (total > 0) {
        // The bar counts kibibytes, so that installers beyond 2 GB fit its int range.
        pbDownloading->setRange(0, int(std::min<qint64>(total / 1024 + 1, INT_MAX)));
        // Clamped so that a received count beyond the announced total cannot pass the maximum.
        pbDownloading->setValue(int(std::min<qint64>(received / 1024, pbDownloading->maximum())));
        lblSize->setText(locale.formattedDataSize(received) + QStringLiteral(" / ") + locale.formattedDataSize(total));
    } else {
        pbDownloading->setRange(0, 0); // moves to and fro until the size is known
        // Before any byte arrives, the size text stays empty.
        lblSize->setText(received > 0 ? locale.formattedDataSize(received) : QString());
    }
    // repaint paints immediately instead of waiting for the event loop, so the bar moves even when
    // updates come in a quick series.
    pbDownloading->repaint();
}

void TfrmUpdate::closeEvent(QCloseEvent *event) {
    // The close is ignored and the window stays open; only CancelRequested goes out.
    event->ignore();
    emit CancelRequested();
}

// Overrides QDialog::reject without calling it, so Escape does not close the window either.
void TfrmUpdate::reject() { emit CancelRequested(); }
