/*
 * Checks the pieces of an error report and the error log as exact strings with CR LF breaks.
 * ErrorMessage tidies a message, DescribeError names a caught exception, and the header, controls
 * and script sections have fixed layouts. AppendErrorLog adds entries under a time stamp. Sections
 * that depend on the machine, the system and module lists, are matched by pattern instead.
 */
#include "online/errorreport.h"

#include "common/settingsfixture.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// An empty type that is not a std::exception, declared in the unnamed namespace, so its reported
// class name carries that namespace prefix.
struct OwnError {};

TEST(ErrorReport, TheMessageEndsWithOneFullStopAndCrLfLineBreaks) {
    struct Row {
        const char *intent;
        QString message;
        QString expected;
    } rows[] = {
        {"a full stop is added", "Disk full", "Disk full."},
        {"an ending full stop stays single", "Disk full.", "Disk full."},
        {"LF and lone CR become CR LF", "one\ntwo\rthree", "one\r\ntwo\r\nthree."},
        {"CR LF stays as it is", "one\r\ntwo", "one\r\ntwo."},
        {"no message: the class name stands in", "", "std::bad_alloc."},
        {"blanks only count as none", "  ", "std::bad_alloc."},
    };
    // Every row uses the same class name, so the last two rows show an empty or blank message
    // replaced by that name plus the full stop.
    for (const Row &row : rows)
        EXPECT_EQ(ErrorMessage({.ClassName = "std::bad_alloc", .Message = row.message}), row.expected) << row.intent;
}

TEST(ErrorReport, ErrorsDescribeThemselvesByTheirOwnClass) {
    const TQVXErrorInfo standard = DescribeError(std::make_exception_ptr(std::out_of_range("index 7")));
    EXPECT_EQ(standard.ClassName, "std::out_of_range");
    EXPECT_EQ(standard.Message, "index 7");
    // A thrown value with no message: ErrorText gives the fixed warning paragraph, a blank line,
    // then the class name standing in as the message.
    const TQVXErrorInfo own = DescribeError(std::make_exception_ptr(OwnError{}));
    EXPECT_EQ(own.ClassName, "(anonymous namespace)::OwnError");
    EXPECT_EQ(ErrorText(own), "There was an error during the execution of this program.\r\n"
                              "The application might become unstable and even useless.\r\n"
                              "It's recommended that you save your work and close this application.\r\n\r\n"
                              "(anonymous namespace)::OwnError.");
}

TEST(ErrorReport, SectionsKeepTheirLineLayout) {
    // A fixed time makes the generated-on line comparable; the message gains its full stop as in
    // ErrorMessage, and no address is given.
    const QString header = ReportHeader({.ClassName = "std::runtime_error", .Message = "boom"}, "Quivex",
                                        "/opt/quivex/quivex", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(header, "Exception log with detailed tech info. Generated on 2026-03-04 05:06:07.\r\n"
                      "You may send it to the application vendor, helping him to understand what had happened.\r\n"
                      " Application title: Quivex\r\n"
                      " Application file: /opt/quivex/quivex\r\n" +
                          ReportSeparator() +
                          "\r\n"
                          "Exception class: std::runtime_error\r\n"
                          "Exception message: boom.\r\n"
                          "Exception address: not recorded\r\n" +
                          ReportSeparator() + "\r\n");
    EXPECT_EQ(ReportSeparator(), QString(78, '-'));

    const QStringList system = SystemSection().split("\r\n");
    ASSERT_EQ(system.size(), 6) << SystemSection().toStdString(); // four lines, the separator, the empty tail
    EXPECT_TRUE(system[0].contains(QRegularExpression(R"(^System   : .+, Version: \d+\.\d+, Build: [0-9a-f]+, ".*"$)")))
        << system[0].toStdString();
    EXPECT_TRUE(system[1].contains(QRegularExpression(R"(^Processor: .*, .*, \d+ MHz( [^ ].*)?$)")))
        << system[1].toStdString();
    EXPECT_TRUE(system[2].contains(QRegularExpression(R"(^Memory: [1-9]\d*; free \d+$)"))) << system[2].toStdString();
    EXPECT_TRUE(system[3].contains(QRegularExpression(R"(^Display  : \d+x\d+ pixels, \d+ bpp$)")))
        << system[3].toStdString();

    // With no active controls the whole section, heading and separator included, is left out.
    EXPECT_EQ(ControlsSection({}), "");
    EXPECT_EQ(ControlsSection({{"QsciScintilla", "edtCode"}, {"TfrmMain", "frmMain"}}),
              "Active Controls hierarchy:\r\nQsciScintilla \"edtCode\"\r\nTfrmMain \"frmMain\"\r\n" +
                  ReportSeparator() + "\r\n");
    EXPECT_EQ(ScriptSection("", ""), "\r\nActive file:\r\n\r\nBat parser data:\r\n");
}

TEST(ErrorReport, ModulesAreListedByLoadAddressWithTheirVersions) {
    const QStringList lines = ModulesSection().split("\r\n");
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], "List of loaded modules:");
    static const QRegularExpression module(R"(^\[([0-9a-f]{8,})\] (.+)$)");
    quint64 previous = 0;
    bool sawQtCore = false;
    // Lines after the heading come in pairs, an address line then a version line; the bound stops
    // before the separator and the empty tail after the last CR LF.
    for (int i = 1; i + 2 < lines.size(); i += 2) {
        const QRegularExpressionMatch m = module.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const quint64 address = m.captured(1).toULongLong(nullptr, 16);
        // Addresses may repeat but never decrease.
        EXPECT_GE(address, previous) << lines[i].toStdString();
        previous = address;
        if (m.captured(2).contains("libQt6Core.so.")) {
            sawQtCore = true;
            EXPECT_EQ(lines[i + 1], "    version " + QString::fromLatin1(qVersion())) << lines[i + 1].toStdString();
        }
    }
    EXPECT_TRUE(sawQtCore);
    EXPECT_EQ(lines[lines.size() - 2], ReportSeparator());
}

class ErrorLog : public SettingsTest {};

TEST_F(ErrorLog, EntriesAreAppendedInTheUsersDataFolderUnderATimeStamp) {
    // The log is removed first so its content can be compared from empty; it must lie in the
    // writable app data folder.
    const QString path = ErrorLogPath();
    QFile::remove(path);
    EXPECT_TRUE(path.endsWith("/quivex.errors.log"));
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(AppendErrorLog("first\r\nreport", first));
    ASSERT_TRUE(AppendErrorLog("second", first.addSecs(60)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString header = LogEntryHeader(first);
    EXPECT_EQ(header.size(), 78);
    EXPECT_TRUE(header.startsWith("=== 2026-01-02 03:04:05 ="));
    // Each entry is its header, CR LF, the text with its own line breaks kept, and a closing CR
    // LF.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              header + "\r\nfirst\r\nreport\r\n" + LogEntryHeader(first.addSecs(60)) + "\r\nsecond\r\n");
}

} // namespace
