#pragma once
// The print preview window: the pages of a script as the printer lays them out,
// with page navigation, zoom by menu and by clicking the page, and printing.

#include "ui/common/dialog.h"

#include <QStyle>

#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QsciScintilla;
class TQVXScriptPrinter;

class TTestPrintPreviewDlg : public TQVXDialog {
    Q_OBJECT
  public:
    enum class ZoomMode { WholePage, PageWidth, Percent };

    // printWhole prints every page on the printer; the preview refreshes afterwards.
    TTestPrintPreviewDlg(TQVXPrompts &prompts, TQVXScriptPrinter &printer, QsciScintilla &printEditor,
                         std::function<void()> printWhole, QWidget *parent = nullptr);

    QPrintPreviewWidget *Preview() const { return m_preview; }
    TQVXScriptPrinter &Printer() const { return m_printer; }
    QAction *Command(const char *name) const;
    int PageCount() const;
    int CurrentPage() const;
    ZoomMode Zoom() const { return m_zoomMode; }
    // The scale in percent while a percentage is set.
    double ZoomPercent() const { return m_percent; }
    QString PageLabel() const;
    QString StatusText(int panel) const;
    // What a click on the page does: the left button zooms in, any other out.
    void PreviewClicked(Qt::MouseButton button);
    void SetZoom(ZoomMode mode, double percent = 100);

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QAction *AddCommand(const char *name, const QString &text, const QString &hint, const QKeySequence &key,
                        QStyle::StandardPixmap icon);
    void ShowPage(int page);
    void PageShown();
    void SplitHints();

    TQVXScriptPrinter &m_printer;
    QsciScintilla &m_editor;
    std::function<void()> m_printWhole;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_panels[2] = {};
    ZoomMode m_zoomMode = ZoomMode::WholePage;
    double m_percent = 100;
    bool m_hintsSplit = false;
};
