#pragma once
// The update check: reads the version description, offers a newer version,
// downloads its installer into a file of its own and verifies it before anything
// may start it. Everything runs on the event loop; nothing waits for the network.

#include "online/updateverify.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Where the update check may read from: https, or plain http to this machine alone
// (the servers tests start), whatever the settings say.
bool IsUpdateAddressAllowed(const QUrl &url);

// Starts a verified installer; tests put a recorder in its place.
class TQVXInstallerLauncher {
  public:
    virtual ~TQVXInstallerLauncher() = default;
    // False when the installer could not be started.
    virtual bool Start(const QString &installer, const QString &parameters) = 0;
};

// Starts the installer as a program of its own that outlives Quivex.
class TQVXDetachedLauncher : public TQVXInstallerLauncher {
  public:
    bool Start(const QString &installer, const QString &parameters) override;
};

enum class TQVXUpdateOutcome {
    NoUpdate,       // the described version is not newer, or the description names none
    Declined,       // the user did not want the offered version
    Cancelled,      // the download was cancelled
    CheckFailed,    // the description could not be read
    DownloadFailed, // the installer could not be downloaded
    NotVerified,    // the download was not the signed one; it is deleted
    ReadyToInstall, // the verified installer is waiting to be started
};

class TQVXUpdateCheck : public QObject {
    Q_OBJECT
  public:
    struct Setup {
        QUrl Description;
        QUrl ReleaseNotes;
        QString CurrentVersion;
        QString DownloadFolder;
        QByteArray PublicKey;  // raw Ed25519 key the installer must be signed with
        int TimeoutMs = 10000; // without a byte for this long a request fails
    };

    explicit TQVXUpdateCheck(QObject *parent = nullptr);
    // Ends a running request at once and deletes a partial download.
    ~TQVXUpdateCheck() override;

    // False, and nothing happens, while a check runs.
    bool Start(const Setup &setup);
    bool Running() const { return m_state != State::Idle; }
    // The user's answer to UpdateAvailable.
    void Answer(bool update);
    // Ends the check as cancelled; a partial download is deleted.
    void Cancel();

    const TQVXVersionDescription &Description() const { return m_description; }

  signals:
    // A newer version; notes are empty when they could not be had. Answer() goes on.
    void UpdateAvailable(const QString &current, const QString &newer, const QString &notes, bool notesAvailable);
    void DownloadStarted();
    // total is -1 while the server has not said.
    void DownloadProgress(qint64 received, qint64 total);
    // Once per check: for ReadyToInstall detail is the installer's path, for failures a description of the error.
    void Finished(TQVXUpdateOutcome outcome, const QString &detail);

  private:
    enum class State { Idle, Description, Notes, Offer, Download };

    QNetworkReply *Get(const QUrl &url);
    void DescriptionRead();
    void NotesRead();
    void StartDownload();
    void DownloadRead();
    void DownloadDone();
    void Finish(TQVXUpdateOutcome outcome, const QString &detail = {});
    void DropReply();
    void DropDownload();

    QNetworkAccessManager *m_network; // its own, so nothing else shares its requests' lifetime
    Setup m_setup;
    State m_state = State::Idle;
    TQVXVersionDescription m_description;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file; // the download while it is written
};
