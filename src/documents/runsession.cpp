#include "documents/runsession.h"

#include "documents/openedfile.h"
#include "documents/scriptfile.h"
#include "platform/files.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"

#include <QDir>
#include <QFileInfo>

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

TQVXResult<QString> TQVXRunSession::WriteRunFile(const std::string &text) const {
    // The run folder is private to this instance; made again at a known name it would not be.
    if (m_runFolder.isEmpty() || !QFileInfo(m_runFolder).isDir())
        return TQVXFailure{Msg(TQVXMsg::Msg_NoRunFolder).toStdString()};
    const QString file = QString::fromStdString(MakeUniqueFileName(m_runFolder.toStdString(), ".bat", true));
    // The script runs as it would be saved.
    if (auto written = WriteScriptFile(file, text, TQVXLineEnds::AsIs); !written) return TQVXFailure{written.error()};
    return file;
}

namespace {

// A run starts in the folder of the document's file, so relative paths mean what
// they mean there; a document without a file runs in the run folder.
QString FolderOf(const TQVXOpenedFile &d, const QString &runFolder) {
    return d.FileName.isEmpty() ? runFolder : QFileInfo(d.FileName).absolutePath();
}

} // namespace

TQVXRunRequest TQVXRunSession::Request(const TQVXOpenedFile &d, const TQVXInterpreter &interpreter,
                                       const QString &file) const {
    const TQVXCommonOptions &o = m_options.Values();
    TQVXRunRequest request;
    request.Launch = WindowLaunch(d, interpreter, file);
    request.CommandLine = TQVXInterpreter::ScriptCommandLine(interpreter.PathForInterpreter(file), d.RunParameters);
    request.CodePage = interpreter.IsWine() ? o.optAnsiCodePage : o.optOemCodePage;
    if (o.optSaveExecutionOutputToFile) request.LogFile = o.optExecutionOutputFileName;
    request.DocumentFile = d.FileName;
    return request;
}

TQVXLaunch TQVXRunSession::WindowLaunch(const TQVXOpenedFile &d, const TQVXInterpreter &interpreter,
                                        const QString &file) const {
    return interpreter.ScriptLaunch(file, d.RunParameters, FolderOf(d, m_runFolder));
}

TQVXResult<void> TQVXRunSession::Start(TQVXOpenedFile &d, const TQVXRunRequest &request) {
    m_codec = std::make_unique<TQVXConsoleCodec>(request.CodePage);
    m_commandLine = request.CommandLine;
    m_logFile = request.LogFile;
    if (!m_logFile.isEmpty())
        if (const auto begun = m_log.Begin(m_logFile, request.DocumentFile); !begun) LogFailed(begun.error());
    if (auto started = m_launcher.Start(request.Launch); !started) {
        m_log.End();
        return started;
    }
    m_document = &d;
    d.SetRunning(true);
    emit Started(&d);
    return {};
}

void TQVXRunSession::Terminate() { m_launcher.Terminate(); }

void TQVXRunSession::SendLine(const QString &text) {
    if (m_codec) m_launcher.Write(m_codec->FromText(text) + "\r\n");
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
    for (const TQVXOutputPiece &piece : pieces) {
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
    const QString code = QStringLiteral("%1").arg(static_cast<quint32>(exitCode), 8, 16, QLatin1Char('0')).toUpper();
    AddLine(m_codec->FromText(Msg(TQVXMsg::Msg_ProcessEnded).arg(m_commandLine, code)), true);
    m_log.End();
    if (m_document) m_document->SetRunning(false);
    TQVXOpenedFile *d = m_document;
    m_document = nullptr;
    emit Ended(d);
}
