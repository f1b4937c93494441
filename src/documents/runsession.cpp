#include "documents/runsession.h"

#include "documents/openedfile.h"
#include "documents/scriptfile.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/userfolders.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

TQVXRunSession::TQVXRunSession(const TQVXOptions &options, QString runFolder, QObject *parent)
    : QObject(parent), m_options(options), m_runFolder(std::move(runFolder)) {
    connect(&m_launcher, &TQVXProcessLauncher::Output, this, &TQVXRunSession::Output);
    connect(&m_launcher, &TQVXProcessLauncher::Finished, this, &TQVXRunSession::Finished);
}

TQVXRunSession::~TQVXRunSession() { m_log.End(); }

TQVXResult<TQVXInterpreter> TQVXRunSession::Interpreter() const {
    TQVXInterpreter interpreter(m_options.Values().optInterpreter);
    if (interpreter.Locate().isEmpty())
        return TQVXFailure{Msg(TQVXMsg::Msg_InterpreterMissing).arg(interpreter.Program()).toStdString()};
    return interpreter;
}

TQVXResult<QString> TQVXRunSession::WriteRunFile(const std::string &text, const QString &name) const {
    // The run folder is private to this instance; made again at a known name it would not be.
    if (m_runFolder.isEmpty() || !QFileInfo(m_runFolder).isDir())
        return TQVXFailure{Msg(TQVXMsg::Msg_NoRunFolder).toStdString()};
    QString file = QString::fromStdString(MakeUniqueFileName(m_runFolder.toStdString(), ".bat", true));
    if (!name.isEmpty()) {
        // The folder takes the unique name, so the script keeps its own (%~nx0).
        file.chop(4);
        if (!QDir().mkpath(file)) return TQVXFailure{"The folder " + file.toStdString() + " cannot be made."};
        file += QLatin1Char('/') + name;
    }
    // The script runs as it would be saved.
    if (auto written = WriteScriptFile(file, text, TQVXLineEnds::AsIs); !written) return TQVXFailure{written.error()};
    return file;
}

std::string TQVXRunSession::TextForInterpreter(const std::string &text, const TQVXInterpreter &interpreter) const {
    static const QRegularExpression chcp(QStringLiteral("(^|[\\s@&|(])chcp(\\s|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!interpreter.ReadsOemCodePage()) return text;
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return text;
    if (chcp.match(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))).hasMatch()) return text;
    const TQVXCommonOptions &o = m_options.Values();
    return AnsiToOem(text, o.optAnsiCodePage, o.optOemCodePage);
}

namespace {

// Whether the script names its own path (%0, %~dp0, %~f0, %~dp$PATH:0 ...), which a copy elsewhere would change.
bool RefersToOwnPath(const std::string &text) {
    static const QRegularExpression ownPath(QStringLiteral("%(~[a-z]*(\\$[^:%\r\n]*:)?)?0"),
                                            QRegularExpression::CaseInsensitiveOption);
    return ownPath.match(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))).hasMatch();
}

} // namespace

TQVXResult<QString> TQVXRunSession::RunFileOf(const QString &saved, const TQVXInterpreter &interpreter) const {
    const auto text = ReadScriptFile(saved);
    if (!text) return saved; // the interpreter says what is wrong with it
    // Its own folder matters more than how its text looks: such a script runs as it is saved.
    if (RefersToOwnPath(*text)) return saved;
    const std::string forInterpreter = TextForInterpreter(*text, interpreter);
    if (forInterpreter == *text) return saved;
    return WriteRunFile(forInterpreter, QFileInfo(saved).fileName());
}

QString TQVXRunSession::LogFileOf(const TQVXOpenedFile &d) const {
    const QString name = m_options.Values().optExecutionOutputFileName;
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
    const QString folder = d.FileName.isEmpty() ? DocumentsFolder() : QFileInfo(d.FileName).absolutePath();
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

QString TQVXRunSession::EndLine(const QString &commandLine, int exitCode) {
    QString code = QString::number(exitCode);
    // Codes beyond a plain number (negative, or above 0xFFFF) are system status codes, known by their hex form.
    if (exitCode < 0 || exitCode > 0xFFFF)
        code += QStringLiteral(" (0x%1)").arg(
            QString::number(static_cast<quint32>(exitCode), 16).toUpper().rightJustified(8, QLatin1Char('0')));
    return Msg(TQVXMsg::Msg_ScriptEnded).arg(commandLine, code);
}

namespace {

// A run starts in the folder of the document's file, so relative paths mean what
// they mean there; a document without a file runs in the run folder.
QString FolderOf(const TQVXOpenedFile &d, const QString &runFolder) {
    return d.FileName.isEmpty() ? runFolder : QFileInfo(d.FileName).absolutePath();
}

} // namespace

namespace {

// The user's locale as wine reads it from the environment.
QString UserLocale() {
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const QString value = qEnvironmentVariable(name); !value.isEmpty()) return value;
    return QString();
}

} // namespace

TQVXRunRequest TQVXRunSession::Request(const TQVXOpenedFile &d, const TQVXInterpreter &interpreter,
                                       const QString &file) const {
    const TQVXCommonOptions &o = m_options.Values();
    TQVXRunRequest request;
    request.Launch = WindowLaunch(d, interpreter, file);
    // A saved document is named by its own file, also where a copy of it in the interpreter's code page runs.
    const QString shown = d.Saved && !d.FileName.isEmpty() ? d.FileName : file;
    request.CommandLine =
        TQVXInterpreter::ScriptCommandLine(QDir::toNativeSeparators(shown), d.RunParameters).trimmed();
    request.CodePage = interpreter.IsWine() ? o.optAnsiCodePage : o.optOemCodePage;
    if (o.optSaveExecutionOutputToFile) request.LogFile = LogFileOf(d);
    request.DocumentFile = d.FileName;
    request.DropWineNotes = interpreter.IsWine();
    if (interpreter.NeedsPreparing()) {
        request.Preparation = interpreter.PreparingLaunch();
        request.Preparation.Environment << request.Launch.Environment.filter(
            QRegularExpression(QStringLiteral("^LC_ALL=")));
        request.PreparationFolder = QDir::toNativeSeparators(interpreter.WinePrefix());
    }
    return request;
}

TQVXLaunch TQVXRunSession::WindowLaunch(const TQVXOpenedFile &d, const TQVXInterpreter &interpreter,
                                        const QString &file) const {
    TQVXLaunch launch = interpreter.ScriptLaunch(file, d.RunParameters, FolderOf(d, m_runFolder));
    // Wine's code pages follow the locale: pinned to the ones the options name, the script reads as they say.
    if (interpreter.IsWine())
        if (const QString locale = TQVXInterpreter::WineLocale(m_options.Values().optOemCodePage, UserLocale());
            !locale.isEmpty())
            launch.Environment << QStringLiteral("LC_ALL=") + locale;
    return launch;
}

TQVXResult<void> TQVXRunSession::Start(TQVXOpenedFile &d, const TQVXRunRequest &request) {
    m_codec = std::make_unique<TQVXConsoleCodec>(request.CodePage);
    m_commandLine = request.CommandLine;
    m_terminated = false;
    m_droppingNote = false;
    m_typedAhead.clear();
    if (!request.Preparation.Program.isEmpty()) {
        // Set up first; what the set-up writes is dropped, and the script starts when it ends.
        if (m_launcher.Start(request.Preparation)) {
            m_preparing = true;
            m_request = request;
            m_document = &d;
            d.SetRunning(true);
            emit Preparing(&d, request.PreparationFolder);
            return {};
        }
    }
    return StartScript(d, request);
}

TQVXResult<void> TQVXRunSession::StartScript(TQVXOpenedFile &d, const TQVXRunRequest &request) {
    m_logFile = request.LogFile;
    m_request = request;
    if (!m_logFile.isEmpty())
        if (const auto begun = m_log.Begin(m_logFile, request.DocumentFile); !begun) LogFailed(begun.error());
    if (auto started = m_launcher.Start(request.Launch); !started) {
        m_log.End();
        m_document = nullptr;
        d.SetRunning(false);
        return started;
    }
    m_document = &d;
    d.SetRunning(true);
    if (!m_typedAhead.isEmpty()) m_launcher.Write(std::exchange(m_typedAhead, QByteArray()));
    emit Started(&d);
    return {};
}

void TQVXRunSession::Terminate() {
    m_terminated = true;
    m_launcher.Terminate();
}

void TQVXRunSession::SendLine(const QString &text) {
    if (!m_codec || !IsRunning()) return;
    const QByteArray bytes = m_codec->FromText(text);
    if (m_preparing) {
        // Typed ahead while the interpreter sets up: the script reads it when it starts.
        AddLine(bytes, false);
        m_typedAhead += bytes + "\r\n";
        emit OutputArrived(m_document);
        return;
    }
    // The answer shows where it was typed: after the prompt on its line, and the output goes on below.
    QByteArray line;
    if (m_launcher.TakeOpenLine(line) && !m_droppingNote) {
        line += bytes;
        if (m_document) m_document->ConsoleText.UpdateLastLine(m_codec->ToUtf8(line));
        Log(line);
    } else {
        AddLine(bytes, true);
    }
    m_droppingNote = false;
    emit OutputArrived(m_document);
    m_launcher.Write(bytes + "\r\n");
}

void TQVXRunSession::LogFailed(const std::string &reason) {
    emit Warning(Msg(TQVXMsg::Msg_LogNotWritten).arg(m_logFile, QString::fromStdString(reason)));
}

void TQVXRunSession::Log(const QByteArray &line) {
    if (!m_log.IsOpen()) return;
    if (const auto appended = m_log.Append(line); !appended) LogFailed(appended.error());
}

void TQVXRunSession::AddLine(const QByteArray &text, bool log) {
    if (m_document) m_document->ConsoleText.AddLine(m_codec->ToUtf8(text));
    if (log) Log(text);
}

void TQVXRunSession::Output(const QList<TQVXOutputPiece> &pieces) {
    if (m_preparing) return;
    for (const TQVXOutputPiece &piece : pieces) {
        if (m_request.DropWineNotes && piece.What != TQVXOutputPiece::Clear) {
            // A note is dropped from its first piece on, whichever piece shows it whole.
            if (piece.What == TQVXOutputPiece::NewLine)
                m_droppingNote = TQVXInterpreter::IsWineSetupNote(piece.Text);
            else if (!m_droppingNote && piece.Complete && TQVXInterpreter::IsWineSetupNote(piece.Text))
                m_droppingNote = true;
            if (m_droppingNote) {
                if (piece.Complete) m_droppingNote = false;
                continue;
            }
        }
        switch (piece.What) {
        case TQVXOutputPiece::Clear:
            if (m_document) m_document->ConsoleText.Clear();
            break;
        case TQVXOutputPiece::NewLine:
            AddLine(piece.Text, false);
            break;
        case TQVXOutputPiece::SameLine:
            if (m_document) m_document->ConsoleText.UpdateLastLine(m_codec->ToUtf8(piece.Text));
            break;
        }
        // The log takes each line once, as it stands when it ends.
        if (piece.Complete) Log(piece.Text);
    }
    if (m_log.IsOpen())
        if (const auto flushed = m_log.Flush(); !flushed) LogFailed(flushed.error());
    emit OutputArrived(m_document);
}

void TQVXRunSession::Finished(int exitCode) {
    if (m_preparing) {
        m_preparing = false;
        // Whatever the set-up said, the script runs now: its own output tells how the interpreter is.
        if (!m_terminated && m_document) {
            if (const auto started = StartScript(*m_document, m_request); !started) {
                emit Warning(Msg(TQVXMsg::Msg_ProcessNotStarted).arg(QString::fromStdString(started.error())));
                emit Ended(nullptr);
            }
            return;
        }
    }
    AddLine(m_codec->FromText(EndLine(m_commandLine, exitCode)), true);
    m_log.End();
    if (m_document) m_document->SetRunning(false);
    TQVXOpenedFile *d = m_document;
    m_document = nullptr;
    emit Ended(d);
}
