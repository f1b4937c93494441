/*
 * Tests the news feed path. ParseFeed turns RSS bytes into entries, or into nothing on broken
 * input, and FeedHtml renders one line per entry. TQVXFeedFetcher fetches a feed from a local HTTP
 * server and hands over either that HTML or a fallback page. The fixture spins the Qt event loop
 * until Finished arrives, so each fetch runs to its end inside one call.
 */
#include "online/feeds.h"

#include "common/loopbackhttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

// Wraps items in an RSS 2.0 channel that has its own title and links, which must not turn into
// entries.
QByteArray Rss(const QByteArray &items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
           "xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel><title>Quivex News</title>"
           "<link>https://quivex.quenmark.example/</link><atom:link href=\"https://quivex.quenmark.example/feed\"/>" +
           items + "</channel></rss>";
}

const QByteArray TitlesFirst =
    Rss("<item><title>Version 2.4</title><link>https://quivex.quenmark.example/2.4</link>"
        "<pubDate>Mon, 06 Sep 2010 10:00:00 +0000</pubDate></item>"
        "<item><title>Tips &amp; tricks</title><link>http://quivex.quenmark.example/tips</link>"
        "<pubDate>Tue, 07 Sep 2010 11:00:00 +0000</pubDate></item>");
// The same two items with the date tag first; they must give the same HTML as TitlesFirst.
const QByteArray DatesFirst =
    Rss("<item><pubDate>Mon, 06 Sep 2010 10:00:00 +0000</pubDate><title>Version 2.4</title>"
        "<link>https://quivex.quenmark.example/2.4</link></item>"
        "<item><pubDate>Tue, 07 Sep 2010 11:00:00 +0000</pubDate><title>Tips &amp; tricks</title>"
        "<link>http://quivex.quenmark.example/tips</link></item>");
// Each item renders as date, colon, linked title and <br>; the decoded ampersand is escaped again
// for HTML.
const QString TwoEntries =
    "Mon, 06 Sep 2010 10:00:00: <a href=\"https://quivex.quenmark.example/2.4\">Version 2.4</a><br>"
    "Tue, 07 Sep 2010 11:00:00: <a href=\"http://quivex.quenmark.example/tips\">Tips &amp; "
    "tricks</a><br>";

TEST(Feeds, EachItemKeepsItsOwnTitleLinkAndDateAndTitlesAreText) {
    struct Row {
        const char *intent;
        QByteArray feed;
        QString html;
    } rows[] = {
        {"titles before dates, as most feeds", TitlesFirst, TwoEntries},
        {"dates before titles", DatesFirst, TwoEntries},
        {"no items: an empty panel", Rss(""), ""},
        {"markup in a title is shown as text",
         Rss("<item><title>&lt;script&gt;alert(1)&lt;/script&gt; &lt;b&gt;new&lt;/b&gt;</title>"
             "<link>https://quivex.quenmark.example/x?a=1&amp;b=\"2\"</link><pubDate>today</pubDate></item>"),
         "today: <a href=\"https://quivex.quenmark.example/x?a=1&amp;b=%222%22\">&lt;script&gt;alert(1)&lt;/script&gt; "
         "&lt;b&gt;new&lt;/b&gt;</a><br>"},
        {"a CDATA title with markup is text too",
         Rss("<item><title><![CDATA[<img src=x onerror=y>]]></title><link>https://a.example/</link></item>"),
         ": <a href=\"https://a.example/\">&lt;img src=x onerror=y&gt;</a><br>"},
        {"links that are not http or https are not shown",
         Rss("<item><title>one</title><link>javascript:alert(1)</link></item>"
             "<item><title>two</title><link>file:///etc/passwd</link></item>"
             "<item><title>three</title><link>  </link></item>"),
         ": one<br>: two<br>: three<br>"},
    };
    // Every feed must parse. An item without a date renders an empty date before the colon, and
    // quotes in a link are percent-encoded in the href.
    for (const Row &row : rows) {
        const auto entries = ParseFeed(row.feed);
        ASSERT_TRUE(entries) << row.intent;
        EXPECT_EQ(FeedHtml(*entries), row.html) << row.intent;
    }
    // An unclosed tag, text that is not XML and empty input all give no result rather than a
    // partial list.
    for (const QByteArray &broken : {QByteArray("<rss><channel><item><title>x</item></channel></rss>"),
                                     QByteArray("not xml at all"), QByteArray("")})
        EXPECT_FALSE(ParseFeed(broken)) << broken.constData();
}

class FeedFetch : public ::testing::Test {
  protected:
    // The HTML the fetcher hands over for a path; waits as long as it takes.
    QString FetchPath(const QString &path, int timeoutMs = 5000) {
        // The site address is used for the fallback page; a fresh fetcher per call keeps fetches
        // apart.
        TQVXFeedFetcher fetcher(m_network, QUrl("https://quivex.quenmark.example/"), timeoutMs);
        QString html;
        bool done = false;
        QObject::connect(&fetcher, &TQVXFeedFetcher::Finished, [&](const QString &h) {
            html = h;
            done = true;
        });
        fetcher.Fetch(m_server.Url(path));
        QElapsedTimer timer;
        timer.start();
        // Events run in 20 ms slices; the 20 second cap keeps a hung fetch from stalling the run,
        // and a miss fails below.
        while (!done && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(done) << path.toStdString();
        return html;
    }

    LoopbackHttpServer m_server;
    QNetworkAccessManager m_network;
};

TEST_F(FeedFetch, AFeedThatCannotBeHadShowsTheFallbackPage) {
    m_server.Set("/news", {200, TitlesFirst});
    m_server.Set("/empty", {200, Rss("")});
    m_server.Set("/broken", {200, "<rss><channel><item><title>half"});
    // A silent path gets no reply, so only the fetcher's timeout ends it.
    m_server.Set("/silent", {.Silent = true});
    EXPECT_EQ(FetchPath("/news"), TwoEntries);
    EXPECT_EQ(FetchPath("/empty"), "");
    const QString fallback = FeedFallbackPage(QUrl("https://quivex.quenmark.example/"));
    EXPECT_TRUE(fallback.contains("XHTML 1.0 Transitional"));
    EXPECT_TRUE(fallback.contains("charset=iso-8859-1"));
    EXPECT_TRUE(fallback.contains(
        "<p>Cannot connect to <a href=\"https://quivex.quenmark.example/\">Quivex Web Site</a>.</p>"));
    // A 400 ms timeout keeps the silent case short; a missing path, a cut-off feed and a timeout
    // all give the same fallback page.
    for (const char *path : {"/missing", "/broken", "/silent"})
        EXPECT_EQ(FetchPath(path, 400), fallback) << path;
    // One request per fetch, in order, with no retries.
    EXPECT_EQ(m_server.Requests, (std::vector<QString>{"/news", "/empty", "/missing", "/broken", "/silent"}));
}

} // namespace
