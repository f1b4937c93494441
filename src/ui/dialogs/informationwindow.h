#pragma once
// What the two information windows share: the header band with a bold name,
// the read-only description, OK and Help, and the web search for a command.

#include "ui/common/dialog.h"

#include <QUrl>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class TQVXOptions;

// The search address for a command on the engine optUsedSearchEngine names
// (0, 1, 2); an invalid address for any other value. The term is encoded, so no
// character of it can change the address.
QUrl WebSearchAddress(int engine, const QString &term);

class TQVXInformationWindow : public TQVXDialog {
    Q_OBJECT
  public:
    TQVXInformationWindow(TQVXOptions &options, TQVXPrompts &prompts, const QString &helpTopic,
                          const QString &headerText, QWidget *parent);

    // The term the web search looks for: a command's name.
    QString SearchTerm() const { return m_searchTerm; }
    QString Description() const;
    // The link "Search for more information on the Web".
    void SearchTheWeb();

  protected:
    void SetHeaderName(const QString &name);
    void SetSearchTerm(const QString &term) { m_searchTerm = term; }
    void SetDescription(const QString &text);
    // A caption and its value label in the next row of the fields.
    QLabel *AddField(const char *captionName, const char *caption, const char *valueName);

  private:
    TQVXOptions &m_options;
    QString m_searchTerm;
    QLabel *m_headerName;
    QPlainTextEdit *lblDescription;
    QGridLayout *m_fields;
};
