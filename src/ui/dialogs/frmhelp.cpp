/*
 * Drives the help browser. TfrmHelp builds the window and fills a contents tree from the HTML
 * files in the help folder and its diagnostics subfolder, while TQVXHelpView shows pages and hands
 * two kinds of request back to the dialog. Every navigation passes through Resolve, which swaps a
 * missing local file for its English page or for a generated "not found" URL. Any HTML request in
 * the dialog's own scheme is rendered by Generated, which also builds search results. The tree is
 * rebuilt whenever the interface language differs from the one it was filled in, and the plain
 * text used for search is cached per path until that rebuild.
 */
#include "ui/dialogs/frmhelp.h"

#include "settings/helppages.h"
#include "settings/localsettings.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item data roles on the contents tree: the topic name, and the file path that is opened when the
// item is clicked or activated.
constexpr int TopicRole = Qt::UserRole;
constexpr int PathRole = Qt::UserRole + 1;
const QString DiagnosticsFolder = QStringLiteral("diagnostics");

// Makes a URL in the dialog's own scheme with one path and one query item, e.g. path "search" and
// q=copy; loadResource sends such URLs to Generated instead of reading a file.
QUrl GeneratedUrl(const QString &what, const QString &key, const QString &value) {
    QUrl url;
    url.setScheme(QLatin1String(TfrmHelp::Scheme));
    url.setPath(what);
    QUrlQuery query;
    query.addQueryItem(key, value);
    url.setQuery(query);
    return url;
}

// A missing or unreadable file yields an empty string, which TitleOf answers with its fallback and
// search treats as a page without text.
QString ReadPage(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Takes the first title element, case-insensitive and across line breaks, and runs its content
// through QTextDocument so entities such as &amp; become plain characters; whitespace is then
// collapsed. Without a title the fallback is returned.
QString TitleOf(const QString &html, const QString &fallback) {
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    if (!m.hasMatch()) return fallback;
    QTextDocument text;
    text.setHtml(m.captured(1));
    return text.toPlainText().simplified();
}

} // namespace

TQVXHelpView::TQVXHelpView(PageFn generated, std::function<QUrl(const QUrl &)> resolve, QWidget *parent)
    : QTextBrowser(parent), m_generated(std::move(generated)), m_resolve(std::move(resolve)) {}

// Only HTML requests in the dialog's scheme are generated; images, other resource types and all
// other schemes use QTextBrowser's own loading.
QVariant TQVXHelpView::loadResource(int type, const QUrl &name) {
    if (name.scheme() == QLatin1String(TfrmHelp::Scheme) && type == QTextDocument::HtmlResource)
        return m_generated(name);
    return QTextBrowser::loadResource(type, name);
}

void TQVXHelpView::doSetSource(const QUrl &name, QTextDocument::ResourceType type) {
    // A link to a page that is not there shows the page that says so, in the history like any page.
    QTextBrowser::doSetSource(m_resolve(name), type);
}

TfrmHelp::TfrmHelp(const TQVXLocalizer &localizer, TQVXPrompts &prompts, QString helpFolder, QWidget *parent)
    : TQVXDialog(prompts, QLatin1String(HelpIndexTopic), parent), m_localizer(localizer),
      m_folder(std::move(helpFolder)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help for Quivex"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    m_back = Named<QPushButton>("btnBack", QStringLiteral("< Back"), this);
    m_forward = Named<QPushButton>("btnForward", QStringLiteral("Forward >"), this);
    auto *home = Named<QPushButton>("btnHome", QStringLiteral("Start Page"), this);
    auto *searchLabel = Named<QLabel>("lblSearch", QStringLiteral("Search the pages:"), this);
    m_search = Named<QLineEdit>("edtSearch", this);
    searchLabel->setBuddy(m_search);
    auto *find = Named<QPushButton>("btnSearch", QStringLiteral("Search"), this);
    for (QPushButton *b : {m_back, m_forward, home, find})
        b->setAutoDefault(false);
    // Both start disabled; the view's backwardAvailable and forwardAvailable signals enable them
    // once there is history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_contents = Named<QTreeWidget>("tvContents", this);
    m_contents->setHeaderHidden(true);
    m_contents->setRootIsDecorated(true);
    // The view calls back into this dialog through these lambdas; as the view's parent, the dialog
    // outlives it.
    m_view = new TQVXHelpView([this](const QUrl &url) { return Generated(url); },
                              [this](const QUrl &url) { return Resolve(url); }, this);
    m_view->setObjectName(QStringLiteral("brwPage"));
    // External links, such as web addresses, open in the desktop's handler rather than in the
    // view.
    m_view->setOpenExternalLinks(true);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_contents);
    split->addWidget(m_view);
    split->setStretchFactor(1, 1);
    split->setSizes({270, 630});

    auto *close = Named<QPushButton>("btnClose", QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *top = new QHBoxLayout;
    top->addWidget(m_back);
    top->addWidget(m_forward);
    top->addWidget(home);
    top->addStretch(1);
    top->addWidget(searchLabel);
    top->addWidget(m_search, 1);
    top->addWidget(find);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(900, 640);

    connect(m_back, &QPushButton::clicked, m_view, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_view, &QTextBrowser::forward);
    connect(m_view, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_view, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, m_view, &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, m_view, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, this, [this] { Open(QLatin1String(HelpIndexTopic)); });
    connect(find, &QPushButton::clicked, this, [this] { Search(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { Search(m_search->text()); });
    // Each page change, whether from a link, the history or the tree, selects the matching
    // contents entry.
    connect(m_view, &QTextBrowser::sourceChanged, this, &TfrmHelp::SelectInContents);
    // Activation and a single click both open the item's page, using the path FillContents stored
    // under PathRole.
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        m_view->setSource(QUrl::fromLocalFile(item->data(0, PathRole).toString()));
    });
    connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        m_view->setSource(QUrl::fromLocalFile(item->data(0, PathRole).toString()));
    });
}

// The language comes from the loaded translation file's name; with no file loaded, or an English
// one, the result is empty.
QString TfrmHelp::Language() const {
    if (!m_localizer.File().IsLoaded()) return {};
    const QString language = LanguageOfFile(m_localizer.File().FileName()).toLower();
    return language == QLatin1String("english") ? QString() : language;
}

void TfrmHelp::Open(const QString &topic) {
    // The tree is rebuilt first if the language changed since it was filled, so its titles and
    // paths match the page about to be shown.
    if (Language() != m_contentsLanguage) FillContents();
    const QString path = HelpPagePath(m_folder, Language(), topic);
    // An empty path means the topic has no page; the generated "not found" page then names the
    // topic.
    m_view->setSource(path.isEmpty() ? GeneratedUrl(QStringLiteral("not-found"), QStringLiteral("page"), topic)
                                     : QUrl::fromLocalFile(path));
    // Help asked for from a modal window must take input above it, else it could not be read until that closes.
    const QWidget *modal = QApplication::activeModalWidget();
    // Example: opened while a modal options window is up, help becomes application modal; opened
    // from the main window, it is non-modal. A visible window takes a new modality only once it is
    // hidden and shown again, hence the hide.
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        hide();
        setWindowModality(wanted);
    }
    show();
    raise();
    activateWindow();
}

void TfrmHelp::Search(const QString &text) {
    // Blank input is ignored and the page stays as it was; the text is put into the field so a
    // search started from code shows what was searched.
    if (text.trimmed().isEmpty()) return;
    m_search->setText(text);
    if (Language() != m_contentsLanguage) FillContents();
    // The search itself runs when the view loads this URL, inside Generated.
    m_view->setSource(GeneratedUrl(QStringLiteral("search"), QStringLiteral("q"), text.trimmed()));
}

bool TfrmHelp::ShowsNotFound() const {
    const QUrl source = m_view->source();
    return source.scheme() == QLatin1String(Scheme) && source.path() == QLatin1String("not-found");
}

void TfrmHelp::showEvent(QShowEvent *event) {
    // An empty source means nothing has been shown yet, so a first show without Open fills the
    // tree and loads the start page; Open sets its page before show, so that page is kept.
    if (m_view->source().isEmpty()) {
        FillContents();
        m_view->setSource(QUrl::fromLocalFile(HelpPagePath(m_folder, Language(), QLatin1String(HelpIndexTopic))));
    }
    TQVXDialog::showEvent(event);
}

QList<TfrmHelp::Entry> TfrmHelp::Pages() const {
    // The English pages name every topic; a translation replaces its page.
    QList<Entry> pages;
    const QDir root(m_folder);
    // The root comes first, then diagnostics, whose topics get the folder prefix:
    // diagnostics/unknown-label.html becomes the topic diagnostics/unknown-label. Each call reads
    // every page to take its title.
    for (const QString &sub : {QString(), DiagnosticsFolder}) {
        const QDir dir(root.filePath(sub));
        for (const QString &file : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
            const QString topic =
                (sub.isEmpty() ? QString() : sub + QLatin1Char('/')) + QFileInfo(file).completeBaseName();
            const QString path = HelpPagePath(m_folder, Language(), topic);
            pages.append({topic, path, TitleOf(ReadPage(path), topic)});
        }
    }
    return pages;
}

void TfrmHelp::FillContents() {
    m_contentsLanguage = Language();
    m_plainText.clear();
    m_contents->clear();
    QList<Entry> pages = Pages();
    std::sort(pages.begin(), pages.end(), [](const Entry &a, const Entry &b) {
        // The start page first, then by title.
        const bool aIndex = a.Topic == QLatin1String(HelpIndexTopic), bIndex = b.Topic == QLatin1String(HelpIndexTopic);
        if (aIndex != bIndex) return aIndex;
        return QString::localeAwareCompare(a.Title, b.Title) < 0;
    });
    // The diagnostics index becomes a top-level item holding the other diagnostics pages as
    // children; those are collected first because the index may sort after some of them.
    const QString diagnosticsIndex = DiagnosticsFolder + QStringLiteral("/index");
    QTreeWidgetItem *diagnostics = nullptr;
    QList<const Entry *> codes;
    const auto item = [](const Entry &e) {
        auto *it = new QTreeWidgetItem(QStringList{e.Title});
        it->setToolTip(0, e.Title);
        it->setData(0, TopicRole, e.Topic);
        it->setData(0, PathRole, e.Path);
        return it;
    };
    for (const Entry &e : pages) {
        if (e.Topic == diagnosticsIndex) {
            diagnostics = item(e);
            m_contents->addTopLevelItem(diagnostics);
        } else if (e.Topic.startsWith(DiagnosticsFolder + QLatin1Char('/'))) {
            codes.append(&e);
        } else {
            m_contents->addTopLevelItem(item(e));
        }
    }
    for (const Entry *e : codes)
        (diagnostics ? diagnostics->addChild(item(*e)) : m_contents->addTopLevelItem(item(*e)));
    // Reselects the shown page's entry, since clearing the tree removed the selection.
    SelectInContents(m_view->source());
}

void TfrmHelp::SelectInContents(const QUrl &url) {
    const QString path = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
    // Blocking keeps selection changes made here from reaching any listener on the tree.
    const QSignalBlocker quiet(m_contents);
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it)
        if (!path.isEmpty() && QFileInfo((*it)->data(0, PathRole).toString()).absoluteFilePath() == path) {
            m_contents->setCurrentItem(*it);
            return;
        }
    m_contents->setCurrentItem(nullptr);
}

QUrl TfrmHelp::Resolve(const QUrl &url) const {
    // URLs that are not local files, such as the generated ones, and files that exist pass through
    // unchanged.
    if (!url.isLocalFile() || QFileInfo::exists(url.toLocalFile())) return url;
    const QString missing = QFileInfo(url.toLocalFile()).absoluteFilePath();
    QString relative = QDir(m_folder).relativeFilePath(missing);
    // A translated page may link to one that has only its English page.
    const QString language = Language();
    // Example: with the language "german", a missing link target under german/Foo.html gives the
    // relative path german/Foo.html, then Foo.html, and the English Foo.html is shown with the
    // link's anchor kept.
    if (!language.isEmpty() && relative.startsWith(language + QLatin1Char('/'))) {
        relative = relative.mid(language.size() + 1);
        const QString english = QDir(m_folder).filePath(relative);
        if (QFileInfo::exists(english)) {
            QUrl found = QUrl::fromLocalFile(english);
            found.setFragment(url.fragment());
            return found;
        }
    }
    // Otherwise the not-found page names the path without its .html ending, e.g. Foo when the
    // English page is missing too.
    if (relative.endsWith(QLatin1String(".html"))) relative.chop(5);
    return GeneratedUrl(QStringLiteral("not-found"), QStringLiteral("page"), relative);
}

// Each page is converted to plain text once per path; the cache lasts until FillContents clears
// it.
QString TfrmHelp::PlainText(const QString &path) {
    auto it = m_plainText.find(path);
    if (it == m_plainText.end()) {
        QTextDocument text;
        text.setHtml(ReadPage(path));
        it = m_plainText.insert(path, text.toPlainText());
    }
    return *it;
}

QString TfrmHelp::Generated(const QUrl &url) {
    const QUrlQuery query(url);
    // The query is split on whitespace, and a page matches only if its plain text contains every
    // word, case-insensitively and anywhere; "copy file" matches a page saying "Copying files".
    // Results keep the order Pages returns, by file name, not by title.
    if (url.path() == QLatin1String("search")) {
        const QString text = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QString found;
        for (const Entry &page : Pages()) {
            const QString plain = PlainText(page.Path);
            if (std::all_of(words.begin(), words.end(),
                            [&](const QString &w) { return plain.contains(w, Qt::CaseInsensitive); }))
                found += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                             .arg(QUrl::fromLocalFile(page.Path).toString(), page.Title.toHtmlEscaped());
        }
        // The message's %1 is filled with the searched text before escaping, so markup typed in
        // the query shows as text.
        const QString heading =
            found.isEmpty() ? Msg(TQVXMsg::Msg_HelpNothingFound) : Msg(TQVXMsg::Msg_HelpSearchResults);
        return QStringLiteral("<html><body><h2>%1</h2><ul>%2</ul></body></html>")
            .arg(heading.arg(text).toHtmlEscaped(), found);
    }
    // Any other generated path is the not-found page; its page item names the missing topic.
    const QString page = query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded);
    const QString index = HelpPagePath(m_folder, Language(), QLatin1String(HelpIndexTopic));
    // The link back to the start page is left out when that page has no path; its text is the
    // start page's title, or the window title if it has none.
    const QString home = index.isEmpty() ? QString()
                                         : QStringLiteral("<p><a href=\"%1\">%2</a></p>")
                                               .arg(QUrl::fromLocalFile(index).toString(),
                                                    TitleOf(ReadPage(index), windowTitle()).toHtmlEscaped());
    return QStringLiteral("<html><body><h2>%1</h2><p>%2</p>%3</body></html>")
        .arg(Msg(TQVXMsg::Msg_HelpPageNotFound).toHtmlEscaped(),
             Msg(TQVXMsg::Msg_HelpTopicMissing).arg(page).toHtmlEscaped(), home);
}
