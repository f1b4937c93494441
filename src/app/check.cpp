/*
 * Runs the check without a window. RunCheck reads its switches into an output format, a fix flag
 * and the enabled and disabled codes. It then reads each named file as raw bytes and analyses it
 * with AnalyzeScript; with --fix, FixFile writes the safe fixes and analyses the file again. The
 * reports are sorted by path and turned into one text: compiler-style lines, a JSON array or a
 * SARIF log, written to out in a single write. Messages about files that could not be read or
 * fixed go to err. Region turns the zero-based lines and columns into SARIF's one-based ones.
 */
#include "app/check.h"

#include "diagnostics/diagnostictext.h"
#include "platform/replacefile.h"
#include "settings/helppages.h"
#include "settings/messages.h"
#include "settings/version.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

namespace {

// One file's result: Problems are the ones left after any fixing, and Fixed is the count FixFile
// reports as removed.
struct FileReport {
    std::string Path;
    int Fixed = 0;
    std::vector<TQVXDiagnostic> Problems;
};

// The bytes of the file exactly as they are: the line ends are part of what is checked.
std::optional<std::string> ReadBytes(const std::string &path) {
    const QString name = QFile::decodeName(path.c_str());
    // A folder or a missing path gives nullopt here, so the caller names it as a file it cannot
    // open instead of reading it.
    if (!QFileInfo(name).isFile()) return std::nullopt;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read that stops part way counts as a file that cannot be opened, so no partial text is
    // analysed.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Every severity other than Error is printed as warning.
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

enum class Format { Text, Json, Sarif };

// A path as a URI reference: relative paths stay relative, so code-scanning services match them to the repository.
std::string PathUri(const std::string &path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::string out = !slashed.empty() && slashed[0] == '/' ? "file://" : "";
    // Letters, digits, - . _ ~ and / are kept and every other byte is percent-encoded, so
    // scripts\my file.bat becomes scripts/my%20file.bat.
    for (const char c : slashed) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        }
    }
    return out;
}

std::string Region(int line, int column, int length) {
    return "{\"startLine\": " + std::to_string(line + 1) + ", \"startColumn\": " + std::to_string(column + 1) +
           ", \"endColumn\": " + std::to_string(column + 1 + length) + "}";
}

// SARIF 2.1.0 with one run: the rules are every code, the results point into the files by line and column.
std::string Sarif(const std::vector<FileReport> &reports) {
    // The log is built by hand in one string. The tool section comes first and names every code as
    // a rule, in AllDiagnosticCodes order, with its explanation and its default severity.
    std::string text =
        "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n"
        "  \"runs\": [{\n    \"tool\": {\"driver\": {\"name\": \"Quivex\", \"version\": ";
    AppendJsonString(text, ProductVersion().toStdString());
    text += ", \"rules\": [";
    const auto codes = AllDiagnosticCodes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        text += i ? ",\n      {" : "\n      {";
        text += "\"id\": \"" + std::string(DiagnosticCodeName(codes[i])) + "\", \"shortDescription\": {\"text\": ";
        AppendJsonString(text, DiagnosticExplanation(codes[i]).toStdString());
        text += "}, \"defaultConfiguration\": {\"level\": \"";
        text += SeverityName(DiagnosticSeverity(codes[i]));
        text += "\"}}";
    }
    // The run declares its columns as Unicode code points; the results follow, one per problem,
    // with files in the order of reports.
    text += "]}},\n    \"columnKind\": \"unicodeCodePoints\",\n    \"results\": [";
    bool first = true;
    for (const FileReport &report : reports) {
        const std::string uri = PathUri(report.Path);
        for (const TQVXDiagnostic &d : report.Problems) {
            // first decides whether a comma goes before this object, and at the end whether the
            // results array stayed empty.
            text += first ? "\n      {" : ",\n      {";
            first = false;
            // ruleIndex is the code's numeric value, so it points at the matching rule only while
            // AllDiagnosticCodes lists the codes in numeric order from zero.
            text += "\"ruleId\": \"" + std::string(DiagnosticCodeName(d.Code)) +
                    "\", \"ruleIndex\": " + std::to_string(static_cast<int>(d.Code)) + ", \"level\": \"" +
                    SeverityName(d.Severity) + "\", \"message\": {\"text\": ";
            AppendJsonString(text, DiagnosticMessage(d).toStdString());
            text += "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": ";
            AppendJsonString(text, uri);
            text += "}, \"region\": " + Region(d.Line, d.Column, d.Length) + "}}]";
            // A problem without edits gets no fixes member. All edits of one problem go into one
            // replacement list for the same file, each as a deleted region with the text put in
            // its place.
            if (!d.Fix.empty()) {
                text += ", \"fixes\": [{\"artifactChanges\": [{\"artifactLocation\": {\"uri\": ";
                AppendJsonString(text, uri);
                text += "}, \"replacements\": [";
                for (std::size_t i = 0; i < d.Fix.size(); ++i) {
                    const TQVXEdit &e = d.Fix[i];
                    text += i ? ", {\"deletedRegion\": " : "{\"deletedRegion\": ";
                    text += Region(e.Line, e.Column, e.Length) + ", \"insertedContent\": {\"text\": ";
                    AppendJsonString(text, e.Text);
                    text += "}}";
                }
                text += "]}]}]";
            }
            text += '}';
        }
    }
    // With no results the array closes on the same line; otherwise the closing bracket goes on a
    // line of its own.
    text += first ? "]\n  }]\n}\n" : "\n    ]\n  }]\n}\n";
    return text;
}

// "--disable a,b" and "--enable a": the codes, or all of them for "all"; false for an unknown name.
bool ParseCodes(const std::string &list, std::vector<TQVXDiagnosticCode> &codes, std::ostream &err) {
    // Names are split at commas, and "all" appends every code; a code named twice is appended
    // twice. An unknown name stops the parse with a message and false; the caller then ends with
    // 2, so codes appended before it are never used.
    std::stringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        TQVXDiagnosticCode code;
        if (name == "all") {
            const auto all = AllDiagnosticCodes();
            codes.insert(codes.end(), all.begin(), all.end());
        } else if (DiagnosticCodeOf(name, code)) {
            codes.push_back(code);
        } else {
            err << "quivex check: unknown code \"" << name << "\"; quivex check --list names them\n";
            return false;
        }
    }
    return true;
}

void PrintList(std::ostream &out, const std::string &helpFolder) {
    std::string text;
    // One line per code: the name padded to 22 columns with at least one blank after it, then the
    // severity padded to 9, then the explanation. A name of 25 characters is followed by a single
    // blank.
    for (const TQVXDiagnosticCode code : AllDiagnosticCodes()) {
        std::string name = DiagnosticCodeName(code);
        name.resize(std::max<std::size_t>(name.size() + 1, 22), ' ');
        std::string severity = SeverityName(DiagnosticSeverity(code));
        severity.resize(9, ' ');
        text += name + severity + DiagnosticExplanation(code).toStdString() + '\n';
        // The explanation page goes on a line of its own under the explanation, so the code lines read as before.
        const QString page = HelpPagePath(QString::fromStdString(helpFolder), QString(),
                                          DiagnosticHelpTopic(QString::fromLatin1(DiagnosticCodeName(code))));
        // No page line is written when HelpPagePath finds no page. Otherwise the page's absolute
        // path goes out as a file URL, indented by the width of name and severity so that it
        // stands under the explanation.
        if (!page.isEmpty())
            text += std::string(name.size() + severity.size(), ' ') +
                    QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()).toString().toStdString() + '\n';
    }
    // The whole list is written in one go and flushed.
    out << text;
    out.flush();
}

// The safe fixes written into the file, which is replaced whole so a failed write leaves it as it was.
int FixFile(FileReport &report, std::string &bytes, const TQVXDiagnosticOptions &options, std::ostream &err) {
    // Only problems marked SafeFix that carry edits are applied. If there are none, or the edits
    // leave the bytes unchanged, 0 is returned and the file is not touched.
    std::vector<TQVXDiagnostic> safe;
    for (const TQVXDiagnostic &d : report.Problems)
        if (d.SafeFix && !d.Fix.empty()) safe.push_back(d);
    if (safe.empty()) return 0;
    const std::string fixed = ApplyFixes(bytes, safe);
    if (fixed == bytes) return 0;
    // Open, Write and Commit each run only while the step before succeeded, so result holds the
    // first failure, whose error text goes into the message.
    TQVXReplacingFile file(QFile::decodeName(report.Path.c_str()));
    auto result = file.Open();
    if (result) result = file.Write(QByteArrayView(fixed.data(), static_cast<qsizetype>(fixed.size())));
    if (result) result = file.Commit();
    if (!result) {
        err << Msg(TQVXMsg::Msg_DiagNotFixed)
                   .arg(QString::fromStdString(report.Path), QString::fromStdString(result.error()))
                   .toStdString()
            << '\n';
        // On failure, bytes and report keep the unfixed state, and -1 makes RunCheck end with 2.
        return -1;
    }
    // The file now holds fixed, so it is analysed again with the same options and the report lists
    // only what is left.
    bytes = fixed;
    const std::size_t before = report.Problems.size();
    report.Problems = AnalyzeScript(bytes, options);
    // Fixed is the number of problems that disappeared, or the number of fixes applied when the
    // count did not fall. 5 problems with 3 safe fixes and 2 left gives 3; 5 left after 3 fixes
    // also gives 3.
    report.Fixed = static_cast<int>(before > report.Problems.size() ? before - report.Problems.size() : safe.size());
    // The note goes to err, so out carries only the report.
    err << Msg(TQVXMsg::Msg_DiagFixed).arg(QString::fromStdString(report.Path)).arg(report.Fixed).toStdString() << '\n';
    return report.Fixed;
}

} // namespace

// Switches are read in one pass before any file is read, so a bad switch returns 2 with no report.
// --list answers as soon as it is reached and ignores whatever follows it.
int RunCheck(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
             const std::string &helpFolder) {
    Format format = Format::Text;
    bool fix = false;
    TQVXDiagnosticOptions options;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            // --format needs json, text or sarif right after it; a missing or different word
            // returns 2.
            if (i + 1 == args.size() || (args[i + 1] != "json" && args[i + 1] != "text" && args[i + 1] != "sarif")) {
                err << "quivex check: --format takes json, sarif or text\n";
                return 2;
            }
            ++i;
            format = args[i] == "json" ? Format::Json : args[i] == "sarif" ? Format::Sarif : Format::Text;
        } else if (args[i] == "--disable" || args[i] == "--enable") {
            if (i + 1 == args.size()) {
                err << "quivex check: " << args[i] << " takes a code\n";
                return 2;
            }
            std::vector<TQVXDiagnosticCode> codes;
            if (!ParseCodes(args[i + 1], codes, err)) return 2;
            // The later switch wins for a code named by both.
            auto &to = args[i] == "--disable" ? options.Disabled : options.Enabled;
            auto &from = args[i] == "--disable" ? options.Enabled : options.Disabled;
            // Each code is taken out of the opposite list and added to this one, so "--disable all
            // --enable X" leaves X only in Enabled. The same switch given twice can list a code
            // twice.
            for (const TQVXDiagnosticCode code : codes) {
                from.erase(std::remove(from.begin(), from.end(), code), from.end());
                to.push_back(code);
            }
            ++i;
        } else if (args[i] == "--list") {
            PrintList(out, helpFolder);
            return 0;
        } else if (args[i] == "--fix") {
            fix = true;
        } else {
            // Every other argument, even one starting with a dash, is taken as a file and fails
            // later as unreadable if it is not one.
            paths.push_back(args[i]);
        }
    }
    // Without files nothing is checked: the usage goes to err and 2 is returned.
    if (paths.empty()) {
        err << "usage: quivex check [--format json|sarif|text] [--disable CODE,...] [--enable CODE,...] [--fix] "
               "FILE...\n       quivex check --list\n";
        return 2;
    }

    std::vector<FileReport> reports;
    bool unreadable = false;
    bool errors = false;
    for (const std::string &path : paths) {
        auto bytes = ReadBytes(path);
        // An unreadable file is named on err and left out of the reports, but the run goes on and
        // ends with 2.
        if (!bytes) {
            err << path << ": " << Msg(TQVXMsg::Msg_CannotOpenFile).toStdString() << '\n';
            unreadable = true;
            continue;
        }
        FileReport report{path, 0, AnalyzeScript(*bytes, options)};
        // A failed fix write also makes the exit code 2, while the report still lists the unfixed
        // problems.
        if (fix && FixFile(report, *bytes, options, err) < 0) unreadable = true;
        // Errors are counted after fixing, so a file whose only errors were fixed no longer gives
        // 1.
        for (const TQVXDiagnostic &d : report.Problems)
            errors = errors || d.Severity == TQVXSeverity::Error;
        reports.push_back(std::move(report));
    }
    // A stable sort by path keeps a file named twice in argument order. Problems within a file
    // keep the order AnalyzeScript gave them.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const FileReport &a, const FileReport &b) { return a.Path < b.Path; });

    std::string text;
    if (format == Format::Sarif) text = Sarif(reports);
    const bool json = format == Format::Json;
    if (json) text += '[';
    bool first = true;
    // For SARIF this loop runs over an empty list, so text holds only the log built above.
    for (const FileReport &report : format == Format::Sarif ? std::vector<FileReport>() : reports) {
        for (const TQVXDiagnostic &d : report.Problems) {
            const std::string message = DiagnosticMessage(d).toStdString();
            // Lines and columns are printed from one, as compilers print them.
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
                // The text form reads path:line:column: severity: message [CODE].
                text += report.Path + ':' + line + ':' + column + ": " + SeverityName(d.Severity) + ": " + message +
                        " [" + DiagnosticCodeName(d.Code) + "]\n";
            }
            first = false;
        }
    }
    // An empty JSON result is written as [].
    if (json) text += first ? "]\n" : "\n]\n";
    out << text;
    out.flush();
    // A file that could not be read or written outranks errors: 2 first, then 1 for any error
    // left, else 0.
    if (unreadable) return 2;
    return errors ? 1 : 0;
}
