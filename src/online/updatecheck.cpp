/*
 * Runs the update check as a chain of asynchronous steps tracked by m_state. Start reads the
 * version description, DescriptionRead compares versions and fetches the release notes, NotesRead
 * offers the update, Answer starts the download, and DownloadDone checks the file before reporting
 * it ready. The one outstanding reply lives in m_reply and is cleared before it is deleted later.
 * Each address, redirected ones included, must pass IsUpdateAddressAllowed, and Finish returns to
 * Idle and emits Finished. DropReply and DropDownload abandon the reply and the partial file.
 */
#include "online/updatecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

bool IsUpdateAddressAllowed(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool TQVXDetachedLauncher::Start(const QString &installer, const QString &parameters) {
    // The parameters are split like a command line with quotes, and the installer runs detached,
    // in its own folder.
    return QProcess::startDetached(installer, QProcess::splitCommand(parameters), QFileInfo(installer).absolutePath());
}

namespace {

// The installer's own name, without any folder the description might sneak in.
QString InstallerName(const TQVXVersionDescription &description) {
    QString name = QFileInfo(description.ClientName).fileName();
    if (name.isEmpty()) name = QUrl(description.Download).fileName();
    // Folders are dropped first, then every character other than letters, digits, dot, underscore
    // and dash, so "../bin/setup v2.exe" ends as setupv2.exe. An empty name or one starting with a
    // dot becomes quivex-setup.
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("quivex-setup") : name;
}

QString ReplyError(QNetworkReply &reply) {
    if (reply.error() != QNetworkReply::NoError) return reply.errorString();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as status 0 and fails as HTTP 0.
    if (status < 200 || status >= 300) return QStringLiteral("HTTP %1").arg(status);
    // A redirection may only lead where the first address may.
    if (!IsUpdateAddressAllowed(reply.url())) return reply.url().toDisplayString();
    // An empty string means the reply can be used.
    return {};
}

} // namespace

TQVXUpdateCheck::TQVXUpdateCheck(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

TQVXUpdateCheck::~TQVXUpdateCheck() {
    DropReply();
    DropDownload();
}

bool TQVXUpdateCheck::Start(const Setup &setup) {
    if (Running()) return false;
    m_setup = setup;
    m_description = {};
    m_state = State::Description;
    if (!IsUpdateAddressAllowed(setup.Description)) {
        // A refused address still ends through Finish, inside this call, so Start returns true and
        // Finished must already be connected.
        Finish(TQVXUpdateOutcome::CheckFailed, setup.Description.toDisplayString());
        return true;
    }
    m_reply = Get(setup.Description);
    connect(m_reply, &QNetworkReply::finished, this, &TQVXUpdateCheck::DescriptionRead);
    return true;
}

QNetworkReply *TQVXUpdateCheck::Get(const QUrl &url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quivex"));
    // A server that does not connect or stops sending fails the request instead of leaving it waiting.
    request.setTransferTimeout(m_setup.TimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // AlwaysNetwork bypasses Qt's cache, so a stored description cannot hide a newer release.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return m_network->get(request);
}

void TQVXUpdateCheck::DescriptionRead() {
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply) return;
    reply->deleteLater();
    if (const QString error = ReplyError(*reply); !error.isEmpty())
        return Finish(TQVXUpdateOutcome::CheckFailed, error);
    const auto description = ParseVersionDescription(reply->readAll());
    // An unreadable description counts as no update, as does a version equal to or older than the
    // current one.
    if (!description || CompareVersions(description->Version, m_setup.CurrentVersion) <= 0)
        return Finish(TQVXUpdateOutcome::NoUpdate);
    m_description = *description;
    m_state = State::Notes;
    // Without an allowed notes address, the offer is made at once, with empty notes marked as
    // unavailable.
    if (!IsUpdateAddressAllowed(m_setup.ReleaseNotes)) return NotesRead();
    m_reply = Get(m_setup.ReleaseNotes);
    connect(m_reply, &QNetworkReply::finished, this, &TQVXUpdateCheck::NotesRead);
}

void TQVXUpdateCheck::NotesRead() {
    QString notes;
    bool available = false;
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->deleteLater();
        // available stays false both when no notes were requested and when the request failed.
        available = ReplyError(*reply).isEmpty();
        if (available) notes = QString::fromUtf8(reply->readAll());
    }
    m_state = State::Offer;
    emit UpdateAvailable(m_setup.CurrentVersion, m_description.Version, notes, available);
}

void TQVXUpdateCheck::Answer(bool update) {
    // Answers outside the offer state, such as a second click, are ignored.
    if (m_state != State::Offer) return;
    if (!update) return Finish(TQVXUpdateOutcome::Declined);
    StartDownload();
}

void TQVXUpdateCheck::StartDownload() {
    const QUrl url(m_description.Download);
    if (!IsUpdateAddressAllowed(url)) return Finish(TQVXUpdateOutcome::DownloadFailed, url.toDisplayString());
    QDir().mkpath(m_setup.DownloadFolder);
    auto file = std::make_unique<QTemporaryFile>(
        QDir(m_setup.DownloadFolder).filePath(QStringLiteral("XXXXXX-") + InstallerName(m_description)));
    file->setAutoRemove(false);
    if (!file->open()) return Finish(TQVXUpdateOutcome::DownloadFailed, file->errorString());
    m_file = std::move(file);
    m_state = State::Download;
    emit DownloadStarted();
    m_reply = Get(url);
    // Each chunk goes to the file as it arrives, instead of the whole installer being held in
    // memory.
    connect(m_reply, &QNetworkReply::readyRead, this, &TQVXUpdateCheck::DownloadRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &TQVXUpdateCheck::DownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &TQVXUpdateCheck::DownloadDone);
}

void TQVXUpdateCheck::DownloadRead() {
    if (!m_reply || !m_file) return;
    const QByteArray data = m_reply->readAll();
    // A short write aborts the transfer and removes the partial file; DropReply disconnects, so
    // DownloadDone is not reached afterwards.
    if (m_file->write(data) != data.size()) {
        const QString error = m_file->errorString();
        DropReply();
        DropDownload();
        Finish(TQVXUpdateOutcome::DownloadFailed, error);
    }
}

void TQVXUpdateCheck::DownloadDone() {
    QNetworkReply *reply = m_reply;
    if (!reply) return;
    // Data still buffered when the reply finishes is written first.
    DownloadRead();
    if (!m_file) return; // writing failed and said so
    m_reply = nullptr;
    reply->deleteLater();
    if (const QString error = ReplyError(*reply); !error.isEmpty()) {
        DropDownload();
        return Finish(TQVXUpdateOutcome::DownloadFailed, error);
    }
    const QString path = m_file->fileName();
    const bool written = m_file->flush();
    m_file->close();
    // The file is closed before VerifyDownload reads it by its path.
    m_file.reset();
    // Nothing may start a file that is not the one the release key signed.
    if (!written || !VerifyDownload(path, m_description, m_setup.PublicKey)) {
        QFile::remove(path);
        return Finish(TQVXUpdateOutcome::NotVerified, path);
    }
    // The owner's execute bit is added so that the installer can be started.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    Finish(TQVXUpdateOutcome::ReadyToInstall, path);
}

void TQVXUpdateCheck::Cancel() {
    if (!Running()) return;
    DropReply();
    DropDownload();
    Finish(TQVXUpdateOutcome::Cancelled);
}

void TQVXUpdateCheck::Finish(TQVXUpdateOutcome outcome, const QString &detail) {
    // The state becomes Idle before the signal, so a slot connected to Finished sees the check as
    // over.
    m_state = State::Idle;
    emit Finished(outcome, detail);
}

void TQVXUpdateCheck::DropReply() {
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Disconnecting before abort keeps the finished signal emitted by abort from running the
        // next step.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TQVXUpdateCheck::DropDownload() {
    if (!m_file) return;
    const QString path = m_file->fileName();
    m_file->close();
    m_file.reset();
    // The partial file is removed by its path once it is closed; without a file, nothing happens.
    QFile::remove(path);
}
