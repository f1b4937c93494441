#pragma once
// The two windows of the update check: the offer of a newer version with its
// release notes, and the progress of its download, which can be cancelled.

#include "ui/common/dialog.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Update" accepts the offer, "Cancel" and the close box decline it.
class TfrmUpdateAvailable : public TQVXDialog {
    Q_OBJECT
  public:
    explicit TfrmUpdateAvailable(TQVXPrompts &prompts, QWidget *parent = nullptr);

    // The versions and the release notes; without notes the details say they are not available.
    void SetOffer(const QString &current, const QString &newer, const QString &notes, bool notesAvailable);
    void ToggleDetails();
    bool DetailsShown() const;
    QString Notes() const;

  private:
    void ShowDetailsLink();

    QLabel *lblMessage;
    QLabel *lblOldVersion;
    QLabel *lblOldVer;
    QLabel *lblNewVersion;
    QLabel *lblNewVer;
    QLabel *lblDetails;
    QPlainTextEdit *mDetails;
    QPushButton *btnUpdate;
    QPushButton *btnCancel;
};

// Shows how far the download is; Cancel and the close box ask for the cancellation through CancelRequested.
class TfrmUpdate : public TQVXDialog {
    Q_OBJECT
  public:
    explicit TfrmUpdate(TQVXPrompts &prompts, QWidget *parent = nullptr);

    void SetVersions(const QString &current, const QString &newer);
    // total below zero: the size is not known yet.
    void SetProgress(qint64 received, qint64 total);
    QProgressBar *ProgressBar() const { return pbDownloading; }
    QPushButton *CancelButton() const { return btnCancel; }

  signals:
    void CancelRequested();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

  private:
    QLabel *lblInfo;
    QLabel *lblOldVersion;
    QLabel *lblOldVer;
    QLabel *lblNewVersion;
    QLabel *lblNewVer;
    QProgressBar *pbDownloading;
    QLabel *lblSize;
    QPushButton *btnCancel;
};
