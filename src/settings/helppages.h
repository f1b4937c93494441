#pragma once
// Where the help pages are: "help/<Topic>.html" in the application folder, and
// "help/<language>/<Topic>.html" for the pages translated to an interface
// language ("german" as in "Quivex.german.lng").

#include <QString>

// The topic of the index page, "Help for Quivex".
inline constexpr char HelpIndexTopic[] = "index";

// The folder of the help pages inside the application folder appDir.
QString HelpFolder(const QString &appDir);

// The page of a topic in the language, the English page where it is not
// translated; empty when neither exists. An empty language or "english" means English.
QString HelpPagePath(const QString &helpFolder, const QString &language, const QString &topic);

// The topic of a diagnostic's explanation page, by its short name ("diagnostics/unknown-label").
QString DiagnosticHelpTopic(const QString &codeName);
