/*
 * Builds a maximisable print-preview dialog around a QPrintPreviewWidget that lays out the script
 * on the shared printer from the editor's text. The constructor creates the toolbar commands, the
 * zoom menu, a page label and two status panels. showEvent then splits the "short|long" hints
 * once, rebuilds the preview, reapplies the stored zoom and shows page 1. Page changes go through
 * ShowPage or the widget's previewChanged, and both refresh the label and panels. Zoom is kept as
 * a mode plus a percentage, so clicks on the page can double or halve the current scale.
 */
#include "ui/main/printpreview.h"

#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/main/scriptprint.h"

#include <QAction>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TTestPrintPreviewDlg::TTestPrintPreviewDlg(TQVXPrompts &prompts, TQVXScriptPrinter &printer, QsciScintilla &printEditor,
                                           std::function<void()> printWhole, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("PrintingaBatchFile"), parent), m_printer(printer), m_editor(printEditor),
      m_printWhole(std::move(printWhole)) {
    setObjectName(QStringLiteral("TestPrintPreviewDlg"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *toolBar = Named<QToolBar>("ToolBar1", this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AddCommand("FirstBtn", QStringLiteral("First"), QStringLiteral("First|Go to first page"),
               QKeySequence(Qt::ALT | Qt::Key_F), QStyle::SP_MediaSkipBackward);
    AddCommand("PrevBtn", QStringLiteral("Previous"), QStringLiteral("Previous|Go to previous page"),
               QKeySequence(Qt::ALT | Qt::Key_P), QStyle::SP_MediaSeekBackward);
    AddCommand("NextBtn", QStringLiteral("Next"), QStringLiteral("Next|Go to next page"),
               QKeySequence(Qt::ALT | Qt::Key_N), QStyle::SP_MediaSeekForward);
    AddCommand("LastBtn", QStringLiteral("Last"), QStringLiteral("Last|Go to last page"),
               QKeySequence(Qt::ALT | Qt::Key_L), QStyle::SP_MediaSkipForward);
    QAction *zoom = AddCommand("ZoomBtn", QStringLiteral("Zoom"), QStringLiteral("Zoom|Zoom In/Out"),
                               QKeySequence(Qt::ALT | Qt::Key_Z), QStyle::SP_FileDialogContentsView);
    QAction *print = AddCommand("PrintBtn", QStringLiteral("Print"), QStringLiteral("Print|Print the document"),
                                QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_FileDialogDetailedView);
    QAction *close = AddCommand("CloseBtn", QStringLiteral("Close"), QStringLiteral("Close|Close Print Preview"),
                                QKeySequence(Qt::ALT | Qt::Key_C), QStyle::SP_DialogCloseButton);
    // The buttons carry the names, captions and hints the language files address.
    for (QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        toolBar->addAction(action);
        QWidget *button = toolBar->widgetForAction(action);
        button->setObjectName(action->objectName());
        button->setToolTip(action->toolTip());
    }

    auto *zoomMenu = Named<QMenu>("pmZoom", this);
    // Each entry captures its own mode and percent; the fitted modes pass 100, which SetZoom
    // ignores for them.
    const auto zoomEntry = [&](const char *name, const QString &text, ZoomMode mode, double percent) {
        QAction *entry = Named<QAction>(name, text, zoomMenu);
        connect(entry, &QAction::triggered, this, [this, mode, percent] { SetZoom(mode, percent); });
        zoomMenu->addAction(entry);
    };
    zoomEntry("WholePage1", QStringLiteral("Whole page"), ZoomMode::WholePage, 100);
    zoomEntry("PageWidth1", QStringLiteral("Page width"), ZoomMode::PageWidth, 100);
    zoomMenu->addSeparator();
    // The entries are named N25 to N400 and captioned "25%" to "400%".
    for (int percent : {25, 50, 100, 200, 400})
        zoomEntry(QStringLiteral("N%1").arg(percent).toLatin1().constData(), QStringLiteral("%1%").arg(percent),
                  ZoomMode::Percent, percent);
    zoom->setMenu(zoomMenu);
    // With MenuButtonPopup, pressing the button itself fits the whole page and the arrow opens the
    // menu.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(zoom)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    // The expanding spacer pushes the page label to the right end of the toolbar.
    auto *spacer = new QWidget(toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spacer);
    m_pageLabel = Named<QLabel>("PageLabel", toolBar);
    MarkDynamicText(m_pageLabel);
    toolBar->addWidget(m_pageLabel);

    connect(Command("FirstBtn"), &QAction::triggered, this, [this] { ShowPage(1); });
    // Previous stops at page 1 and Next stops at PageCount; for example, on page 3 of 3 Next stays
    // on 3.
    connect(Command("PrevBtn"), &QAction::triggered, this, [this] { ShowPage(qMax(1, CurrentPage() - 1)); });
    connect(Command("NextBtn"), &QAction::triggered, this, [this] { ShowPage(qMin(PageCount(), CurrentPage() + 1)); });
    connect(Command("LastBtn"), &QAction::triggered, this, [this] { ShowPage(PageCount()); });
    connect(zoom, &QAction::triggered, this, [this] { SetZoom(ZoomMode::WholePage); });
    // printWhole may be empty, and the preview is rebuilt after the call either way.
    connect(print, &QAction::triggered, this, [this] {
        if (m_printWhole) m_printWhole();
        m_preview->updatePreview();
    });
    connect(close, &QAction::triggered, this, &QDialog::reject);

    m_preview = Named<QPrintPreviewWidget>("SynEditPrintPreview", &m_printer, this);
    // The printer pointer passed in is not used; each repaint lays the script out again on
    // m_printer, the printer the widget was built with.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *) { PrintScript(m_printer, m_editor); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &TTestPrintPreviewDlg::PageShown);
    // Mouse presses on the page arrive through the view's viewport, so the filter goes there; if
    // no view is found, clicking the page does not zoom.
    if (auto *view = m_preview->findChild<QGraphicsView *>()) view->viewport()->installEventFilter(this);

    auto *status = Named<QStatusBar>("StatusBar1", this);
    // Panel 0, 400 pixels wide, shows hovered command hints; panel 1, 100 pixels wide, shows the
    // page number.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setFixedWidth(i == 0 ? 400 : 100);
        MarkDynamicText(m_panels[i]);
        status->addWidget(m_panels[i]);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(status);
    resize(800, 600);
}

QAction *TTestPrintPreviewDlg::AddCommand(const char *name, const QString &text, const QString &hint,
                                          const QKeySequence &key, QStyle::StandardPixmap icon) {
    QAction *action = Named<QAction>(name, style()->standardIcon(icon), text, this);
    action->setToolTip(hint);
    action->setShortcut(key);
    // The lambda reads m_panels[0] only on hover, which comes after the constructor has created
    // the panels; the status tip stays empty until SplitHints fills it.
    connect(action, &QAction::hovered, this,
            [this, action] { m_panels[0]->setText(QStringLiteral("  ") + action->statusTip()); });
    return action;
}

QAction *TTestPrintPreviewDlg::Command(const char *name) const {
    // Searches only the dialog's direct children by object name and returns nullptr when no action
    // has that name.
    return findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// The hints are written as "short|long", the form translators see; the short part is the tool tip, the long one goes to
// the status bar.
void TTestPrintPreviewDlg::SplitHints() {
    // A second pass would find no bar in the shortened tooltips and would overwrite the long
    // status tips with the short text.
    if (m_hintsSplit) return;
    m_hintsSplit = true;
    const auto button = [this](QAction *action) { return findChild<QToolButton *>(action->objectName()); };
    if (QAction *print = Command("PrintBtn")) {
        const QString name = m_printer.printerName();
        // On a named native printer, the print button's hint is replaced before the split, so the
        // message's text is divided at its own bar like the others.
        if (!name.isEmpty() && m_printer.outputFormat() == QPrinter::NativeFormat && button(print))
            button(print)->setToolTip(Msg(TQVXMsg::Msg_PrintOnPrinter).arg(name));
    }
    for (QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        QToolButton *b = button(action);
        if (!b) continue;
        const QString hint = b->toolTip();
        // For example, "Zoom|Zoom In/Out" gives the tooltip "Zoom" and the status tip "Zoom
        // In/Out"; a hint with no bar is used whole for both.
        const qsizetype bar = hint.indexOf(QLatin1Char('|'));
        b->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setToolTip(b->toolTip());
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
}

void TTestPrintPreviewDlg::showEvent(QShowEvent *event) {
    // The hints are split before the first paint. The preview is rebuilt before the zoom and page
    // are set, because the page count depends on the fresh layout.
    SplitHints();
    setWindowState(windowState() | Qt::WindowMaximized);
    m_preview->updatePreview();
    // The stored mode and percentage are reapplied, so reopening the dialog keeps the last zoom.
    SetZoom(m_zoomMode, m_percent);
    ShowPage(1);
    TQVXDialog::showEvent(event);
}

int TTestPrintPreviewDlg::PageCount() const { return m_preview->pageCount(); }
int TTestPrintPreviewDlg::CurrentPage() const { return m_preview->currentPage(); }

void TTestPrintPreviewDlg::ShowPage(int page) {
    m_preview->setCurrentPage(page);
    // The labels are refreshed here directly rather than waiting for previewChanged.
    PageShown();
}

void TTestPrintPreviewDlg::PageShown() {
    const QString page = QString::number(CurrentPage());
    m_panels[1]->setText(QStringLiteral(" Page: ") + page);
    // Produces text such as "   Page: 2 of 5"; panel 1 shows " Page: 2".
    m_pageLabel->setText(QStringLiteral("   Page: ") + page + QStringLiteral(" of ") + QString::number(PageCount()));
}

QString TTestPrintPreviewDlg::PageLabel() const { return m_pageLabel->text(); }
// panel must be 0 or 1, because the index is not checked.
QString TTestPrintPreviewDlg::StatusText(int panel) const { return m_panels[panel]->text(); }

void TTestPrintPreviewDlg::SetZoom(ZoomMode mode, double percent) {
    // In the fitted modes m_percent keeps its last value, so ZoomPercent still reports the last
    // percentage set.
    m_zoomMode = mode;
    switch (mode) {
    case ZoomMode::WholePage:
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case ZoomMode::PageWidth:
        m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
        break;
    case ZoomMode::Percent:
        m_percent = percent;
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // The percentage becomes a factor; for example, 200 gives 2.0.
        m_preview->setZoomFactor(percent / 100.0);
        break;
    }
}

void TTestPrintPreviewDlg::PreviewClicked(Qt::MouseButton button) {
    // A fitted page has no percentage of its own; the widget's factor is where doubling and halving start.
    const double current = m_zoomMode == ZoomMode::Percent ? m_percent : m_preview->zoomFactor() * 100;
    if (button == Qt::LeftButton)
        SetZoom(ZoomMode::Percent, m_zoomMode == ZoomMode::WholePage ? 100 : qMin(current * 2, 400.0));
    else
        SetZoom(ZoomMode::Percent, qMax(current / 2, 25.0));
}

bool TTestPrintPreviewDlg::eventFilter(QObject *watched, QEvent *event) {
    // Every press on the viewport is consumed, so the view does not also act on it; other events
    // pass on to the dialog.
    if (event->type() == QEvent::MouseButtonPress) {
        PreviewClicked(static_cast<QMouseEvent *>(event)->button());
        return true;
    }
    return TQVXDialog::eventFilter(watched, event);
}
