/*
 * Builds the start screen with a fixed-size block of links centred on a white page, plus a news
 * panel on the left that stays hidden until ShowNewsPanel shows it. Links are TQVXLinkLabels that
 * report clicks. The five recent-file labels carry their file in the "quivexFile" property that
 * SetRecentFiles fills. Centre places both parts again on every resize and on every change to the
 * recent files or the news panel. The feed views show HTML but never load resources or follow
 * links themselves.
 */
#include "ui/main/welcomescreen.h"

#include "online/feeds.h"
#include "settings/messages.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

TQVXLinkLabel::TQVXLinkLabel(const QString &name, const QString &text, QWidget *parent) : QLabel(text, parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // The screen's style sheet selects links by this property, giving them the link colour, hover
    // underline and disabled grey.
    setProperty("quivexLink", true);
}

void TQVXLinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    // A press that is dragged off the label before release is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

TQVXFeedView::TQVXFeedView(const QString &name, QWidget *parent) : QTextBrowser(parent) {
    setObjectName(name);
    // With both switches off, a clicked anchor only emits anchorClicked; the view's own page never
    // changes.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    QFont verdana = font();
    // Verdana is tried first; the current family serves as a fallback where Verdana is missing.
    verdana.setFamilies({QStringLiteral("Verdana"), verdana.family()});
    document()->setDefaultFont(verdana);
    // The welcome screen is white under any palette, so the feeds' text and links keep its dark tones too.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    setPalette(white);
    // Links in rich text take the application's palette, not the view's, unless a style names their colour.
    document()->setDefaultStyleSheet(QStringLiteral("a { color: #1a5fb4; }"));
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Only links that IsWebLink accepts are passed on; other anchors are ignored.
        if (IsWebLink(url)) emit LinkClicked(url);
    });
}

QVariant TQVXFeedView::loadResource(int, const QUrl &) {
    // Feeds are someone else's text: nothing they name is loaded, images included.
    return {};
}

TQVXWelcomeScreen::TQVXWelcomeScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlWelcomeScreen"));
    // Without auto-fill, the white Window colour set below would not be painted behind the
    // children.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    setPalette(pal);
    setStyleSheet(QStringLiteral(
        "QLabel[quivexLink=\"true\"] { color: #1a5fb4; padding: 2px 0; }"
        "QLabel[quivexLink=\"true\"]:disabled { color: #a0a0a0; }"
        "QLabel[quivexLink=\"true\"]:hover { color: #0b3d91; text-decoration: underline; }"
        "QLabel#lblGroupCaption { font-weight: 600; color: #555; padding-top: 10px; border-bottom: 1px solid #ddd; }"));

    // The news panel waits for the feeds; it stays hidden until then.
    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *news = new QVBoxLayout(Panel5);
    news->setContentsMargins(12, 12, 12, 12);
    auto *lblNews = new QLabel(QStringLiteral("Latest News"), Panel5);
    lblNews->setObjectName(QStringLiteral("lblNews"));
    hvNews = new TQVXFeedView(QStringLiteral("hvNews"), Panel5);
    auto *lblBlog = new QLabel(QStringLiteral("Latest Posts from Our Blog"), Panel5);
    lblBlog->setObjectName(QStringLiteral("lblBlogPosts"));
    hvBlog = new TQVXFeedView(QStringLiteral("hvBlog"), Panel5);
    // These captions are not named lblGroupCaption, so the screen's style sheet does not reach
    // them; they get the same look directly.
    for (QLabel *caption : {lblNews, lblBlog})
        caption->setStyleSheet(
            QStringLiteral("font-weight: 600; color: #555; padding-top: 10px; border-bottom: 1px solid #ddd;"));
    news->addWidget(lblNews);
    // A stretch factor of 1 on both views makes them share the panel's height equally.
    news->addWidget(hvNews, 1);
    news->addWidget(lblBlog);
    news->addWidget(hvBlog, 1);
    Panel5->hide();

    pnlWelcomeMain = new QWidget(this);
    pnlWelcomeMain->setObjectName(QStringLiteral("pnlWelcomeMain"));
    auto *main = new QVBoxLayout(pnlWelcomeMain);
    main->setSpacing(4);
    // The block always takes its size hint, so Centre can read its size from sizeHint.
    main->setSizeConstraint(QLayout::SetFixedSize);
    JvgLabel1 = new QLabel(Msg(TQVXMsg::Msg_JvgLabel1), pnlWelcomeMain);
    JvgLabel1->setObjectName(QStringLiteral("JvgLabel1"));
    QFont titleFont = JvgLabel1->font();
    // Twice the label's default point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.0);
    titleFont.setBold(true);
    JvgLabel1->setFont(titleFont);
    JvgLabel1->setStyleSheet(QStringLiteral("color: #1a5fb4;"));
    main->addWidget(JvgLabel1);
    auto *subtitle = new QLabel(QStringLiteral("The easiest way to create BAT files!"), pnlWelcomeMain);
    subtitle->setObjectName(QStringLiteral("lblSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: #666; padding-bottom: 12px;"));
    main->addWidget(subtitle);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(40);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    main->addLayout(columns);

    QWidget *recent = AddGroup(left, QStringLiteral("pnlRecent"), QStringLiteral("Recently opened:"));
    for (int i = 0; i < 5; ++i) {
        auto *label = AddLink(recent, QStringLiteral("lblRecent%1").arg(i + 1), QString());
        label->hide();
        connect(label, &TQVXLinkLabel::clicked, this,
                [this, label] { emit RecentClicked(label->property("quivexFile").toString()); });
        m_recent[static_cast<std::size_t>(i)] = label;
    }
    // This link and the others are not connected here; callers find them by object name through
    // Link.
    AddLink(recent, QStringLiteral("lblOpenMore"), QStringLiteral("Open Batch file..."));
    left->addStretch();

    QWidget *create = AddGroup(right, QStringLiteral("pnlCreate"), QStringLiteral("Create or Edit BAT File"));
    AddLink(create, QStringLiteral("lblNewFile"), QStringLiteral("Create new Batch file..."));
    AddLink(create, QStringLiteral("lblOpenFile"), QStringLiteral("Open Batch file..."));
    AddLink(create, QStringLiteral("lblExamples"), QStringLiteral("Examples of Batch files"));
    QWidget *configure = AddGroup(right, QStringLiteral("pnlConfigure"), QStringLiteral("Configure Quivex"));
    AddLink(configure, QStringLiteral("lblSelectLanguage"), QStringLiteral("Select Language..."));
    AddLink(configure, QStringLiteral("lblEditorSettings"), QStringLiteral("Change Editor Settings..."));
    AddLink(configure, QStringLiteral("lblCommonOptions"), QStringLiteral("Common Options..."));
    QWidget *learn = AddGroup(right, QStringLiteral("pnlLearn"), QStringLiteral("Learn Quivex"));
    AddLink(learn, QStringLiteral("lblHelp"), QStringLiteral("Help for Quivex"));
    AddLink(learn, QStringLiteral("lblWebSite"), QStringLiteral("Quivex Web site"));
    AddLink(learn, QStringLiteral("lblBlog"), QStringLiteral("Quivex Development Team's Blog"));
    right->addStretch();
    // The minimum also sets the smallest size Centre gives the block.
    pnlWelcomeMain->setMinimumWidth(640);
    pnlWelcomeMain->adjustSize();
}

QWidget *TQVXWelcomeScreen::AddGroup(QVBoxLayout *column, const QString &name, const QString &caption) {
    // Groups belong to pnlWelcomeMain whichever column holds them, so Link can find their labels.
    auto *group = new QWidget(pnlWelcomeMain);
    group->setObjectName(name);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(2);
    auto *label = new QLabel(caption, group);
    // Every caption shares this name, which the screen's style sheet matches.
    label->setObjectName(QStringLiteral("lblGroupCaption"));
    layout->addWidget(label);
    column->addWidget(group);
    return group;
}

TQVXLinkLabel *TQVXWelcomeScreen::AddLink(QWidget *group, const QString &name, const QString &text) {
    auto *label = new TQVXLinkLabel(name, text, group);
    group->layout()->addWidget(label);
    return label;
}

TQVXLinkLabel *TQVXWelcomeScreen::Link(const QString &name) const {
    // Searches all descendants of the block, but not the news panel; null for an unknown name.
    return pnlWelcomeMain->findChild<TQVXLinkLabel *>(name);
}

void TQVXWelcomeScreen::SetRecentFiles(const QStringList &captions, const QStringList &fileNames) {
    for (int i = 0; i < 5; ++i) {
        TQVXLinkLabel *label = m_recent[static_cast<std::size_t>(i)];
        // Captions beyond the fifth are ignored. A missing file name yields an empty string
        // through value.
        const bool used = i < captions.size();
        // The ampersand marks the menu's accelerator; a label shows the number alone.
        label->setText(used ? QString(captions[i]).remove(0, 1) : QString());
        label->setProperty("quivexFile", used ? fileNames.value(i) : QString());
        label->setToolTip(used ? fileNames.value(i) : QString());
        label->setVisible(used);
    }
    // The block's size hint changes with the visible labels, so the block is resized before it is
    // centred.
    pnlWelcomeMain->adjustSize();
    Centre();
}

void TQVXWelcomeScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Centre();
}

void TQVXWelcomeScreen::ShowNewsPanel(bool show) {
    Panel5->setVisible(show);
    Centre();
}

void TQVXWelcomeScreen::Centre() {
    // The news panel takes the left-hand side; the block is centred in the rest.
    const int left = Panel5->isVisibleTo(this) ? std::min(280, width() / 3) : 0;
    Panel5->setGeometry(0, 0, left, height());
    const QSize block = pnlWelcomeMain->sizeHint().expandedTo(pnlWelcomeMain->minimumSize());
    pnlWelcomeMain->resize(block);
    // At width 1200 with a 640 px block, x = 280 + (920 - 640) / 2 = 420. When the space is
    // narrower than the block, the offset is clamped to 0 so the block starts at the panel's edge.
    pnlWelcomeMain->move(left + std::max(0, (width() - left - block.width()) / 2),
                         std::max(0, (height() - block.height()) / 2));
}
