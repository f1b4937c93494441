/*
 * Turns RSS feeds into the HTML of the welcome panels and fetches them. TQVXFeedFetcher::Fetch
 * issues one GET, Done hands the body to ParseFeed, and FeedHtml renders the entries. A refused
 * address, a network or HTTP failure, or malformed XML leads to FeedFallbackPage instead.
 * IsWebLink checks both the feed address and each item's link, so only http and https targets
 * reach the page.
 */
#include "online/feeds.h"

#include "settings/messages.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// "Mon, 06 Sep 2010 10:00:00 +0000" shows without its zone, as the panel always did.
QString ShownDate(QString date) {
    // Only a zone at the very end, after blanks, is removed: a numeric offset, GMT or UTC. The
    // text is trimmed first, so trailing blanks cannot hide the zone.
    static const QRegularExpression zone(QStringLiteral("\\s+(?:[+-]\\d{4}|GMT|UTC)$"));
    return date.trimmed().remove(zone);
}

} // namespace

bool IsWebLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    // The scheme is lowered before the comparison, so HTTPS also counts; a link without a host is
    // refused.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<std::vector<TQVXFeedEntry>> ParseFeed(const QByteArray &xml) {
    std::vector<TQVXFeedEntry> entries;
    QXmlStreamReader reader(xml);
    // item is set only between an item's own start tag and its end tag, so title and link elements
    // at channel level are ignored.
    std::optional<TQVXFeedEntry> item;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            // Elements of other vocabularies (atom:link, media:title) are not the item's own.
            const bool own = reader.namespaceUri().isEmpty();
            if (name == QLatin1String("item") && own) {
                // A new item start before the previous item ends throws away the fields read so
                // far.
                item = TQVXFeedEntry{};
            } else if (item && own && name == QLatin1String("title")) {
                // IncludeChildElements also collects the text of nested elements and leaves the
                // reader on the element's end tag; simplified collapses runs of whitespace.
                item->Title = reader.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            } else if (item && own && name == QLatin1String("link")) {
                const QUrl link(reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
                item->Link = IsWebLink(link) ? link : QUrl();
            } else if (item && own && name == QLatin1String("pubDate")) {
                item->Date = ShownDate(reader.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && item) {
            entries.push_back(std::move(*item));
            item.reset();
        }
    }
    // Any XML error, a document cut off before its end included, rejects the whole feed instead of
    // returning the items read so far.
    if (reader.hasError()) return std::nullopt;
    return entries;
}

QString FeedHtml(const std::vector<TQVXFeedEntry> &entries) {
    QString html;
    for (const TQVXFeedEntry &e : entries) {
        html += e.Date.toHtmlEscaped() + QStringLiteral(": ");
        // A link that may not be opened is left out; the title still tells the news.
        if (e.Link.isEmpty())
            html += e.Title.toHtmlEscaped();
        else
            html += QStringLiteral("<a href=\"") + QString::fromLatin1(e.Link.toEncoded()).toHtmlEscaped() +
                    QStringLiteral("\">") + e.Title.toHtmlEscaped() + QStringLiteral("</a>");
        html += QStringLiteral("<br>");
    }
    return html;
}

QString FeedFallbackPage(const QUrl &webSite) {
    // A site address that is not a web link leaves the message's placeholder empty instead of
    // linking anywhere.
    const QString href = IsWebLink(webSite) ? QString::fromLatin1(webSite.toEncoded()).toHtmlEscaped() : QString();
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />"
                          "<title></title></head><body><p>%1</p></body></html>")
        .arg(Msg(TQVXMsg::Msg_FeedCannotConnect).arg(href));
}

TQVXFeedFetcher::TQVXFeedFetcher(QNetworkAccessManager &network, QUrl webSite, int timeoutMs, QObject *parent)
    : QObject(parent), m_network(network), m_webSite(std::move(webSite)), m_timeoutMs(timeoutMs) {}

TQVXFeedFetcher::~TQVXFeedFetcher() {
    // Closing Quivex while a feed loads ends the request at once.
    if (m_reply) {
        // Disconnecting first keeps the finished signal emitted by abort from reaching Done on an
        // object that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void TQVXFeedFetcher::Fetch(const QUrl &feed) {
    // A second call while a request is running is ignored and emits nothing.
    if (m_reply) return;
    if (!IsWebLink(feed)) {
        // A refused address emits Finished at once, inside this call, so the slot must be
        // connected before Fetch.
        emit Finished(FeedFallbackPage(m_webSite));
        return;
    }
    QNetworkRequest request(feed);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quivex"));
    request.setRawHeader("Accept", "application/rss+xml, application/xml, text/xml, */*");
    // A server that stops answering, from the connection on, fails the feed instead of leaving the panel waiting.
    request.setTransferTimeout(m_timeoutMs);
    // Redirects are followed, except one leading from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &TQVXFeedFetcher::Done);
}

void TQVXFeedFetcher::Done() {
    QNetworkReply *reply = m_reply;
    // m_reply is cleared first, so Running reports false while Finished is handled. The reply is
    // deleted later because it is still emitting finished.
    m_reply = nullptr;
    if (!reply) return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<std::vector<TQVXFeedEntry>> entries;
    // Only a reply with no error and a 2xx status is parsed. A valid feed with no items gives an
    // empty page, not the fallback.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
        entries = ParseFeed(reply->readAll());
    emit Finished(entries ? FeedHtml(*entries) : FeedFallbackPage(m_webSite));
}
