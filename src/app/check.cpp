#include "app/check.h"

#include "diagnostics/diagnostictext.h"
#include "settings/messages.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct FileReport {
    std::string Path;
    std::vector<TQVXDiagnostic> Problems;
};

// The bytes of the file exactly as they are: the line ends are part of what is checked.
std::optional<std::string> ReadBytes(const std::string &path) {
    const QString name = QFile::decodeName(path.c_str());
    if (!QFileInfo(name).isFile()) return std::nullopt;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

const char *SeverityName(TQVXSeverity severity) { return severity == TQVXSeverity::Error ? "error" : "warning"; }

void AppendJsonString(std::string &out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

int RunCheck(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    bool json = false;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 == args.size() || (args[i + 1] != "json" && args[i + 1] != "text")) {
                err << "quivex check: --format takes json or text\n";
                return 2;
            }
            json = args[++i] == "json";
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.empty()) {
        err << "usage: quivex check [--format json|text] FILE...\n";
        return 2;
    }

    std::vector<FileReport> reports;
    bool unreadable = false;
    bool errors = false;
    for (const std::string &path : paths) {
        const auto bytes = ReadBytes(path);
        if (!bytes) {
            err << path << ": " << Msg(TQVXMsg::Msg_CannotOpenFile).toStdString() << '\n';
            unreadable = true;
            continue;
        }
        FileReport report{path, AnalyzeScript(*bytes)};
        for (const TQVXDiagnostic &d : report.Problems)
            errors = errors || d.Severity == TQVXSeverity::Error;
        reports.push_back(std::move(report));
    }
    std::stable_sort(reports.begin(), reports.end(),
                     [](const FileReport &a, const FileReport &b) { return a.Path < b.Path; });

    std::string text;
    if (json) text += '[';
    bool first = true;
    for (const FileReport &report : reports) {
        for (const TQVXDiagnostic &d : report.Problems) {
            const std::string message = DiagnosticMessage(d).toStdString();
            const std::string line = std::to_string(d.Line + 1);
            const std::string column = std::to_string(d.Column + 1);
            if (json) {
                text += first ? "\n  {" : ",\n  {";
                text += "\"file\": ";
                AppendJsonString(text, report.Path);
                text += ", \"line\": " + line + ", \"column\": " + column + ", \"severity\": \"";
                text += SeverityName(d.Severity);
                text += "\", \"code\": \"";
                text += DiagnosticCodeName(d.Code);
                text += "\", \"message\": ";
                AppendJsonString(text, message);
                text += '}';
            } else {
                text += report.Path + ':' + line + ':' + column + ": " + SeverityName(d.Severity) + ": " + message +
                        " [" + DiagnosticCodeName(d.Code) + "]\n";
            }
            first = false;
        }
    }
    if (json) text += first ? "]\n" : "\n]\n";
    out << text;
    out.flush();
    if (unreadable) return 2;
    return errors ? 1 : 0;
}
