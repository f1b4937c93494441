#pragma once
// The news and blog feeds of the welcome screen: an RSS text read item by item
// with an XML reader, turned into a short list of dated links, and fetched
// without ever holding up the window.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

struct TQVXFeedEntry {
    QString Date;
    QString Title;
    QUrl Link; // empty when the item's link is not an http or https address
};

// The items of an RSS feed in feed order, each with its own title, link and
// date; none for a text that is not well-formed XML.
std::optional<std::vector<TQVXFeedEntry>> ParseFeed(const QByteArray &xml);
// Whether a link may be shown and opened: http and https addresses only.
bool IsWebLink(const QUrl &url);
// "date: <a href="link">title</a><br>" per entry; titles are text, never markup.
QString FeedHtml(const std::vector<TQVXFeedEntry> &entries);
// The page a panel shows when its feed cannot be had.
QString FeedFallbackPage(const QUrl &webSite);

// Fetches one feed asynchronously and hands its panel HTML over once, whatever happens.
class TQVXFeedFetcher : public QObject {
    Q_OBJECT
  public:
    // Without an answer within timeoutMs the feed counts as failed.
    TQVXFeedFetcher(QNetworkAccessManager &network, QUrl webSite, int timeoutMs = 10000, QObject *parent = nullptr);
    ~TQVXFeedFetcher() override;

    void Fetch(const QUrl &feed);
    bool Running() const { return !m_reply.isNull(); }

  signals:
    // The panel's HTML: the entries, or the fallback page after a failure.
    void Finished(const QString &html);

  private:
    void Done();

    QNetworkAccessManager &m_network;
    QUrl m_webSite;
    int m_timeoutMs;
    QPointer<QNetworkReply> m_reply;
};
