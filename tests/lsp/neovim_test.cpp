// A real client against the server: Neovim, headless, with its own LSP client.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <variant>

namespace {

// Writes the bytes as given, with no conversion, so the script keeps its CRLF endings and UTF-8
// text. A failed open ends only this helper, and the test then fails where the file is used.
void Write(const QString &path, const char *text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The value at a path of keys (strings) and indices (numbers) in nested JSON.
QJsonValue Get(QJsonValue value, std::initializer_list<std::variant<const char *, int>> path) {
    // Each int step indexes an array and each string step looks up an object key. A step that does
    // not fit gives an undefined value, whose toInt is 0 and toString is empty, so a wrong path
    // shows up as a failed comparison rather than a crash.
    for (const auto &step : path)
        value = std::holds_alternative<int>(step) ? value.toArray().at(std::get<int>(step))
                                                  : value.toObject().value(QLatin1String(std::get<const char *>(step)));
    return value;
}

// Renders an LSP range as line:character-line:character; for example, start {1,17} and end {1,24}
// give "1:17-1:24". Missing members read as 0.
std::string Spot(const QJsonObject &range) {
    const QJsonObject s = range["start"].toObject(), e = range["end"].toObject();
    return std::to_string(s["line"].toInt()) + ":" + std::to_string(s["character"].toInt()) + "-" +
           std::to_string(e["line"].toInt()) + ":" + std::to_string(e["character"].toInt());
}

TEST(Neovim, ItsClientGetsDiagnosticsHoverLabelsSymbolsAndCompletion) {
    const QString nvim = QStandardPaths::findExecutable(QStringLiteral("nvim"));
    if (nvim.isEmpty()) GTEST_SKIP() << "nvim is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("main.bat"));
    // Columns expected below are UTF-16 units. On the echo lines the two characters after "echo "
    // take columns 5 to 7, so "goto", "call" and "copy" start at 11 and a label name after its
    // colon starts at 17.
    Write(script, "@echo off\r\n"                                        // 0
                  "echo \xC3\xA4\xF0\x9F\x98\x80 & goto :missing\r\n"    // 1: "ä" and an emoji before the label
                  "echo \xC3\xA4\xF0\x9F\x98\x80 & call :sub x\r\n"      // 2
                  "call other.bat\r\n"                                   // 3
                  "echo \xC3\xA4\xF0\x9F\x98\x80 & copy a.txt b.txt\r\n" // 4
                  "goto :eof\r\n"                                        // 5
                  ":sub\r\n"                                             // 6
                  "echo \xC3\xA4\xF0\x9F\x98\x80 %~1\r\n"                // 7
                  "exit /b\r\n"                                          // 8
                  ":sub\r\n");                                           // 9
    Write(dir.filePath(QStringLiteral("other.bat")), "@echo other\r\n");
    const QString resultFile = dir.filePath(QStringLiteral("result.json"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These are only handed through Neovim's environment. The test reads QUIVEX_RESULT after
    // Neovim ends, so the client file given with -u has to write its findings there.
    env.insert(QStringLiteral("QUIVEX_PROGRAM"), QStringLiteral(QUIVEX_APP_DIR "/quivex"));
    env.insert(QStringLiteral("QUIVEX_SCRIPT"), script);
    env.insert(QStringLiteral("QUIVEX_RESULT"), resultFile);
    // Neovim writes its state and the client's log here, not into the user's home.
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // HOME points into the temporary folder as well, so what Neovim writes lands there and goes
    // away with dir.
    env.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(env);
    // --clean skips the user's configuration and plugins, so only the client file given with -u
    // shapes the session.
    process.start(nvim, {QStringLiteral("--headless"), QStringLiteral("--clean"), QStringLiteral("-u"),
                         QStringLiteral(QUIVEX_NEOVIM_CLIENT)});
    // Up to 90 seconds for the whole headless session; a hang fails here instead of blocking the
    // run.
    ASSERT_TRUE(process.waitForFinished(90000)) << "Neovim did not end";
    QFile file(resultFile);
    // A missing result file means the client did not get to write it, so Neovim's standard error
    // is printed to show why.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << process.readAllStandardError().toStdString();
    const QJsonObject got = QJsonDocument::fromJson(file.readAll()).object();
    const std::string all = QJsonDocument(got).toJson().toStdString();
    // Every failure below carries the whole result as pretty-printed JSON.
    SCOPED_TRACE(all);

    EXPECT_TRUE(got["errors"].toArray().isEmpty());
    EXPECT_TRUE(got["waited_for_diagnostics"].toBool());
    EXPECT_GT(got["shown_diagnostics"].toInt(), 0);
    // Keyed by diagnostic code, so a later diagnostic with the same code replaces an earlier one;
    // the checks below need one per code.
    std::map<std::string, QJsonObject> diagnostics;
    for (const QJsonValue &d : got["diagnostics"].toArray())
        diagnostics[Get(d, {"code"}).toString().toStdString()] = d.toObject();
    ASSERT_TRUE(diagnostics.count("unknown-label"));
    EXPECT_EQ(Spot(diagnostics["unknown-label"]["range"].toObject()), "1:17-1:24");
    EXPECT_EQ(diagnostics["unknown-label"]["source"].toString(), QStringLiteral("quivex"));
    ASSERT_TRUE(diagnostics.count("duplicate-label"));
    EXPECT_EQ(Get(diagnostics["duplicate-label"], {"range", "start", "line"}).toInt(), 9);
    EXPECT_EQ(
        Get(diagnostics["duplicate-label"], {"relatedInformation", 0, "location", "range", "start", "line"}).toInt(),
        6);

    EXPECT_TRUE(Get(got, {"hover_command", "contents", "value"}).toString().contains(QStringLiteral("Copy files")));
    EXPECT_EQ(Spot(Get(got, {"hover_command", "range"}).toObject()), "4:11-4:15");
    EXPECT_TRUE(Get(got, {"hover_argument", "contents", "value"}).toString().contains(QStringLiteral("quotes")));
    EXPECT_EQ(Spot(Get(got, {"hover_argument", "range"}).toObject()), "7:9-7:12");

    const QJsonValue label = got["definition_label"];
    // A definition may come as one Location or as an array of them; the first is taken either way.
    const QJsonObject location = label.isArray() ? label.toArray().at(0).toObject() : label.toObject();
    EXPECT_EQ(Spot(location["range"].toObject()), "6:1-6:4");
    const QJsonValue other = got["definition_script"];
    const QString otherUri = (other.isArray() ? other.toArray().at(0) : other).toObject().value("uri").toString();
    // Compared as absolute local paths, so the spelling of the URI does not matter. The definition
    // of "call other.bat" must name the file beside the script.
    EXPECT_EQ(QUrl(otherUri).toLocalFile(), QFileInfo(dir.filePath(QStringLiteral("other.bat"))).absoluteFilePath());

    std::vector<std::string> references;
    for (const QJsonValue &r : got["references"].toArray())
        references.push_back(Spot(r.toObject().value("range").toObject()));
    EXPECT_EQ(references, (std::vector<std::string>{"2:17-2:20", "6:1-6:4", "9:1-9:4"}));

    std::vector<std::string> symbols;
    for (const QJsonValue &s : got["symbols"].toArray())
        symbols.push_back(Get(s, {"name"}).toString().toStdString() + "@" +
                          std::to_string(Get(s, {"range", "start", "line"}).toInt()));
    EXPECT_EQ(symbols, (std::vector<std::string>{"sub@6", "sub@9"}));

    const QJsonValue completion = got["completion"];
    std::set<std::string> labels;
    // Completion may be a plain array or a list object with an items member. The set ignores order
    // and duplicates, and must hold exactly the script's label plus eof.
    for (const QJsonValue &item : completion.isArray() ? completion.toArray() : Get(completion, {"items"}).toArray())
        labels.insert(Get(item, {"label"}).toString().toStdString());
    EXPECT_EQ(labels, (std::set<std::string>{"sub", "eof"}));

    EXPECT_TRUE(got["exited"].toBool());
    // toInt(-1) makes a missing exit_code fail instead of reading as 0.
    EXPECT_EQ(got["exit_code"].toInt(-1), 0);
}

} // namespace
