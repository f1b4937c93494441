#pragma once
// The language features the server offers for one version of a script: what a
// word means, where labels are defined and used, the outline, folds, completion
// and the parameter hint. Pure functions of the text, with no window and no
// settings, so the server and the tests call them alike.

#include "catalogue/commandlist.h"
#include "platform/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TQVXMessageTable;

// What the features speak: the command set and the message texts of one interface language.
struct TQVXLspLanguage {
    const TQVXCommandList *Commands = nullptr;
    // Null: the process-wide message table.
    const TQVXMessageTable *Messages = nullptr;
};

// The command sets and messages of each interface language, loaded from the
// application folder on first use and kept for the life of the server.
class TQVXLspLanguages {
  public:
    explicit TQVXLspLanguages(QString appDir);
    ~TQVXLspLanguages();
    TQVXLspLanguages(const TQVXLspLanguages &) = delete;
    TQVXLspLanguages &operator=(const TQVXLspLanguages &) = delete;

    // "de", "de-AT" and "de_CH" speak German; every other locale, or none, English.
    static QString LanguageOfLocale(const QString &locale);
    const TQVXLspLanguage &ForLocale(const QString &locale);

  private:
    struct Loaded;
    QString m_appDir;
    std::vector<std::unique_ptr<Loaded>> m_loaded;
};

// Built once per document version; positions are lines from 0 and columns in
// UTF-16 code units (QString indices), or in UTF-8 bytes when the client chose that.
class TQVXLspAnalysis {
  public:
    TQVXLspAnalysis(QString uri, QString text, TQVXLspLanguage language, bool utf8Columns = false);
    ~TQVXLspAnalysis();
    TQVXLspAnalysis(const TQVXLspAnalysis &) = delete;
    TQVXLspAnalysis &operator=(const TQVXLspAnalysis &) = delete;

    // Each takes the request's params and gives its result; null where the position holds nothing to answer.
    QJsonValue Hover(const QJsonObject &params) const;
    QJsonValue Definition(const QJsonObject &params) const;
    QJsonValue References(const QJsonObject &params) const;
    QJsonValue DocumentHighlight(const QJsonObject &params) const;
    QJsonValue DocumentSymbols() const;
    QJsonValue FoldingRanges() const;
    QJsonValue Completion(const QJsonObject &params) const;
    QJsonValue SignatureHelp(const QJsonObject &params) const;
    // A WorkspaceEdit, or the message why the name cannot be given.
    TQVXResult<QJsonValue> Rename(const QJsonObject &params) const;
    // The label's range and name, or the message why there is nothing to rename there.
    TQVXResult<QJsonValue> PrepareRename(const QJsonObject &params) const;

    // Whether this analysis was made of exactly this text: the same shared string, which cannot have
    // changed since, because a change to a string that another holds makes it a copy of its own.
    bool IsOf(const QString &text) const {
        return m_text.constData() == text.constData() && m_text.size() == text.size();
    }

    // Characters that make a client ask for completion or the parameter hint at once.
    static QStringList CompletionTriggers();
    static QStringList SignatureTriggers();

  private:
    struct Index;
    QString m_uri;
    QString m_text;
    TQVXLspLanguage m_language;
    bool m_utf8Columns;
    std::unique_ptr<Index> m_index;
};

// The analysis of each open document's text, made on the first request after a
// change and kept until the next change or until the document is closed.
class TQVXLspFeatureCache {
  public:
    const TQVXLspAnalysis &For(const QString &uri, const QString &text, TQVXLspLanguage language);
    void Forget(const QString &uri) { m_analyses.erase(uri); }

  private:
    struct Entry {
        TQVXLspLanguage Language;
        std::unique_ptr<TQVXLspAnalysis> Analysis;
    };
    std::map<QString, Entry> m_analyses;
};
