// New documents from templates, export, printing and the print preview, through
// the main window with scripted prompts and a driver for the modal windows.

#include "mainwindowfixture.h"

#include "common/modaldriver.h"
#include "settings/languagefile.h"
#include "ui/dialogs/frmexportchooseformat.h"
#include "ui/dialogs/frmnew.h"
#include "ui/main/highlightexport.h"
#include "ui/main/printpreview.h"
#include "ui/main/scriptprint.h"
#include "ui/main/windowfactory.h"
#include "ui/wizards/frmbackupwizard.h"
#include "ui/wizards/sourcelist.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDevice>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Every construct the highlighter knows, and the characters each format must escape.
const QByteArray Constructs = "@echo off\r\n"
                              "rem A comment with <tags> & {braces} \\ back\\slash 100% caf\xE9\r\n"
                              ":label\r\n"
                              "set \"NAME=caf\xE9 & co\"\r\n"
                              "if \"%NAME%\"==\"\"  echo empty ^& done\r\n"
                              "for %%F in (*.txt) do echo %%F > \"out put.txt\"\r\n"
                              "dir /b | find \"x\" && echo {ok} || echo #$_~^\r\n"
                              "\techo tab\r\n"
                              "goto :eof\r\n";

// Runs pdfinfo on the file and reads the number after "Pages:". It returns -1 if the tool does not
// finish within 30 seconds or prints no page count.
int PdfPages(const QString &pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000)) return -1;
    const auto match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Runs pdftotext in layout mode and writes to standard output ("-"), so nothing is written to
// disk. A timeout gives an empty string, which the callers treat as a missing tool.
QString PdfText(const QString &pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return text.waitForFinished(30000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

// Each test gets its own application folder under the temporary folder, so the New dialog lists
// only the templates that the test writes there.
class OutputTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The Templates folder must exist before the factory is created, or the New dialog would
        // have no folder to read.
        ASSERT_TRUE(QDir().mkpath(AppDir() + QStringLiteral("/Templates")));
        GiveWindows(AppDir());
    }
    QString AppDir() const { return TempPath(QStringLiteral("app")); }
    void PutTemplate(const QString &file, const QByteArray &bytes) const {
        WriteFile(AppDir() + QStringLiteral("/Templates/") + file, bytes);
    }
    // Opens the New dialog and picks the template, or none for an empty name.
    void NewFrom(const QString &name) {
        TQVXModalDriver driver;
        driver.Steps.push_back([name](QDialog *dialog) {
            auto *list = static_cast<TfrmNew *>(dialog)->List();
            list->clearSelection();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == name) list->item(i)->setSelected(true);
            dialog->accept();
        });
        Trigger("New1");
        // Unexpected counts dialogs that opened with no step queued for them, so zero means only
        // the New dialog appeared.
        EXPECT_EQ(driver.Unexpected, 0);
    }
    // Every script is written as doc.bat in the temporary folder. The export and print tests
    // depend on that name for titles and suggested file names.
    TQVXOpenedFile *OpenScript(const QByteArray &bytes) {
        return m_window->Workspace().OpenFile(Script(QStringLiteral("doc.bat"), bytes), TQVXModeRule::User);
    }
    // Exports the active document in the format to the file; the answers of both dialogs are queued here.
    void Export(int format, const std::optional<QString> &fileName) {
        TQVXModalDriver driver;
        driver.Steps.push_back([format](QDialog *dialog) {
            static_cast<TfrmExportChooseFormat *>(dialog)->SetFormat(format);
            dialog->accept();
        });
        m_prompts.Files.push_back(fileName ? std::optional<QStringList>(QStringList{*fileName}) : std::nullopt);
        Trigger("Export1");
        EXPECT_EQ(driver.Unexpected, 0);
    }
    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto &m : m_prompts.Messages)
            texts.push_back(m.Text);
        return texts;
    }
};

// A template is a .tpl file whose [Main] Name is shown in the list, paired with a .bat file of the
// same base name that supplies the text.
TEST_F(OutputTest, ATemplateOpensAsANewUnsavedDocument) {
    PutTemplate(QStringLiteral("Simple.tpl"), "[Main]\r\nName=Simple\r\n");
    PutTemplate(QStringLiteral("Simple.bat"), "@echo off\r\necho simple\r\n");
    PutTemplate(QStringLiteral("Other.tpl"), "[Main]\r\nName=Other\r\n");
    PutTemplate(QStringLiteral("Other.bat"), "echo other\r\n");
    NewFrom(QStringLiteral("Simple"));
    ASSERT_EQ(m_window->Workspace().OpenDocuments.Count(), 1);
    const TQVXOpenedFile *d = m_window->ActiveDocument();
    EXPECT_TRUE(d->FileName.isEmpty());
    EXPECT_FALSE(d->Saved);
    // The new document has no file name, so its tab reads "**UNSAVED**" and the window title shows
    // no file name.
    EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("**UNSAVED**")});
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Quivex"));
    EXPECT_EQ(m_window->Editor()->text(), QStringLiteral("@echo off\r\necho simple\r\n"));
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(OutputTest, TheCopyrightHeadsTheNewDocumentAndTheModeOptionChoosesItsView) {
    PutTemplate(QStringLiteral("Simple.tpl"), "[Main]\r\nName=Simple\r\n");
    PutTemplate(QStringLiteral("Simple.bat"), "echo simple\r\n");
    SetOption(&TQVXCommonOptions::optAutoAddCopyright, true);
    SetOption(&TQVXCommonOptions::optCopyright, QStringLiteral("rem (c) %year%"));
    // optAutoStartMode 2 opens the new document in Professional Mode, and 1 opens it in Simple
    // Mode, whatever mode the active document is in.
    SetOption(&TQVXCommonOptions::optAutoStartMode, 2);
    NewFrom(QStringLiteral("Simple"));
    ASSERT_NE(m_window->ActiveDocument(), nullptr);
    EXPECT_FALSE(m_window->ActiveDocument()->SimpleMode);
    EXPECT_EQ(m_window->Editor()->text(),
              QStringLiteral("rem (c) %1\r\necho simple\r\n").arg(QDate::currentDate().year()));

    SetOption(&TQVXCommonOptions::optAutoStartMode, 1);
    NewFrom(QStringLiteral("Simple"));
    ASSERT_EQ(m_window->Workspace().OpenDocuments.Count(), 2);
    EXPECT_TRUE(m_window->ActiveDocument()->SimpleMode) << "even though the active document was in Professional Mode";
}

// The first time, the dialog offers "Basic", the first template in name order. After "Simple" has
// been chosen once, the dialog offers "Simple" with its description.
TEST_F(OutputTest, TheNewDialogOffersTheTemplateChosenLastWithItsDescription) {
    PutTemplate(QStringLiteral("Simple.tpl"), "[Main]\r\nName=Simple\r\nDescription=A simple script\r\n");
    PutTemplate(QStringLiteral("Simple.bat"), "echo simple\r\n");
    PutTemplate(QStringLiteral("Basic.tpl"), "[Main]\r\nName=Basic\r\nDescription=The basic script\r\n");
    PutTemplate(QStringLiteral("Basic.bat"), "echo basic\r\n");
    SetOption(&TQVXCommonOptions::optAutoStartMode, 2);
    // OK at once takes what the dialog offers; the first time that is the first template.
    const auto acceptOffered = [this](QString *description) {
        TQVXModalDriver driver;
        driver.Steps.push_back([description](QDialog *dialog) {
            *description = dialog->findChild<QLabel *>(QStringLiteral("lblDescription"))->text();
            dialog->accept();
        });
        Trigger("New1");
        EXPECT_EQ(driver.Unexpected, 0);
        return m_window->Editor()->text();
    };
    QString description;
    EXPECT_EQ(acceptOffered(&description), QStringLiteral("echo basic\r\n"));
    EXPECT_EQ(description, QStringLiteral("The basic script"));
    NewFrom(QStringLiteral("Simple"));
    EXPECT_EQ(acceptOffered(&description), QStringLiteral("echo simple\r\n"));
    EXPECT_EQ(description, QStringLiteral("A simple script"));
    // The three accepted dialogs each opened a document: Basic, Simple and Simple again.
    EXPECT_EQ(m_window->Workspace().OpenDocuments.Count(), 3);
}

// NewFrom with an empty name matches no item, so OK is pressed with nothing selected.
TEST_F(OutputTest, OkWithoutASelectionCreatesNothing) {
    PutTemplate(QStringLiteral("Simple.tpl"), "[Main]\r\nName=Simple\r\n");
    PutTemplate(QStringLiteral("Simple.bat"), "echo simple\r\n");
    NewFrom(QString());
    EXPECT_EQ(m_window->Workspace().OpenDocuments.Count(), 0);
}

// NoScript has no .bat file and is left out of the list. BadIcon has an unreadable icon but is
// still listed without an icon. Both problems are reported together in a single error message.
TEST_F(OutputTest, BrokenTemplatesAreNamedAndTheOthersStillListed) {
    PutTemplate(QStringLiteral("Good.tpl"), "[Main]\r\nName=Good\r\nIcon=good.ico\r\n");
    PutTemplate(QStringLiteral("Good.bat"), "echo good\r\n");
    // A real icon is copied from the delivered templates so that Good's icon can be loaded.
    QFile icon(QStringLiteral(QUIVEX_SOURCE_DATA "/Templates/basic.ico"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    PutTemplate(QStringLiteral("good.ico"), icon.readAll());
    PutTemplate(QStringLiteral("BadIcon.tpl"), "[Main]\r\nName=BadIcon\r\nIcon=bad.ico\r\n");
    PutTemplate(QStringLiteral("BadIcon.bat"), "echo bad icon\r\n");
    PutTemplate(QStringLiteral("bad.ico"), "not an icon at all");
    PutTemplate(QStringLiteral("NoScript.tpl"), "[Main]\r\nName=NoScript\r\n");
    PutTemplate(QStringLiteral("Zed.tpl"), "[Main]\r\nName=Zed\r\n");
    PutTemplate(QStringLiteral("Zed.bat"), "echo zed\r\n");

    // The dialog comes straight from the factory and is filled without being shown, so the test
    // can read its list directly.
    auto *dialog = qobject_cast<TfrmNew *>(m_windows->Window(TQVXWindowRole::New));
    ASSERT_NE(dialog, nullptr);
    dialog->Fill();
    QStringList names;
    for (int i = 0; i < dialog->List()->count(); ++i)
        names << dialog->List()->item(i)->text();
    // The list is sorted by name, so Good sits at index 1 and BadIcon at index 0 in the icon
    // checks below.
    EXPECT_EQ(names, (QStringList{QStringLiteral("BadIcon"), QStringLiteral("Good"), QStringLiteral("Zed")}));
    EXPECT_FALSE(dialog->List()->item(1)->icon().isNull());
    EXPECT_TRUE(dialog->List()->item(0)->icon().isNull());
    ASSERT_EQ(m_prompts.Messages.size(), 1u) << "one box for all problems";
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(QStringLiteral("\"NoScript\"")));
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(QStringLiteral("\"BadIcon\"")));

    // Good's .tpl has no Description or Creator entry, so the labels show the fallback texts.
    dialog->List()->item(1)->setSelected(true);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblDescription"))->text(), QStringLiteral("Template File"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblCreator"))->text(), QStringLiteral("Unknown Creator"));
}

// The step deletes the script after the list was filled and the item selected. Accepting then
// finds the .bat missing, which must produce an error and no document.
TEST_F(OutputTest, AScriptThatVanishedAfterListingIsReportedAndOpensNothing) {
    PutTemplate(QStringLiteral("Gone.tpl"), "[Main]\r\nName=Gone\r\n");
    PutTemplate(QStringLiteral("Gone.bat"), "echo gone\r\n");
    TQVXModalDriver driver;
    driver.Steps.push_back([this](QDialog *dialog) {
        static_cast<TfrmNew *>(dialog)->List()->item(0)->setSelected(true);
        QFile::remove(AppDir() + QStringLiteral("/Templates/Gone.bat"));
        dialog->accept();
    });
    Trigger("New1");
    EXPECT_EQ(m_window->Workspace().OpenDocuments.Count(), 0);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(QStringLiteral("Gone.bat")));
}

// Format indices 0, 1 and 2 select HTML, RTF and TeX, matching the order of the extensions array.
// Each format is exported once from each view, and the two files must be byte-identical.
TEST_F(OutputTest, EachFormatEscapesItsSpecialCharactersAndBothViewsExportTheSameFile) {
    ASSERT_NE(OpenScript(Constructs), nullptr);
    ASSERT_FALSE(m_window->ActiveDocument()->SimpleMode);
    const char *extensions[] = {"html", "rtf", "tex"};
    for (int format = 0; format < 3; ++format) {
        SCOPED_TRACE(extensions[format]);
        const QString professional = TempPath(QStringLiteral("pro.") + QLatin1String(extensions[format]));
        const QString simple = TempPath(QStringLiteral("simple.") + QLatin1String(extensions[format]));
        m_window->SwitchToProfessionalMode();
        Export(format, professional);
        m_window->SwitchToSimpleMode();
        Export(format, simple);
        // Every format adds two save dialogs, so after format f the count is 2f+2. For example,
        // after RTF (f=1) the count is 4.
        ASSERT_EQ(m_prompts.FileDialogs.size(), static_cast<size_t>(2 * format + 2));
        EXPECT_EQ(m_prompts.FileDialogs.back().Request.Title, QStringLiteral("Export Batch File"));
        EXPECT_EQ(m_prompts.FileDialogs.back().Request.DefaultSuffix, QLatin1String(extensions[format]));
        // The script's own name and folder, with the format's extension.
        const QFileInfo script(m_window->ActiveDocument()->FileName);
        // The suggested path is the script's folder plus its base name with the new extension, for
        // example "doc.html".
        EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath,
                  script.absoluteDir().filePath(QStringLiteral("doc.") + QLatin1String(extensions[format])));
        const QByteArray bytes = Read(professional);
        EXPECT_EQ(bytes, Read(simple));
        // The export must be larger than the script because of the markup around the text.
        EXPECT_GT(bytes.size(), Constructs.size());
    }
    // Three formats exported from two views give six "Done!" messages, and no other messages.
    EXPECT_EQ(MessageTexts(), std::vector<QString>(6, QStringLiteral("Done!")));

    // HTML: a well-formed page of ASCII, declared UTF-8 and titled with the file name, whose text is the script's.
    const QByteArray html = Read(TempPath(QStringLiteral("pro.html")));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\" />"));
    EXPECT_TRUE(html.contains("<title>doc.bat</title>"));
    // Collecting the character data inside <pre> recovers the displayed text. The reader also
    // confirms the page is well-formed XML.
    QXmlStreamReader xml(html);
    QString text;
    bool inText = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("pre")) inText = true;
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("pre")) inText = false;
        if (token == QXmlStreamReader::Characters && inText) text += xml.text();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The exported text matches the script once its carriage returns are removed, so line breaks
    // are written as plain newlines.
    EXPECT_EQ(text, QString::fromLatin1(Constructs).remove(QLatin1Char('\r')));
    // Because every byte must be below 0x80, é is written as the numeric reference &#233; and not
    // as UTF-8 bytes.
    EXPECT_TRUE(html.contains("&#233;"));
    EXPECT_TRUE(html.contains("color: #5a5a5a")) << "the comment's grey";
    EXPECT_FALSE(html.contains("background"));
    for (char c : html)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);

    // RTF: balanced groups, the accented letter in the code page, the text back out of a reader.
    const QByteArray rtf = Read(TempPath(QStringLiteral("pro.rtf")));
    // depth tracks brace nesting. lowest records whether a '}' ever came before its matching '{'.
    int depth = 0, lowest = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Skipping the character after a backslash keeps escaped \{ and \} from counting as group
        // delimiters.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        lowest = std::min(lowest, depth);
    }
    // A final depth of 0 with a lowest depth of 0 means every group was opened before it was
    // closed and all groups are closed.
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(lowest, 0);
    // RTF writes é as the hex escape \'e9 from the code page.
    EXPECT_TRUE(rtf.contains("\\'e9"));
    EXPECT_TRUE(rtf.contains("{\\\\}") || rtf.contains("\\\\")) << "a backslash is escaped";
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), TempPath(QStringLiteral("pro.rtf"))});
    ASSERT_TRUE(unrtf.waitForFinished(30000)) << "unrtf is installed by scripts/install-deps.sh";
    // unrtf writes its text in Latin-1.
    const QString extracted = QString::fromLatin1(unrtf.readAllStandardOutput());
    // Empty pieces are skipped, so each remaining line of the script must appear in the extracted
    // text.
    QStringList lines = QString::fromLatin1(Constructs).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        // The reader writes runs of blanks as one.
        EXPECT_TRUE(extracted.simplified().contains(line.simplified())) << line.toStdString() << "\n"
                                                                        << extracted.toStdString();

    // TeX: every special character escaped, blanks kept, only the color package.
    const QString tex = QString::fromLatin1(Read(TempPath(QStringLiteral("pro.tex"))));
    EXPECT_TRUE(tex.contains(QStringLiteral("\\usepackage{color}")));
    EXPECT_EQ(tex.count(QStringLiteral("\\usepackage")), 1);
    EXPECT_TRUE(tex.contains(QStringLiteral("\\title{doc.bat}")));
    // The RTF carries the file name in its info group as well as in the text.
    EXPECT_TRUE(Read(TempPath(QStringLiteral("pro.rtf"))).contains("{\\info{\\title doc.bat}}"));
    // Each TeX special character from the script must appear in its escaped form. The é must
    // appear as the accent command caf\'{e}.
    for (const char *escaped : {"\\%", "\\&", "\\{", "\\}", "\\#", "\\$", "\\_", "\\textbackslash{}",
                                "\\textasciitilde{}", "\\textasciicircum{}", "caf\\'{e}", "{\\char60}"})
        EXPECT_TRUE(tex.contains(QLatin1String(escaped))) << escaped;
    // Only the part after \begin{document} is checked, so the preamble may still contain % or &.
    const QString body = tex.section(QStringLiteral("\\begin{document}"), 1);
    // A % not preceded by a backslash would make TeX ignore the rest of the line.
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("[^\\\\]%")))) << "no bare comment character";
    // An & is allowed only after a backslash or an opening brace. Anywhere else TeX would read it
    // as an alignment character and fail.
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("[^\\\\{]&")))) << "no bare alignment character";
    // Where a LaTeX is installed, the file compiles with it.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty()) {
        QProcess latex;
        // pdflatex runs in the temporary folder, so pro.pdf is written next to pro.tex where
        // PdfText looks for it.
        latex.setWorkingDirectory(TempPath(QString()));
        latex.start(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"),
                                                 QStringLiteral("-halt-on-error"), QStringLiteral("pro.tex")});
        ASSERT_TRUE(latex.waitForFinished(120000));
        EXPECT_EQ(latex.exitCode(), 0) << latex.readAllStandardOutput().toStdString();
        EXPECT_FALSE(PdfText(TempPath(QStringLiteral("pro.pdf"))).isEmpty());
    }
}

// Cancelling the save dialog, or rejecting the format dialog, must end the command silently.
TEST_F(OutputTest, CancellingEitherDialogExportsNothingAndSaysNothing) {
    ASSERT_NE(OpenScript("echo x\r\n"), nullptr);
    Export(0, std::nullopt);
    EXPECT_TRUE(m_prompts.Messages.empty());
    EXPECT_EQ(m_prompts.FileDialogs.size(), 1u);

    TQVXModalDriver driver;
    driver.Steps.push_back([](QDialog *dialog) { dialog->reject(); });
    Trigger("Export1");
    // Rejecting the format dialog must stop before the save dialog, so the count stays at the one
    // from the first export.
    EXPECT_EQ(m_prompts.FileDialogs.size(), 1u) << "no save dialog after a cancelled format";
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(OutputTest, AFailedExportSaysSoAndLeavesTheOldFile) {
    // The superuser can write into a read-only folder, so the export would succeed and the test
    // would prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ASSERT_NE(OpenScript("echo x\r\n"), nullptr);
    const QString folder = TempPath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/out.html");
    WriteFile(target, "old");
    // Removing the owner's write permission makes any attempt to create or replace a file in the
    // folder fail.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Export(0, target);
    // Write permission is restored before the assertions, so the temporary folder can still be
    // removed if an ASSERT ends the test early.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(QStringLiteral("The file could not be exported:")));
    // The old contents remain, so a failed export does not truncate the file it was meant to
    // replace.
    EXPECT_EQ(Read(target), QByteArray("old"));
}

TEST_F(OutputTest, AnExportThatCannotBeWrittenSaysSo) {
    ASSERT_NE(OpenScript("echo x\r\n"), nullptr);
    WriteFile(TempPath(QStringLiteral("plain.txt")), "a file, not a folder");
    ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("folder.html"))));
    // A folder of that name, and a file below something that is no folder: neither can hold the export.
    for (const QString &target :
         {TempPath(QStringLiteral("plain.txt/out.html")), TempPath(QStringLiteral("folder.html"))}) {
        m_prompts.Messages.clear();
        Export(0, target);
        ASSERT_EQ(m_prompts.Messages.size(), 1u) << target.toStdString();
        EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
        EXPECT_TRUE(m_prompts.Messages[0].Text.contains(target));
    }
    // The folder must survive the failed export and must not be replaced by a file.
    EXPECT_TRUE(QFileInfo(TempPath(QStringLiteral("folder.html"))).isDir());
}

QByteArray Lines(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "echo line " + QByteArray::number(i) + "\r\n";
    return text;
}

TEST_F(OutputTest, PrintingToAPdfFileHoldsTheScriptsTextAndItsName) {
    // 121 lines fill at least three pages. The last line checks that é, & and < reach the PDF as
    // themselves.
    const QByteArray script = Lines(120) + "rem caf\xE9 & <done>\r\n";
    ASSERT_NE(OpenScript(script), nullptr);
    m_window->SwitchToSimpleMode();
    const QString pdf = TempPath(QStringLiteral("printed.pdf"));
    QString jobTitle;
    // The print answer redirects the printer to a PDF file and returns true, which acts as OK in
    // the print dialog.
    m_prompts.PrintAnswers.push_back([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    Trigger("Print1");
    EXPECT_TRUE(m_prompts.Messages.empty());
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext is installed by scripts/install-deps.sh";
    for (int i : {1, 60, 120})
        EXPECT_TRUE(text.contains(QStringLiteral("echo line %1\n").arg(i)) ||
                    text.contains(QStringLiteral("echo line %1 ").arg(i)))
            << i;
    EXPECT_TRUE(text.contains(QStringLiteral("rem caf\u00e9 & <done>")));
    EXPECT_GE(PdfPages(pdf), 3);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("doc.bat")))
        << "the job is titled with the file name";
    // Every page names the file and its number; the script is in the editor's fixed-width font.
    const int pages = PdfPages(pdf);
    // Each page carries the file name in its heading, so the name appears at least once per page.
    EXPECT_GE(text.count(QStringLiteral("doc.bat")), pages);
    // The first and last pages must show "Page n" at the end of a line, which checks the footer at
    // both ends of the document.
    for (int page : {1, pages})
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1\n").arg(page))) << page;
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    // A font family containing Mono or Courier means the script was printed in a fixed-width font.
    EXPECT_TRUE(fontList.contains(QStringLiteral("Mono"), Qt::CaseInsensitive) ||
                fontList.contains(QStringLiteral("Courier"), Qt::CaseInsensitive))
        << fontList.toStdString();
}

// Returning false from the print answer acts as Cancel, so no file may be written and no message
// shown.
TEST_F(OutputTest, ACancelledPrintDialogPrintsNothing) {
    ASSERT_NE(OpenScript("echo x\r\n"), nullptr);
    const QString pdf = TempPath(QStringLiteral("never.pdf"));
    m_prompts.PrintAnswers.push_back([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    Trigger("Print1");
    EXPECT_EQ(m_prompts.PrintDialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(m_prompts.Messages.empty());
}

// 200 lines must fill four to six pages. The preview's own Print command must produce a PDF with
// the same page count.
TEST_F(OutputTest, ThePreviewCountsPagesLikeThePrinterAndLabelsThem) {
    ASSERT_NE(OpenScript(Lines(200)), nullptr);
    // The preview's own Print command prints what it shows.
    const QString pdf = TempPath(QStringLiteral("preview.pdf"));
    // The answer sets only the file name, so the output follows the printer settings that the
    // preview handed to the print dialog.
    m_prompts.PrintAnswers.push_back([&](QPrinter &printer) {
        printer.setOutputFileName(pdf);
        return true;
    });
    int pages = 0;
    QStringList labels, panels;
    QString jobTitle;
    TQVXModalDriver driver;
    driver.Steps.push_back([&](QDialog *dialog) {
        auto *preview = qobject_cast<TTestPrintPreviewDlg *>(dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        pages = preview->PageCount();
        jobTitle = preview->Printer().docName();
        labels << preview->PageLabel();
        panels << preview->StatusText(1);
        // Starting on page 1, the steps go to 2, 3, back to 2, then to the last page. Next on the
        // last page stays there, First goes to 1, and Prev on page 1 stays at 1. This gives eight
        // labels, counting the first.
        for (const char *command : {"NextBtn", "NextBtn", "PrevBtn", "LastBtn", "NextBtn", "FirstBtn", "PrevBtn"}) {
            preview->Command(command)->trigger();
            labels << preview->PageLabel();
            panels << preview->StatusText(1);
        }
        EXPECT_EQ(preview->Command("NextBtn")->toolTip(), QStringLiteral("Next"));
        EXPECT_EQ(preview->Command("NextBtn")->statusTip(), QStringLiteral("Go to next page"));
        preview->Command("PrintBtn")->trigger();
        preview->Command("CloseBtn")->trigger();
    });
    Trigger("PrintPreview1");
    ASSERT_EQ(driver.Unexpected, 0);
    EXPECT_GE(pages, 4);
    EXPECT_LE(pages, 6);
    const QString n = QString::number(pages);
    const auto label = [&](int page) { return QStringLiteral("   Page: %1 of ").arg(page) + n; };
    EXPECT_EQ(labels,
              (QStringList{label(1), label(2), label(3), label(2), label(pages), label(pages), label(1), label(1)}));
    EXPECT_EQ(panels.first(), QStringLiteral(" Page: 1"));
    // The fifth status text is the one recorded right after LastBtn, so it shows the last page
    // number.
    EXPECT_EQ(panels[4], QStringLiteral(" Page: ") + n);
    // The print job is named after the document's full file name.
    EXPECT_EQ(jobTitle, m_window->ActiveDocument()->FileName);
    EXPECT_EQ(PdfPages(pdf), pages) << "the printed document has the pages the preview showed";
    EXPECT_EQ(m_prompts.PrintDialogs, 1);
    // Printing from the preview skips page setup and goes straight to the print dialog.
    EXPECT_EQ(m_prompts.PageSetupDialogs, 0) << "Print in the preview goes straight to the print dialog";
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(OutputTest, ClicksOnThePageZoomInAndOutWithinLimits) {
    ASSERT_NE(OpenScript(Lines(10)), nullptr);
    // Clearing the file name makes the document look new, so the job title should be empty.
    m_window->ActiveDocument()->FileName.clear(); // a new document
    std::vector<double> zoomIn, zoomOut;
    bool wholePageFirst = false;
    QString jobTitle = QStringLiteral("unset");
    TQVXModalDriver driver;
    driver.Steps.push_back([&](QDialog *dialog) {
        auto *preview = qobject_cast<TTestPrintPreviewDlg *>(dialog);
        ASSERT_NE(preview, nullptr);
        jobTitle = preview->Printer().docName();
        wholePageFirst = preview->Zoom() == TTestPrintPreviewDlg::ZoomMode::WholePage;
        auto *view = preview->Preview()->findChild<QGraphicsView *>();
        ASSERT_NE(view, nullptr);
        // The preview opens at whole page. The first left click sets 100%, and each later click
        // doubles the zoom up to a limit of 400%, which gives 100, 200, 400, 400.
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            zoomIn.push_back(preview->ZoomPercent());
        }
        preview->SetZoom(TTestPrintPreviewDlg::ZoomMode::Percent, 100);
        // From 100%, each right click halves the zoom down to a floor of 25%, which gives 50, 25,
        // 25. The widget's factor of 0.25 confirms the floor.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(20, 20));
            zoomOut.push_back(preview->ZoomPercent());
        }
        EXPECT_DOUBLE_EQ(preview->Preview()->zoomFactor(), 0.25);
        // The zoom menu's entries and the button itself.
        preview->findChild<QAction *>(QStringLiteral("N200"))->trigger();
        EXPECT_EQ(preview->Zoom(), TTestPrintPreviewDlg::ZoomMode::Percent);
        EXPECT_DOUBLE_EQ(preview->Preview()->zoomFactor(), 2.0);
        preview->findChild<QAction *>(QStringLiteral("PageWidth1"))->trigger();
        EXPECT_EQ(preview->Zoom(), TTestPrintPreviewDlg::ZoomMode::PageWidth);
        EXPECT_EQ(preview->Preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        preview->Command("ZoomBtn")->trigger();
        EXPECT_EQ(preview->Zoom(), TTestPrintPreviewDlg::ZoomMode::WholePage);
        // The long part of a hint goes to the first panel while the mouse is over its command.
        preview->Command("LastBtn")->hover();
        EXPECT_EQ(preview->StatusText(0), QStringLiteral("  Go to last page"));
        dialog->reject();
    });
    Trigger("PrintPreview1");
    EXPECT_TRUE(wholePageFirst);
    EXPECT_EQ(zoomIn, (std::vector<double>{100, 200, 400, 400}));
    EXPECT_EQ(zoomOut, (std::vector<double>{50, 25, 25}));
    EXPECT_TRUE(jobTitle.isEmpty());
}

// The preview is built outside the main window only so that its translatable texts can be listed
// under the TTestPrintPreviewDlg section.
TEST_F(OutputTest, ThePreviewWindowIsTranslatedByBothDeliveredFiles) {
    TQVXScriptPrinter printer;
    QsciScintilla editor;
    TTestPrintPreviewDlg preview(m_prompts, printer, editor, {});
    const QString section = QStringLiteral("TTestPrintPreviewDlg");
    TQVXLanguageFile english, german;
    ASSERT_TRUE(english.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng"));
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    const auto builtIn = TranslatableTexts(&preview);
    QString listing;
    for (const auto &[key, text] : builtIn)
        listing += key + QLatin1Char('=') + text + QLatin1Char('\n');
    // The English file must contain exactly the built-in keys with identical texts. The listing is
    // printed when the counts differ, to show which key is off.
    EXPECT_EQ(english.Keys(section).size(), builtIn.size()) << listing.toStdString();
    EXPECT_EQ(german.Keys(section).size(), builtIn.size());
    for (const auto &[key, text] : builtIn) {
        EXPECT_EQ(english.Value(section, key, QStringLiteral("<missing>")), text) << key.toStdString();
        EXPECT_TRUE(german.Contains(section, key)) << key.toStdString();
    }
    // The German caption must differ from the English one, which shows the section is actually
    // translated.
    EXPECT_NE(german.Value(section, QStringLiteral("Caption")), QStringLiteral("Print Preview"));
    // The hints keep their two parts in German as well.
    for (const auto &[key, text] : builtIn)
        if (key.endsWith(QStringLiteral("Btn.Hint"))) {
            // Keeping the '|' in German preserves the short tooltip part and the long status part.
            EXPECT_TRUE(german.Value(section, key).contains(QLatin1Char('|')));
        }
}

TEST_F(OutputTest, TheBackupWizardsScriptOpensUnlessDeclined) {
    // The wizard runs twice. The first run leaves the generated script to be opened, and the
    // second run declines it.
    for (bool open : {true, false}) {
        const QString out = TempPath(open ? QStringLiteral("opened.bat") : QStringLiteral("closed.bat"));
        TQVXModalDriver driver;
        driver.Steps.push_back([&](QDialog *dialog) {
            auto *wizard = qobject_cast<TfrmBackupWizard *>(dialog);
            ASSERT_NE(wizard, nullptr);
            // Each Next moves to the following page. The steps fill in the source file, the
            // destination folder, the no-compression choice, the output file and, last, whether to
            // open the script.
            wizard->Next();
            TQVXSourceChoice choice;
            choice.Files = {QStringLiteral("C:\\My Files\\a.txt")};
            wizard->SourceList()->Add(choice);
            wizard->Next();
            wizard->findChild<QLineEdit *>(QStringLiteral("edtDestinationFolder"))->setText(QStringLiteral("D:\\B"));
            wizard->Next();
            wizard->findChild<QCheckBox *>(QStringLiteral("chkDontCompress"))->setChecked(true);
            wizard->Next();
            wizard->findChild<QLineEdit *>(QStringLiteral("edtOutFile"))->setText(out);
            wizard->Next();
            wizard->findChild<QCheckBox *>(QStringLiteral("chkDontOpenGeneratedScript"))->setChecked(!open);
            wizard->Finish();
        });
        const int before = m_window->Workspace().OpenDocuments.Count();
        Trigger("BackupScriptWizard1");
        EXPECT_EQ(driver.Unexpected, 0);
        // With compression off, the source is copied with "copy /y /b" into the quoted destination
        // folder, and the output is sent to nul.
        EXPECT_TRUE(Read(out).contains("copy /y /b \"C:\\My Files\\a.txt\" \"D:\\B\\\" >nul"))
            << Read(out).toStdString();
        // A new document is opened only when the open box was left unchecked.
        EXPECT_EQ(m_window->Workspace().OpenDocuments.Count(), before + (open ? 1 : 0)) << open;
        if (open) {
            EXPECT_EQ(m_window->ActiveDocument()->FileName, out);
        }
    }
}

TEST_F(OutputTest, ThePrintMarginsAreMirroredOnEvenPages) {
    TQVXScriptPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Dividing dots per inch by 25.4 gives dots per millimetre, so the margins below can be
    // compared in device pixels.
    const double mm = printer.resolution() / 25.4;
    // The odd page has 25 mm on the left and 15 mm on the right. The even page swaps them, while
    // top and bottom stay at 25 mm on both.
    const QRect odd = printer.TextArea(1), even = printer.TextArea(2);
    // The paper is measured in whole points, so its far edges may be off by a fraction of a millimetre.
    const double tolerance = 0.5 * mm;
    EXPECT_NEAR(odd.left(), 25 * mm, tolerance);
    EXPECT_NEAR(210 * mm - odd.right(), 15 * mm, tolerance);
    EXPECT_NEAR(odd.top(), 25 * mm, tolerance);
    EXPECT_NEAR(297 * mm - odd.bottom(), 25 * mm, tolerance);
    EXPECT_NEAR(even.left(), 15 * mm, tolerance);
    EXPECT_NEAR(210 * mm - even.right(), 25 * mm, tolerance);
}

} // namespace
