/*
 * Builds the plain-text sections of an unhandled-error report and appends finished reports to the
 * error log. DescribeError turns a caught exception into a TQVXErrorInfo, which ErrorMessage,
 * ErrorText, ReportHeader and StackSection then format. The system, module and control sections
 * read the running process, Qt and /proc instead. Each section is made of lines ended by CR LF and
 * closed by ReportSeparator; an empty stack or control list gives an empty string, so that section
 * drops out of the report. CurrentStack and Demangle turn raw frames and mangled symbols into
 * readable lines.
 */
#include "online/errorreport.h"

#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// __cxa_demangle returns a malloc'd buffer, hence the free deleter. Status 0 with a buffer means
// success; otherwise the name is returned unchanged, so a plain C name passes through as it is.
QString Demangle(const char *name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && plain ? plain.get() : name);
}

// "key : value" lines of a /proc file, the first of each key.
std::map<QString, QString> ProcFields(const QString &path) {
    // emplace never overwrites, so only the first line of each key is kept; /proc/cpuinfo repeats
    // its block for every processor, so the fields come from the first one. A file that cannot be
    // opened gives an empty map, and every lookup on it then yields an empty value.
    std::map<QString, QString> fields;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return fields;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0) continue;
        fields.emplace(QString::fromLatin1(line.left(colon)).trimmed(),
                       QString::fromLatin1(line.mid(colon + 1)).trimmed());
    }
    return fields;
}

// /proc/meminfo values read like "16384256 kB": the first blank-separated word is divided by 1024,
// giving 16000; a missing key gives 0.
qint64 MegabytesOf(const QString &kilobytes) { return kilobytes.section(QLatin1Char(' '), 0, 0).toLongLong() / 1024; }

// Every line, the last one included, ends with CR LF, so sections can be joined end to end.
QString Lines(const QStringList &lines) { return lines.join(CrLf) + CrLf; }

} // namespace

QString ReportSeparator() { return QString(78, QLatin1Char('-')); }

// A null pointer skips the rethrow and leaves every field empty. Rethrowing inside the try is how
// the stored object is reached: a standard exception gives its dynamic type and what() text, and
// anything else gives only the type of the object in flight.
TQVXErrorInfo DescribeError(std::exception_ptr error) {
    TQVXErrorInfo info;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception &e) {
        info.ClassName = Demangle(typeid(e).name());
        info.Message = QString::fromUtf8(e.what());
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        info.ClassName = type ? Demangle(type->name()) : QStringLiteral("unknown");
    }
    return info;
}

QString ErrorMessage(const TQVXErrorInfo &error) {
    // Line breaks are first brought to LF, for CR LF and a lone CR alike, and only then widened to
    // CR LF. In this order, mixed endings never turn into CR CR LF.
    QString message = error.Message.trimmed().isEmpty() ? error.ClassName : error.Message;
    message.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    message.replace(QLatin1Char('\n'), CrLf);
    if (!message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
    return message;
}

QString ErrorText(const TQVXErrorInfo &error) {
    return Msg(TQVXMsg::Msg_ErrorTextHappened) + CrLf + Msg(TQVXMsg::Msg_ErrorTextUnstable) + CrLf +
           Msg(TQVXMsg::Msg_ErrorTextSaveWork) + CrLf + CrLf + ErrorMessage(error);
}

QString ReportHeader(const TQVXErrorInfo &error, const QString &appTitle, const QString &appFile,
                     const QDateTime &when) {
    // The time is formatted as given, with no zone shown.
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QStringList lines{
        QStringLiteral("Exception log with detailed tech info. Generated on %1.").arg(stamp),
        QStringLiteral("You may send it to the application vendor, helping him to understand what had happened."),
        QStringLiteral(" Application title: %1").arg(appTitle),
        QStringLiteral(" Application file: %1").arg(QDir::toNativeSeparators(appFile)),
        ReportSeparator(),
        QStringLiteral("Exception class: %1").arg(error.ClassName),
        QStringLiteral("Exception message: %1").arg(ErrorMessage(error)),
    };
    // A C++ exception carries no address of the instruction that raised it.
    lines << (error.Thread.isEmpty() ? QStringLiteral("Exception address: not recorded")
                                     : QStringLiteral("Thread: %1").arg(error.Thread));
    lines << ReportSeparator();
    return Lines(lines);
}

QString StackSection(const TQVXErrorInfo &error, const QDateTime &when) {
    // Without a recorded stack, the whole section is left out, its heading and separator included.
    if (error.Stack.isEmpty()) return {};
    QStringList lines{
        QStringLiteral("Stack list, generated %1").arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))};
    lines << error.Stack << ReportSeparator();
    return Lines(lines);
}

QString SystemSection() {
    QStringList lines;
    // The kernel version is split at dots and dashes. The first two pieces fill Version and the
    // third is shown in hex as Build, so "5.15.120-generic" gives Version 5.15 and Build 78;
    // missing pieces become 0.
    const QStringList kernel = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
    lines << QStringLiteral("System   : %1 %2, Version: %3.%4, Build: %5, \"%6\"")
                 .arg(QSysInfo::kernelType(), QSysInfo::prettyProductName(), kernel.value(0, QStringLiteral("0")),
                      kernel.value(1, QStringLiteral("0")), QString::number(kernel.value(2).toUInt(), 16),
                      QSysInfo::kernelVersion());

    const auto cpu = ProcFields(QStringLiteral("/proc/cpuinfo"));
    const auto field = [&cpu](const char *key) {
        const auto it = cpu.find(QString::fromLatin1(key));
        return it == cpu.end() ? QString() : it->second;
    };
    QString processor = QStringLiteral("Processor: %1, %2, %3 MHz")
                            .arg(field("vendor_id"), field("model name"))
                            .arg(qRound(field("cpu MHz").toDouble()));
    // QStringList::contains compares whole words, so mmx and mmxext are told apart. Each table
    // entry adds its label only when its exact flag is listed, and the labels follow the table's
    // order, not the order of the flags.
    const QStringList flags = field("flags").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (field("fdiv_bug") == QLatin1String("yes")) processor += QStringLiteral(" [FDIV Bug]");
    static const std::pair<const char *, const char *> features[] = {
        {"mmxext", " MMXex"},      {"mmx", " MMX"},      {"sse", " SSE"},     {"sse2", " SSE2"},
        {"pni", " SSE3"},          {"ssse3", " SSSE3"},  {"sse4a", " SSE4A"}, {"sse4_1", " SSE4B"},
        {"3dnowext", " 3DNow!ex"}, {"3dnow", " 3DNow!"}, {"lm", " 64 bits"},  {"nx", " DEP"}};
    for (const auto &[flag, word] : features)
        if (flags.contains(QLatin1String(flag))) processor += QLatin1String(word);
    lines << processor;

    const auto memory = ProcFields(QStringLiteral("/proc/meminfo"));
    const auto kb = [&memory](const char *key) {
        const auto it = memory.find(QString::fromLatin1(key));
        return it == memory.end() ? QString() : it->second;
    };
    lines
        << QStringLiteral("Memory: %1; free %2").arg(MegabytesOf(kb("MemTotal"))).arg(MegabytesOf(kb("MemAvailable")));

    // Without a QGuiApplication, no screen is asked for and the line says none.
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    lines << (screen ? QStringLiteral("Display  : %1x%2 pixels, %3 bpp")
                           .arg(screen->geometry().width())
                           .arg(screen->geometry().height())
                           .arg(screen->depth())
                     : QStringLiteral("Display  : none"));
    lines << ReportSeparator();
    return Lines(lines);
}

QString ModulesSection() {
    struct Module {
        quintptr Address;
        QString Path;
    };
    std::vector<Module> modules;
    // Returning 0 lets the iteration go on through every loaded object. The main program reports
    // an empty name, which is replaced by the application's file path.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto &list = *static_cast<std::vector<Module> *>(data);
            QString path = QString::fromLocal8Bit(info->dlpi_name);
            if (path.isEmpty()) path = QCoreApplication::applicationFilePath();
            list.push_back({static_cast<quintptr>(info->dlpi_addr), path});
            return 0;
        },
        &modules);
    std::sort(modules.begin(), modules.end(), [](const Module &a, const Module &b) { return a.Address < b.Address; });
    QStringList lines{QStringLiteral("List of loaded modules:")};
    // A shared object's version is the number its file name ends with.
    static const QRegularExpression version(QStringLiteral("\\.so\\.([0-9][0-9.]*)$"));
    for (const Module &m : modules) {
        // Addresses are printed in hex, padded with zeros to at least 8 digits.
        lines << QStringLiteral("[%1] %2").arg(m.Address, 8, 16, QLatin1Char('0')).arg(m.Path);
        // The loaded name is the soname link; the file it leads to carries the whole version.
        const QString file = QFileInfo(m.Path).canonicalFilePath();
        // canonicalFilePath is empty when the file cannot be found, and then the loaded name
        // itself is matched. For example, libz.so.1 leading to libz.so.1.2.13 gives version
        // 1.2.13, while a name without a .so suffix, such as the executable's, gives no version.
        const QRegularExpressionMatch match = version.match(file.isEmpty() ? m.Path : file);
        lines << (match.hasMatch() ? QStringLiteral("    version %1").arg(match.captured(1))
                                   : QStringLiteral("    (no module version info)"));
    }
    lines << ReportSeparator();
    return Lines(lines);
}

QString ControlsSection(const QList<QPair<QString, QString>> &controls) {
    // An empty list, meaning no focused control, leaves the section out.
    if (controls.isEmpty()) return {};
    QStringList lines{QStringLiteral("Active Controls hierarchy:")};
    for (const auto &[className, name] : controls)
        lines << QStringLiteral("%1 \"%2\"").arg(className, name);
    lines << ReportSeparator();
    return Lines(lines);
}

QString ScriptSection(const QString &activeFile, const QString &parserData) {
    // Unlike the other sections, this one starts with a line break and has no separator or closing
    // CR LF; both texts are inserted unchanged.
    return CrLf + QStringLiteral("Active file:") + CrLf + activeFile + CrLf + QStringLiteral("Bat parser data:") +
           CrLf + parserData;
}

QStringList CurrentStack(int skip) {
    void *frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols returns one malloc'd array that is freed as a whole. When it fails, every
    // line is empty but still numbered.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    static const QRegularExpression mangled(QStringLiteral("\\((_Z[^+)]*)"));
    // Starting at skip + 1 leaves out this function's own frame plus skip more, and the numbering
    // starts again at 00 with the first frame kept.
    for (int i = skip + 1; i < count; ++i) {
        QString line = symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QString();
        const QRegularExpressionMatch m = mangled.match(line);
        // In a frame like ./quivex(_ZN3FooC1Ev+0x1a), the part between the parenthesis and the
        // plus sign is replaced by its readable form, Foo::Foo(). Frames without a mangled name
        // stay as they are.
        if (m.hasMatch())
            line.replace(m.capturedStart(1), m.capturedLength(1), Demangle(m.captured(1).toLatin1().constData()));
        lines << QStringLiteral("(%1) %2").arg(i - skip - 1, 2, 10, QLatin1Char('0')).arg(line);
    }
    return lines;
}

QString ErrorLogPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // When no application-data folder is known, the log goes to the home folder.
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("quivex.errors.log"));
}

QString LogEntryHeader(const QDateTime &when) {
    QString header = QStringLiteral("=== %1 ").arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The leading markers, the stamp and the trailing blank make 24 characters, so 54 "=" fill the
    // line to 78. leftJustified never cuts a longer text.
    return header.leftJustified(78, QLatin1Char('='));
}

bool AppendErrorLog(const QString &text, const QDateTime &when) {
    const QString path = ErrorLogPath();
    // The folder may not exist yet, so it is made before the file is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray entry = (LogEntryHeader(when) + CrLf + text + CrLf).toUtf8();
    // Success needs every byte written and the flush to succeed, so a partly written entry reports
    // false.
    return f.write(entry) == entry.size() && f.flush();
}
