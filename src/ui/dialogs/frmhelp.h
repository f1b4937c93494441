#pragma once
// TfrmHelp: the help browser, one window for the whole run that stays open
// beside the others. It shows the pages of "help/" in the interface language
// (English where a page is not translated), with contents, back and forward,
// and a search through the pages; a page that does not exist shows a page that
// says so.

#include "ui/common/dialog.h"

#include <QHash>
#include <QTextBrowser>
#include <QUrl>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TQVXLocalizer;

// The page view: local pages, with the generated "not found" and search result pages.
class TQVXHelpView : public QTextBrowser {
    Q_OBJECT
  public:
    using PageFn = std::function<QString(const QUrl &)>;
    TQVXHelpView(PageFn generated, std::function<QUrl(const QUrl &)> resolve, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;

  protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

  private:
    PageFn m_generated;
    std::function<QUrl(const QUrl &)> m_resolve;
};

class TfrmHelp : public TQVXDialog {
    Q_OBJECT
  public:
    // The scheme of the pages the window makes itself.
    static constexpr char Scheme[] = "quivex-help";

    TfrmHelp(const TQVXLocalizer &localizer, TQVXPrompts &prompts, QString helpFolder, QWidget *parent = nullptr);

    // Shows the window with the topic's page ("index", "CommonOptions", "diagnostics/unknown-label").
    void Open(const QString &topic);
    // Shows the pages that contain every word of text.
    void Search(const QString &text);

    QTextBrowser *Page() const { return m_view; }
    // Whether the page shown is the one that says a page does not exist.
    bool ShowsNotFound() const;
    // The language of the pages: the interface language's name ("german"), empty for English.
    QString Language() const;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    struct Entry {
        QString Topic;
        QString Path;
        QString Title;
    };
    void FillContents();
    void SelectInContents(const QUrl &url);
    QList<Entry> Pages() const;
    QString Generated(const QUrl &url);
    QUrl Resolve(const QUrl &url) const;
    QString PlainText(const QString &path);

    const TQVXLocalizer &m_localizer;
    QString m_folder;
    QString m_contentsLanguage = QStringLiteral("-");
    TQVXHelpView *m_view = nullptr;
    QTreeWidget *m_contents = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QHash<QString, QString> m_plainText; // by path
};
