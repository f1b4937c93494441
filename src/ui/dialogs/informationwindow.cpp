/*
 * Builds the common base of the information windows: a header panel with a caption and a larger
 * bold name, a read-only description, and a field grid that subclasses fill through AddField. It
 * also adds a web-search link and OK and Help buttons. Subclasses set the header name, description
 * and search term. A click on the link builds an address from the engine number in the options and
 * the term, and hands it to the prompts object. An error is shown when that address cannot be
 * opened.
 */
#include "ui/dialogs/informationwindow.h"

#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

QUrl WebSearchAddress(int engine, const QString &term) {
    // Everything outside the unreserved characters is percent-encoded, so "a&b c" becomes
    // "a%26b%20c" and cannot add a parameter to the query.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(term));
    QString address;
    switch (engine) {
    case 0:
        address = QStringLiteral("https://www.google.com/search?&q=") + encoded + QStringLiteral("+command");
        break;
    case 1:
        address = QStringLiteral("https://search.yahoo.com/search?p=") + encoded + QStringLiteral("+command");
        break;
    case 2:
        address = QStringLiteral("https://www.bing.com/search?q=") + encoded + QStringLiteral("+command&FORM=MSNH11");
        break;
    default:
        // An unknown engine number yields an empty, invalid QUrl, which SearchTheWeb then skips.
        return {};
    }
    // StrictMode marks a malformed address invalid instead of correcting it.
    return QUrl(address, QUrl::StrictMode);
}

TQVXInformationWindow::TQVXInformationWindow(TQVXOptions &options, TQVXPrompts &prompts, const QString &helpTopic,
                                             const QString &headerText, QWidget *parent)
    : TQVXDialog(prompts, helpTopic, parent), m_options(options) {
    setWindowTitle(QStringLiteral("Information On Command"));
    QFrame *header = HeaderPanel(this);
    auto *title = Named<QLabel>("lblHeader", headerText, header);
    m_headerName = new QLabel(header);
    QFont bold = m_headerName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_headerName->setFont(bold);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(title);
    headerLayout->addWidget(m_headerName, 1);

    lblDescription = Named<QPlainTextEdit>("lblDescription", this);
    lblDescription->setReadOnly(true);
    lblDescription->setFrameShape(QFrame::NoFrame);
    QPalette plain = lblDescription->palette();
    // The base colour is set to the window colour, so the description reads as plain text on the
    // dialog rather than as an edit box.
    plain.setColor(QPalette::Base, plain.color(QPalette::Window));
    lblDescription->setPalette(plain);
    lblDescription->setMinimumHeight(80);
    m_fields = new QGridLayout;
    m_fields->setColumnStretch(1, 1);

    auto *picture = Named<QLabel>("imgWeb", this);
    // A 16-pixel network icon taken from the current style.
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon, nullptr, this).pixmap(16, 16));
    MarkDynamicText(picture);
    auto *link = Named<QLabel>("lblWebSearch", QStringLiteral("Search for more information on the Web"), this);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    // The palette's link colour reads on light and dark windows alike and follows a change of the palette.
    link->setForegroundRole(QPalette::Link);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::TabFocus);
    // The link is a plain label, so a filter catches its mouse release. Returning false lets the
    // label still handle the event. The filter is parented to the label and is destroyed with it.
    struct Click : QObject {
        TQVXInformationWindow *Window;
        Click(TQVXInformationWindow *w, QObject *parent) : QObject(parent), Window(w) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseButtonRelease) Window->SearchTheWeb();
            return false;
        }
    };
    link->installEventFilter(new Click(this, link));
    auto *web = new QHBoxLayout;
    web->addWidget(picture);
    web->addWidget(link);
    web->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    // The header runs to the window's edges; only the bottom gets an outer margin, and the inner
    // layout adds the side margins for the rest.
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(header);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(9, 0, 9, 0);
    inner->addWidget(lblDescription, 1);
    inner->addLayout(m_fields);
    inner->addLayout(web);
    inner->addLayout(ButtonRow(OK | Help));
    layout->addLayout(inner, 1);
    resize(460, 320);
}

QLabel *TQVXInformationWindow::AddField(const char *captionName, const char *caption, const char *valueName) {
    const int row = m_fields->rowCount();
    // Each call puts its caption and value into a new row after the rows already used.
    m_fields->addWidget(Named<QLabel>(captionName, QString::fromLatin1(caption), this), row, 0);
    auto *value = Named<QLabel>(valueName, this);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    MarkDynamicText(value);
    m_fields->addWidget(value, row, 1);
    return value;
}

void TQVXInformationWindow::SetHeaderName(const QString &name) { m_headerName->setText(name); }

void TQVXInformationWindow::SetDescription(const QString &text) { lblDescription->setPlainText(text); }

QString TQVXInformationWindow::Description() const { return lblDescription->toPlainText(); }

void TQVXInformationWindow::SearchTheWeb() {
    // The engine number is read from the options on every click, so a change there applies to the
    // next search.
    const QUrl address = WebSearchAddress(m_options.Values().optUsedSearchEngine, m_searchTerm);
    // Only a web address goes to the browser.
    const bool web =
        address.isValid() && (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
    // Without a browser the user is told so, as the window's other web commands do.
    if (web && !Prompts().OpenUrl(address))
        Prompts().Error(Msg(TQVXMsg::Msg_CannotOpenAddress) + QStringLiteral("\r\n") + address.toDisplayString());
}
