// TfrmMain: the update check, automatic shortly after start and from the Help
// menu, with its offer and download windows and the start of the installer.

#include "ui/main/frmmain.h"

#include "online/updatecheck.h"
#include "settings/addresses.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "settings/version.h"
#include "ui/dialogs/frmupdate.h"
#include "ui/main/windowfactory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <utility>

namespace {

// Runs the update check, either automatically shortly after start or from the Help menu, and
// answers the signals of one reused TQVXUpdateCheck. The checker's signals drive the flow: the
// offer window sends the user's answer back, the progress window shows the download and can ask to
// cancel, and Finished leads to a message or to the installer. The fields m_update,
// m_updateManual, m_updateOffer and m_updateProgress hold the state of the run in progress. A
// Finished that arrives while the cancel question is open is held in m_updateWhileAsking and
// handled once the question is answered. Installing closes the main window first, then starts the
// installer detached and quits.
TQVXInstallerLauncher &ProcessLauncher() {
    static TQVXDetachedLauncher launcher;
    return launcher;
}

} // namespace

// The timer is created once and reused, so a second call restarts the countdown with the new delay
// instead of adding a second check. The option is read when the timer fires, so switching
// automatic updates off during the delay prevents that check.
void TfrmMain::ScheduleUpdateCheck(int delayMs) {
    if (!tmrUpdate) {
        tmrUpdate = new QTimer(this);
        tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
        tmrUpdate->setSingleShot(true);
        connect(tmrUpdate, &QTimer::timeout, this, [this] {
            if (m_options.Values().optPerformAutomaticUpdate) StartUpdateCheck(false);
        });
    }
    tmrUpdate->start(delayMs);
}

void TfrmMain::CheckForUpdates() { StartUpdateCheck(true); }

// True only while a checker exists and reports that it is running. A checker that has finished
// stays in place and reports false.
bool TfrmMain::UpdateRunning() const { return m_update && m_update->Running(); }

TfrmUpdateAvailable *TfrmMain::UpdateOffer() const { return m_updateOffer; }

TfrmUpdate *TfrmMain::UpdateProgress() const { return m_updateProgress; }

// The manual flag decides whether a failure or a "nothing new" result is reported in detail or at
// all, as UpdateFinished shows.
void TfrmMain::StartUpdateCheck(bool manual) {
    if (UpdateRunning()) {
        // A second check would only repeat the first; its window comes forward instead.
        if (manual && m_updateProgress) m_updateProgress->raise();
        return;
    }
    // The checker is reused for later checks, so its signals are connected only when it is created
    // and never twice.
    if (!m_update) {
        m_update = new TQVXUpdateCheck(this);
        connect(m_update, &TQVXUpdateCheck::UpdateAvailable, this, &TfrmMain::UpdateOffered);
        connect(m_update, &TQVXUpdateCheck::DownloadStarted, this, &TfrmMain::UpdateDownloadStarted);
        connect(m_update, &TQVXUpdateCheck::DownloadProgress, this, [this](qint64 received, qint64 total) {
            if (m_updateProgress) m_updateProgress->SetProgress(received, total);
        });
        connect(m_update, &TQVXUpdateCheck::Finished, this, &TfrmMain::UpdateFinished);
    }
    m_updateManual = manual;
    const TQVXAddresses addresses = ReadAddresses();
    // The download folder is the setup's temp folder, or the system temp path when that is empty.
    // A non-empty m_updateKey replaces ReleasePublicKey for verifying the download.
    m_update->Start({.Description = QUrl(addresses.UpdateDescription),
                     .ReleaseNotes = QUrl(addresses.ReleaseNotes),
                     .CurrentVersion = ProductVersion(),
                     // The installer outlives Quivex, so it goes beside the run folder, not into it.
                     .DownloadFolder = m_setup.TempFolder.isEmpty() ? QDir::tempPath() : m_setup.TempFolder,
                     .PublicKey = m_updateKey.isEmpty() ? ReleasePublicKey() : m_updateKey});
}

void TfrmMain::UpdateOffered(const QString &current, const QString &newer, const QString &notes, bool notesAvailable) {
    // The offer comes from the window factory when one is set, otherwise it is built here. Either
    // way it deletes itself on close, and m_updateOffer lets CloseUpdateWindows reach it until
    // then.
    TfrmUpdateAvailable *offer =
        m_windows ? m_windows->MakeUpdateAvailable().release() : new TfrmUpdateAvailable(m_prompts, this);
    offer->setAttribute(Qt::WA_DeleteOnClose);
    offer->SetOffer(current, newer, notes, notesAvailable);
    m_updateOffer = offer;
    // The offer waits for its answer without holding up the event loop, so requests and timers go on.
    connect(offer, &QDialog::finished, this, [this](int result) {
        // Only Accepted counts as yes. Any other result, including closing the window, sends
        // Answer(false).
        if (m_update) m_update->Answer(result == QDialog::Accepted);
    });
    offer->open();
}

void TfrmMain::UpdateDownloadStarted() {
    TfrmUpdate *progress = m_windows ? m_windows->MakeUpdateProgress().release() : new TfrmUpdate(m_prompts, this);
    // The second version comes from the checker's description, which means the version being
    // downloaded, not the running one.
    progress->SetVersions(ProductVersion(), m_update->Description().Version);
    connect(progress, &TfrmUpdate::CancelRequested, this, &TfrmMain::CancelUpdateClick);
    m_updateProgress = progress;
    progress->show();
}

// m_askingUpdateCancel stops a second question while one is open. It also tells UpdateFinished to
// store a result that arrives during the question instead of closing the windows under it.
void TfrmMain::CancelUpdateClick() {
    if (m_askingUpdateCancel || !UpdateRunning()) return;
    m_askingUpdateCancel = true;
    const bool cancel = m_prompts.Message(TQVXPromptKind::Warning, Msg(TQVXMsg::StrCancelUpdate),
                                          TQVXPromptButtons::YesNo) == TQVXPromptAnswer::Yes;
    m_askingUpdateCancel = false;
    // The exchange clears the stored result, so it is handled exactly once and not again by a
    // later cancel.
    if (auto ended = std::exchange(m_updateWhileAsking, std::nullopt)) {
        // The download ended while the user was asked; a Yes still keeps its installer from starting.
        if (cancel && ended->first == TQVXUpdateOutcome::ReadyToInstall) {
            QFile::remove(ended->second);
            ended = {TQVXUpdateOutcome::Cancelled, QString()};
        }
        UpdateFinished(ended->first, ended->second);
        return;
    }
    // Reached only when nothing ended during the question, so the checker is still running and
    // Cancel applies to it.
    if (cancel && m_update) m_update->Cancel();
}

void TfrmMain::CloseUpdateWindows() {
    // deleteLater instead of delete, since this can run inside the progress window's own
    // CancelRequested signal through CancelUpdateClick and UpdateFinished.
    if (m_updateProgress) {
        m_updateProgress->hide();
        m_updateProgress->deleteLater();
        m_updateProgress = nullptr;
    }
    if (m_updateOffer) {
        // Disconnecting first keeps reject's finished signal from sending an Answer to the checker
        // for an offer that is already over.
        m_updateOffer->disconnect(this);
        if (m_updateOffer->isVisible()) m_updateOffer->reject();
        m_updateOffer = nullptr;
    }
}

// For ReadyToInstall, detail is the installer's path. For DownloadFailed and a manual CheckFailed,
// it is placed into the message text.
void TfrmMain::UpdateFinished(TQVXUpdateOutcome outcome, const QString &detail) {
    if (m_askingUpdateCancel) {
        m_updateWhileAsking = {outcome, detail};
        return;
    }
    CloseUpdateWindows();
    switch (outcome) {
    case TQVXUpdateOutcome::ReadyToInstall:
        InstallUpdate(detail);
        return;
    case TQVXUpdateOutcome::NotVerified:
        m_prompts.Error(Msg(TQVXMsg::Msg_UpdateNotVerified));
        return;
    case TQVXUpdateOutcome::DownloadFailed:
        m_prompts.Error(Msg(TQVXMsg::Msg_UpdateDownloadFailed).arg(detail));
        return;
    case TQVXUpdateOutcome::CheckFailed:
        m_prompts.Error(m_updateManual ? Msg(TQVXMsg::Msg_UpdateCheckFailed).arg(detail)
                                       : Msg(TQVXMsg::Msg_AutomaticUpdateFailed));
        return;
    case TQVXUpdateOutcome::NoUpdate:
    case TQVXUpdateOutcome::Declined:
    case TQVXUpdateOutcome::Cancelled:
        // Only the user who asked hears that nothing was installed.
        if (m_updateManual) m_prompts.Information(Msg(TQVXMsg::Msg_NoUpdateAvailable));
        return;
    }
}

void TfrmMain::InstallUpdate(const QString &installer) {
    // The normal shutdown asks about unsaved documents first; whoever cancels there keeps Quivex and no installer.
    if (!close()) {
        QFile::remove(installer);
        return;
    }
    // A launcher set on the window takes precedence. Otherwise the shared detached launcher is
    // used.
    TQVXInstallerLauncher &launcher = m_installerLauncher ? *m_installerLauncher : ProcessLauncher();
    if (!launcher.Start(installer, m_update->Description().RunParameters))
        m_prompts.Error(Msg(TQVXMsg::Msg_InstallerNotStarted).arg(QDir::toNativeSeparators(installer)));
    // The program quits even when the installer failed to start, after the error has been shown,
    // because the main window is already closed.
    QCoreApplication::quit();
}
