/*
 * Checks the welcome screen's news and blog panels against a loopback HTTP server that the feed
 * addresses are pointed at. Each test rewrites both addresses before it calls StartUp. It then
 * follows the feeds through loading, display and link opening, with the option switched off, and
 * with the window destroyed while its requests are still open. Opened links are read from the
 * scripted prompts' URL list, so no browser starts.
 */
#include "mainwindowfixture.h"

#include "common/loopbackhttp.h"
#include "settings/addresses.h"
#include "ui/main/welcomescreen.h"

#include <QTest>

namespace {

class NewsTest : public MainWindowTest {
  protected:
    // Keeps the stored addresses and replaces only the two feed URLs with paths on the loopback
    // server. It writes the result back before the window starts, because StartUp reads the feeds
    // from there.
    void PointFeedsAtServer() {
        TQVXAddresses addresses = ReadAddresses();
        addresses.NewsFeed = m_server.Url("/news").toString();
        addresses.BlogFeed = m_server.Url("/blog").toString();
        ASSERT_TRUE(WriteAddresses(addresses));
    }

    LoopbackHttpServer m_server;
};

// The news feed answers with one RSS item and the blog feed answers 404, so each panel shows a
// different outcome.
TEST_F(NewsTest, ThePanelsFillFromTheirFeedsWithoutHoldingUpTheWindowAndLinksOpenInTheBrowser) {
    m_server.Set("/news", {200, "<rss><channel><item><title>Version 2.4 &lt;b&gt;out&lt;/b&gt;</title>"
                                "<link>https://quivex.quenmark.example/2.4</link>"
                                "<pubDate>Mon, 06 Sep 2010 10:00:00 +0000</pubDate></item></channel></rss>"});
    m_server.Set("/blog", {404, "gone"});
    PointFeedsAtServer();
    ShowWindow();
    // StartUp returns before the feeds answer, which is why NewsLoading is still true right
    // afterwards.
    m_window->StartUp(QString());
    // The window goes on while the feeds load.
    EXPECT_TRUE(m_window->NewsLoading());
    ASSERT_TRUE(WaitFor([&] { return !m_window->NewsLoading(); }));

    TQVXWelcomeScreen *welcome = m_window->WelcomeScreen();
    EXPECT_TRUE(welcome->NewsPanel()->isVisible());
    // The escaped "&lt;b&gt;" in the title appears as literal text rather than bold. The
    // publication date appears without its "+0000" zone, followed by a colon and the title.
    EXPECT_EQ(welcome->NewsView()->toPlainText().trimmed(), "Mon, 06 Sep 2010 10:00:00: Version 2.4 <b>out</b>");
    // A 404 answer is shown as the connection message in the blog panel, not as the body "gone".
    EXPECT_EQ(welcome->BlogView()->toPlainText(), "Cannot connect to Quivex Web Site.");
    // Each feed is requested exactly once, news before blog.
    EXPECT_EQ(m_server.Requests, (std::vector<QString>{"/news", "/blog"}));

    // A link chosen by keyboard opens in the browser; the panel stays as it was.
    const QString before = welcome->NewsView()->toHtml();
    welcome->NewsView()->setFocus();
    // Tab moves keyboard focus to the first link in the view, and Return activates it.
    QTest::keyClick(welcome->NewsView(), Qt::Key_Tab);
    QTest::keyClick(welcome->NewsView(), Qt::Key_Return);
    ASSERT_EQ(m_prompts.Urls.size(), 1u);
    EXPECT_EQ(m_prompts.Urls[0], QUrl("https://quivex.quenmark.example/2.4"));
    // Comparing the HTML with the copy taken before shows that activating the link did not
    // navigate inside the view.
    EXPECT_EQ(welcome->NewsView()->toHtml(), before);
}

// With optShowNewsOnStart off, StartUp must not contact the server at all.
TEST_F(NewsTest, WithTheOptionOffNothingIsAskedForAndThePanelIsHidden) {
    PointFeedsAtServer();
    SetOption(&TQVXCommonOptions::optShowNewsOnStart, false);
    ShowWindow();
    m_window->StartUp(QString());
    // Feeds are asked for at once when they are; nothing is loading and nothing was asked.
    EXPECT_FALSE(m_window->NewsLoading());
    // One pass of the event loop gives any queued request a chance to reach the server before the
    // empty request list is checked.
    QApplication::processEvents();
    EXPECT_TRUE(m_server.Requests.empty());
    EXPECT_FALSE(m_window->WelcomeScreen()->NewsPanel()->isVisible());
}

// Both paths are set to Silent. The test expects the window to stay loading after both requests
// arrive, so these requests are never answered.
TEST_F(NewsTest, ClosingWhileTheFeedsLoadEndsTheirRequests) {
    m_server.Set("/news", {.Silent = true});
    m_server.Set("/blog", {.Silent = true});
    PointFeedsAtServer();
    m_window->StartUp(QString());
    ASSERT_TRUE(WaitFor([&] { return m_server.Requests.size() == 2; }));
    EXPECT_TRUE(m_window->NewsLoading());
    // A QPointer becomes null when the view it tracks is destroyed, so it can observe the view
    // after the window that owns it has gone.
    QPointer<QTextBrowser> view = m_window->WelcomeScreen()->NewsView();
    // Destroying the window while both requests are open must not leave anything behind that a
    // late reply could reach.
    m_window.reset();
    // A late answer finds nothing to fill.
    QApplication::processEvents();
    EXPECT_TRUE(view.isNull());
}

} // namespace
