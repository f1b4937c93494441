/*
 * Splits a comma text into its items and joins items back into one, so a list survives the round
 * trip. Outside quotes, blanks and control characters end an item and are skipped. Inside quotes
 * everything is kept, and a doubled quote stands for one quote. JoinCommaText quotes just those
 * items that splitting would otherwise cut apart or lose.
 */
#include "settings/commatext.h"

namespace {

// Every code unit up to and including the space counts, so tabs, line breaks and NUL separate
// items too.
bool IsSpaceOrControl(QChar c) { return c.unicode() <= u' '; }

} // namespace

QStringList SplitCommaText(const QString &text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipSpaces = [&] {
        while (i < n && IsSpaceOrControl(text[i]))
            ++i;
    };
    skipSpaces();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // Inside quotes a doubled quote adds one literal quote and a single quote
                    // closes the item; a quote that is never closed runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && !IsSpaceOrControl(text[i]))
                item += text[i++];
        }
        items << item;
        skipSpaces();
        if (i < n && text[i] == u',') {
            ++i;
            skipSpaces();
            // A comma at the very end still separates an empty last item.
            if (i == n) items << QString();
        }
    }
    return items;
}

QString JoinCommaText(const QStringList &items) {
    QStringList parts;
    for (const QString &item : items) {
        // An empty item is quoted as well, so it is written as two quotes rather than as nothing.
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c == u',' || c == u'"' || IsSpaceOrControl(c)) quote = true;
        if (quote) {
            QString q = item;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}
