#pragma once
// Document templates: a script N.bat with its description N.tpl (an INI file
// with the section "Main") in the folder Templates beside the executable.

#include "platform/result.h"

#include <QString>

#include <string>
#include <vector>

// What the New dialog lists of one template.
struct TQVXTemplateEntry {
    QString Name;     // the base name of both files
    QString IconPath; // the icon file the description names, or empty
};

// What the New dialog shows of the selected template, defaults filled in.
struct TQVXTemplateDescription {
    QString Description;
    QString Creator;
    QString CreatorSite;
    QString CreatorMail;
};

// A template that is left out of the list, and why, for the user to read.
struct TQVXTemplateProblem {
    QString Name;
    QString Reason;
};

struct TQVXTemplateList {
    std::vector<TQVXTemplateEntry> Entries;
    std::vector<TQVXTemplateProblem> Problems;
};

// Every "*.tpl" of the folder (any letter case) in the order the file system
// lists them. A description without a Name, or whose Name is not its own base
// name, is skipped silently; a template whose script cannot be read is left out
// and named among the problems, so one broken template never hides the others.
TQVXTemplateList ListTemplates(const QString &folder);

// The description of the template `name`; a description that cannot be read
// gives the defaults.
TQVXTemplateDescription ReadTemplateDescription(const QString &folder, const QString &name);

// The script of the template `name`, as script bytes.
TQVXResult<std::string> ReadTemplateScript(const QString &folder, const QString &name);

// The text a new document starts with: the expanded copyright text in front of
// the template's script when `withCopyright` is on. The copyright is written as
// it stands, one line for each of its lines; "" adds nothing.
std::string NewDocumentText(const std::string &script, bool withCopyright, const QString &copyright);

inline const QString DefaultTemplateDescription = QStringLiteral("Template File");
inline const QString DefaultTemplateCreator = QStringLiteral("Unknown Creator");
inline const QString DefaultTemplateSite = QStringLiteral("https://quivex.quenmark.example/");
inline const QString DefaultTemplateMail = QStringLiteral("support@quivex.quenmark.example");
