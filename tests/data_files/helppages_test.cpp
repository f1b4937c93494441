// The delivered help pages: every link and picture inside them resolves, every
// diagnostic code has its page in English and German, and each code's page
// shows an example the check reports and a corrected one it does not.
#include "diagnostics/diagnostics.h"
#include "settings/helppages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Computed once when the program starts, from the source data root; every test below finds its
// pages and pictures relative to this folder.
const QString Folder = HelpFolder(QStringLiteral(QUIVEX_SOURCE_DATA));

// Subfolders are included, so pages under german/ are collected too. The list is sorted so that
// failures appear in the same order on every run.
QStringList Pages() {
    QStringList pages;
    QDirIterator it(Folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

// A file that cannot be opened yields an empty string rather than an error, so a page that cannot
// be read fails the title check.
QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The order of replacements matters: &amp; is undone last, so "&amp;lt;" becomes "&lt;" and not
// "<". Only one level of escaping is removed, as a browser would remove it.
QString Unescape(QString text) {
    for (const auto &[entity, plain] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}})
        text.replace(QLatin1String(entity), QLatin1String(plain));
    return text;
}

} // namespace

TEST(HelpPages, EveryLinkAndPictureInsideThePagesResolves) {
    const QStringList pages = Pages();
    // The lower bound keeps an empty or misplaced folder from passing with nothing to check.
    ASSERT_GT(pages.size(), 40);
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    for (const QString &page : pages) {
        const QString text = ReadText(page);
        EXPECT_TRUE(text.contains(QLatin1String("<title>"))) << page.toStdString();
        for (auto m = reference.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            const QUrl url(target);
            // Addresses on the web are opened by the browser, not resolved here.
            if (!url.scheme().isEmpty()) {
                EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto"))
                    << page.toStdString() << ": " << target.toStdString();
                continue;
            }
            // Relative targets resolve against the page's own folder, and url.path() drops any
            // #fragment, so "page.html#top" checks page.html. A target that is only "#top" has an
            // empty path and fails.
            const QString file = QFileInfo(page).dir().filePath(url.path());
            EXPECT_TRUE(!url.path().isEmpty() && QFileInfo(file).isFile())
                << page.toStdString() << ": " << target.toStdString();
            // canonicalFilePath resolves ".." and links, and it is empty for a file that does not
            // exist. A missing target therefore fails this check as well as the one above.
            EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(QFileInfo(Folder).canonicalFilePath()))
                << page.toStdString() << " leaves the help folder: " << target.toStdString();
        }
    }
    // Pictures stay small, so the help loads fast and the package stays lean.
    QDirIterator images(Folder + QStringLiteral("/images"), QDir::Files);
    while (images.hasNext()) {
        const QFileInfo image(images.next());
        EXPECT_EQ(image.suffix(), QStringLiteral("png")) << image.fileName().toStdString();
        // The limit is 153600 bytes and the comparison is strict, so a picture of exactly that
        // size fails.
        EXPECT_LT(image.size(), 150 * 1024) << image.fileName().toStdString();
    }
}

TEST(HelpPages, EveryTranslatedPageTranslatesAnEnglishOne) {
    for (const QString &page : Pages()) {
        const QString relative = QDir(Folder).relativeFilePath(page);
        // "german/" is seven characters, so mid(7) strips it: "german/x/y.html" requires
        // "x/y.html" at the folder root.
        if (relative.startsWith(QLatin1String("german/")))
            EXPECT_TRUE(QFileInfo::exists(QDir(Folder).filePath(relative.mid(7)))) << relative.toStdString();
    }
}

TEST(HelpPages, EachDiagnosticCodeHasItsPageWithAnExampleTheCheckReportsAndItsFix) {
    static const QRegularExpression example(QStringLiteral("<pre>(.*?)</pre>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (const TQVXDiagnosticCode code : AllDiagnosticCodes()) {
        const QString topic = DiagnosticHelpTopic(QString::fromLatin1(DiagnosticCodeName(code)));
        for (const char *language : {"", "german"}) {
            const QString page = HelpPagePath(Folder, QLatin1String(language), topic);
            ASSERT_FALSE(page.isEmpty()) << topic.toStdString() << " " << language;
            // Only the "german" entry has a non-empty string, so the English page must lie outside
            // /german/ and the German page inside it.
            EXPECT_EQ(page.contains(QLatin1String("/german/")), *language != 0) << page.toStdString();
        }
        // Line ends decide this code, and a page cannot show them.
        if (code == TQVXDiagnosticCode::LineFeedOnly) continue;
        QStringList scripts;
        // The example blocks are taken from the English page only. The lazy match, with dot
        // matching line ends, takes each <pre> block on its own even when it spans lines.
        for (auto m = example.globalMatch(ReadText(HelpPagePath(Folder, QString(), topic))); m.hasNext();)
            scripts << Unescape(m.next().captured(1));
        // The first block must be reported by the check and the second must not, so the order of
        // the blocks on the page matters.
        ASSERT_EQ(scripts.size(), 2) << topic.toStdString() << ": the faulty script and the corrected one";
        const auto reports = [code](const QString &script) {
            // Scripts are single-byte text with CR LF line ends.
            const QByteArray bytes = script.toLatin1().replace("\n", "\r\n") + "\r\n";
            const auto problems = AnalyzeScript(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            return std::any_of(problems.begin(), problems.end(),
                               [code](const TQVXDiagnostic &d) { return d.Code == code; });
        };
        EXPECT_TRUE(reports(scripts[0])) << topic.toStdString() << "\n" << scripts[0].toStdString();
        EXPECT_FALSE(reports(scripts[1])) << topic.toStdString() << "\n" << scripts[1].toStdString();
    }
}
