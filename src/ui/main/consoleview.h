#pragma once
// The read-only output box of the console panel. It paints only the lines in
// view straight from a document's console transcript, so a run that prints a
// million lines neither slows the window down nor copies the text; it follows
// the end while the user has not scrolled away, and lets the user select and
// copy lines.

#include <QAbstractScrollArea>

class TQVXConsoleTranscript;

class TQVXConsoleView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TQVXConsoleView(QWidget *parent = nullptr);

    // The transcript shown; none shows an empty box. It must outlive its showing.
    void SetTranscript(const TQVXConsoleTranscript *transcript, int firstLine);
    const TQVXConsoleTranscript *Transcript() const { return m_transcript; }
    // The transcript grew or changed: the scroll range follows, and the view
    // follows the end when it showed the end before.
    void TranscriptChanged();
    int FirstVisibleLine() const;
    // The selected lines' text (whole lines, joined by line feeds).
    QString SelectedText() const;
    void SelectAll();
    void Copy() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void UpdateScrollBars(bool followEnd);
    int LineAt(int y) const;
    int LineHeight() const;
    int VisibleLines() const;
    int Count() const;

    const TQVXConsoleTranscript *m_transcript = nullptr;
    int m_anchor = -1; // the selected lines, -1 for none
    int m_current = -1;
};
