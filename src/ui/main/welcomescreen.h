#pragma once
// The welcome screen shown while no document is open: a centred block with the
// title, the recent files and three groups of links.

#include <QLabel>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <array>

class QGroupBox;
class QVBoxLayout;

// A label that acts as a link: it reports clicks and shows a hand cursor.
class TQVXLinkLabel : public QLabel {
    Q_OBJECT
  public:
    TQVXLinkLabel(const QString &name, const QString &text, QWidget *parent);
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A news view: shows the panel HTML without images or history and never
// navigates itself; a click on a web link is reported instead.
class TQVXFeedView : public QTextBrowser {
    Q_OBJECT
  public:
    TQVXFeedView(const QString &name, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;
  signals:
    void LinkClicked(const QUrl &url);
};

class TQVXWelcomeScreen : public QWidget {
    Q_OBJECT
  public:
    explicit TQVXWelcomeScreen(QWidget *parent = nullptr);

    QLabel *Title() const { return JvgLabel1; }
    TQVXLinkLabel *Link(const QString &name) const;
    // Shows the recent-file captions; labels without a file are hidden.
    void SetRecentFiles(const QStringList &captions, const QStringList &fileNames);
    TQVXLinkLabel *RecentLabel(int index) const { return m_recent[static_cast<std::size_t>(index)]; }
    // The news panel at the left with its two views.
    QWidget *NewsPanel() const { return Panel5; }
    TQVXFeedView *NewsView() const { return hvNews; }
    TQVXFeedView *BlogView() const { return hvBlog; }
    void ShowNewsPanel(bool show);

  signals:
    void RecentClicked(const QString &fileName);

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    QWidget *AddGroup(QVBoxLayout *column, const QString &name, const QString &caption);
    TQVXLinkLabel *AddLink(QWidget *group, const QString &name, const QString &text);
    void Centre();

    QWidget *Panel5;
    TQVXFeedView *hvNews;
    TQVXFeedView *hvBlog;
    QWidget *pnlWelcomeMain;
    QLabel *JvgLabel1;
    std::array<TQVXLinkLabel *, 5> m_recent{};
};
