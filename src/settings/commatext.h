#pragma once
// Comma texts: a list stored as one string, items separated by commas, an item
// that holds a blank, a comma or a double quote written in double quotes with
// its quotes doubled.

#include <QString>
#include <QStringList>

// Splits at commas and, outside quotes, at blanks and control characters;
// "a,,b" keeps the empty item between the commas.
QStringList SplitCommaText(const QString &text);
QString JoinCommaText(const QStringList &items);
