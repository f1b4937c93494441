// TfrmMain: the online services and diagnostics: the news panels, and the error
// window that every error no command handled reaches.

#include "ui/main/frmmain.h"

#include "online/crashhandler.h"
#include "online/feeds.h"
#include "platform/scriptencoding.h"
#include "settings/addresses.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/dialogs/frmexception.h"
#include "ui/dialogs/frmsendbugreport.h"
#include "ui/main/welcomescreen.h"
#include "ui/main/windowfactory.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <QUrl>

#include <tuple>

// Shows one error in the exception window, along with the script state and the chain of focused
// widgets. m_showingError blocks re-entry: an error raised while that window is open gets a plain
// error message instead of a second window.
void TfrmMain::ShowError(std::exception_ptr error) {
    const TQVXErrorInfo info = DescribeError(error);
    if (m_showingError) {
        m_prompts.Error(ErrorMessage(info));
        return;
    }
    m_showingError = true;
    TfrmException::State state;
    std::tie(state.ActiveFile, state.ParserData) = ScriptState();
    // The chain runs from the focused widget up to its top-level window, recording each widget's
    // class name and object name.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        state.Controls.append({QString::fromLatin1(w->metaObject()->className()), w->objectName()});
    const std::unique_ptr<TfrmException> window =
        m_windows ? m_windows->MakeException() : std::make_unique<TfrmException>(m_prompts, this);
    window->SetError(info, state);
    window->exec();
    m_showingError = false;
}

// Returns the editor's text and the text the parser would write. Both are empty when there is no
// document.
std::pair<QString, QString> TfrmMain::ScriptState() const {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d) return {};
    // The operator list may be what failed; the report then says so instead of failing too.
    const auto generated = d->Parser.TryGetScriptText();
    return {edtCode->text(),
            generated ? QString::fromStdString(ScriptToUtf8(*generated))
                      : QStringLiteral("(cannot be written: %1)").arg(QString::fromStdString(generated.error()))};
}

void TfrmMain::OpenBugReport() {
    auto *window =
        qobject_cast<TfrmSendBugReport *>(m_windows ? m_windows->Window(TQVXWindowRole::SendBugReport) : nullptr);
    if (!window) return;
    // A callback is given instead of a snapshot, so whoever calls it gets the script state as it
    // is at that moment.
    window->SetScriptSource([this] { return ScriptState(); });
    window->Open();
}

void TfrmMain::OfferCrashReport() {
    const QString log = ErrorLogPath();
    // TakeCrashNotice runs first. The user is asked only when it returns true, and the log opens
    // only if they agree.
    if (!TakeCrashNotice(log) || !m_prompts.Confirm(Msg(TQVXMsg::Msg_CrashReportOffer))) return;
    OpenAddress(QUrl::fromLocalFile(log));
}

void TfrmMain::FillNewsPanels() {
    const bool show = m_options.Values().optShowNewsOnStart;
    pnlWelcomeScreen->ShowNewsPanel(show);
    // The panels are filled once a run; nothing is asked for while the option is off.
    if (!show || m_network) return;
    m_network = new QNetworkAccessManager(this);
    const TQVXAddresses addresses = ReadAddresses();
    // fill captures addresses by reference. This is sound because fill is used only within this
    // call, while addresses still exists.
    const auto fill = [this, &addresses](TQVXFeedFetcher *&fetcher, TQVXFeedView *view, const QString &feed) {
        // The new fetcher is stored through the reference into m_newsFetcher or m_blogFetcher,
        // which NewsLoading reads.
        fetcher = new TQVXFeedFetcher(*m_network, QUrl(addresses.WebSite), 10000, this);
        connect(fetcher, &TQVXFeedFetcher::Finished, view, [view](const QString &html) { view->setHtml(html); });
        connect(view, &TQVXFeedView::LinkClicked, this, [this](const QUrl &url) { OpenAddress(url); });
        fetcher->Fetch(QUrl(feed));
    };
    fill(m_newsFetcher, pnlWelcomeScreen->NewsView(), addresses.NewsFeed);
    fill(m_blogFetcher, pnlWelcomeScreen->BlogView(), addresses.BlogFeed);
}

bool TfrmMain::NewsLoading() const {
    // True while either fetcher is running. A null fetcher counts as not running.
    return (m_newsFetcher && m_newsFetcher->Running()) || (m_blogFetcher && m_blogFetcher->Running());
}
