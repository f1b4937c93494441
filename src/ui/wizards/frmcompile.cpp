/*
 * Steps the user through six pages that turn the open batch script and chosen extra files into a
 * Windows executable package. Open takes the document, proposes an output name and runs the dialog
 * modally; Next and Back run LeavePage's checks, and Next on the Compile page starts WritePackage
 * on a worker thread. The worker reports percentages back to the progress bar through queued calls
 * and follows m_control, which Cancel uses to pause, resume or stop it; CompilationFinished then
 * shows the Finished page or returns to Compile. The output name and options persist in an XML
 * settings file, read in the constructor and written in done.
 */
#include "ui/wizards/frmcompile.h"

#include "generators/packageinputs.h"
#include "run/interpreter.h"
#include "run/processlauncher.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "settings/xmlsettings.h"
#include "ui/common/dialogparts.h"
#include "ui/wizards/sourcechooser.h"
#include "ui/wizards/sourcelist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Every key gets this prefix: Key("chkProtect.Checked") gives "frmCompile\chkProtect.Checked".
const QString Form = QStringLiteral("frmCompile\\");

QString Key(const char *property) { return Form + QLatin1String(property); }

QLabel *Text(const char *name, const QString &text, QWidget *parent) {
    auto *label = Named<QLabel>(name, text, parent);
    label->setWordWrap(true);
    return label;
}

// A link-like button: the pages' links run or show the created file.
QPushButton *Link(const char *name, const QString &text, QWidget *parent) {
    auto *link = Named<QPushButton>(name, text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; "
                                       "text-align: left; border: none; padding: 2px; }"));
    return link;
}

} // namespace

TfrmCompile::TfrmCompile(TfrmChooseSourceTypeToAdd &chooser, TQVXOptions &options, TQVXPrompts &prompts, QString appDir,
                         QWidget *parent, QString settingsFile)
    : TQVXDialog(prompts, QStringLiteral("CompilingBatchScriptWizard"), parent), m_chooser(chooser), m_options(options),
      m_appDir(std::move(appDir)),
      m_settingsFile(settingsFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : std::move(settingsFile)) {
    setObjectName(QStringLiteral("frmCompile"));
    setWindowTitle(QStringLiteral("Compiler Wizard"));
    // The title bar offers no close button: Cancel asks first, Finish ends the wizard.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint &
                   ~Qt::WindowContextHelpButtonHint);

    PageControl1 = Named<QStackedWidget>("PageControl1", this);

    QWidget *welcome = MakePage("tsWelcome", QStringLiteral("Welcome to Compiling Wizard"),
                                QStringLiteral("This wizard will guide you through the compiling a batch file into "
                                               "the executable one."));
    m_bodies[welcome]->addWidget(Text(
        "lblWelcome", QStringLiteral("Please click 'Next' to continue, or 'Cancel' to exit the wizard."), welcome));

    QWidget *general =
        MakePage("tsGeneral", QStringLiteral("General Options"),
                 QStringLiteral("Choose the name of the output file, the type of application and security level."));
    auto *outputLabel = Named<QLabel>("lblOutputFileName", QStringLiteral("Output file name:"), general);
    edtOutputFileName = Named<QLineEdit>("edtOutputFileName", general);
    outputLabel->setBuddy(edtOutputFileName);
    btnOutputFileName = Named<QPushButton>("btnOutputFileName", QStringLiteral("..."), general);
    // The width follows the font: the text's width plus 24 pixels of padding.
    btnOutputFileName->setFixedWidth(btnOutputFileName->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    connect(btnOutputFileName, &QPushButton::clicked, this, &TfrmCompile::BrowseOutputFile);
    auto *output = new QHBoxLayout;
    output->addWidget(edtOutputFileName, 1);
    output->addWidget(btnOutputFileName);
    rbConsole = Named<QRadioButton>("rbConsole", QStringLiteral("Console (show window with console output)"), general);
    rbInvisible =
        Named<QRadioButton>("rbInvisible", QStringLiteral("Invisible (hide window with console output)"), general);
    // Console is the default type; LoadProperties may switch it.
    rbConsole->setChecked(true);
    // Scrambling keeps nothing from anyone with a copy of Quivex, so the box says so.
    chkProtect = Named<QCheckBox>("chkProtect",
                                  QStringLiteral("Scramble the batch file and additional files (this hides them from a "
                                                 "casual look only: any copy of Quivex undoes it; a password is what "
                                                 "protects them)"),
                                  general);
    auto *generalLayout = m_bodies[general];
    generalLayout->addWidget(outputLabel);
    generalLayout->addLayout(output);
    generalLayout->addSpacing(8);
    generalLayout->addWidget(Named<QLabel>("lblAppType", QStringLiteral("Application type:"), general));
    generalLayout->addWidget(rbConsole);
    generalLayout->addWidget(rbInvisible);
    generalLayout->addSpacing(8);
    generalLayout->addWidget(chkProtect);

    QWidget *files = MakePage("tsFiles", QStringLiteral("Additional Files"),
                              QStringLiteral("Choose the additional files required to run your script (they will be "
                                             "included in the EXE file)."));
    // Its entries go to PlanPackage in CheckFiles and, unchanged, into the compile settings.
    m_sources = new TQVXSourceListBox(m_chooser, TQVXFolderCaption::WithSeparator, files);
    m_sources->setObjectName(QStringLiteral("pnlFiles"));
    m_bodies[files]->addWidget(Named<QLabel>("lblFiles", QStringLiteral("Files to be included:"), files));
    m_bodies[files]->addWidget(m_sources, 1);

    QWidget *password = MakePage("tsPassword", QStringLiteral("Password Protection"),
                                 QStringLiteral("Enter a password to protect the output executable file: its script "
                                                "and files are encrypted, and only who knows the password can run or "
                                                "read them."));
    chkDontProtect = Named<QCheckBox>("chkDontProtect",
                                      QStringLiteral("I don't want to protect my EXE file with password"), password);
    // Protection is off by default; LoadProperties reads the stored choice with the same default.
    chkDontProtect->setChecked(true);
    connect(chkDontProtect, &QCheckBox::toggled, this, &TfrmCompile::UpdatePasswordFields);
    edtPassword = Named<QLineEdit>("edtPassword", password);
    edtRetype = Named<QLineEdit>("edtRetype", password);
    auto *passwordGrid = new QGridLayout;
    auto *passwordLabel = Named<QLabel>("lblPassword", QStringLiteral("Password:"), password);
    auto *retypeLabel = Named<QLabel>("lblRetype", QStringLiteral("Retype the password please:"), password);
    passwordLabel->setBuddy(edtPassword);
    retypeLabel->setBuddy(edtRetype);
    for (QLineEdit *e : {edtPassword, edtRetype})
        e->setEchoMode(QLineEdit::Password);
    passwordGrid->addWidget(passwordLabel, 0, 0);
    passwordGrid->addWidget(edtPassword, 0, 1);
    passwordGrid->addWidget(retypeLabel, 1, 0);
    passwordGrid->addWidget(edtRetype, 1, 1);
    auto *passwordLayout = m_bodies[password];
    passwordLayout->addWidget(chkDontProtect);
    passwordLayout->addSpacing(8);
    passwordLayout->addLayout(passwordGrid);

    QWidget *compile =
        MakePage("tsCompile", QStringLiteral("Compile"), QStringLiteral("The file is ready to be compiled."));
    lblCompiling = Named<QLabel>("lblCompiling", QStringLiteral("Compiling..."), compile);
    pbCompile = Named<QProgressBar>("pbCompile", compile);
    // The bar counts percent, as WritePackage's progress callback reports it; Open hides it until
    // a compilation starts.
    pbCompile->setRange(0, 100);
    auto *compileLayout = m_bodies[compile];
    compileLayout->addWidget(Text("lblReady",
                                  QStringLiteral("The file specified by you is ready to be compiled. Please check all "
                                                 "settings and additional files and click Next to start the "
                                                 "compilation process."),
                                  compile));
    compileLayout->addSpacing(12);
    compileLayout->addWidget(lblCompiling);
    compileLayout->addWidget(pbCompile);

    QWidget *finished = MakePage("tsFinished", QStringLiteral("Compilation Is Finished"),
                                 QStringLiteral("EXE file is successfully created."));
    auto *finishedLayout = m_bodies[finished];
    finishedLayout->addWidget(Text("lblFinished",
                                   QStringLiteral("The executable file specified by you is successfully created. You "
                                                  "can redistribute it and run on any Windows PC without installing "
                                                  "any additional software."),
                                   finished));
    finishedLayout->addSpacing(12);
    // Both links act on the name in the output field at the moment they are clicked.
    auto *run = Link("lblRunCreated", QStringLiteral("Run the created file"), finished);
    auto *show = Link("lblOpenFolder", QStringLiteral("Open the folder with the created file"), finished);
    connect(run, &QPushButton::clicked, this, &TfrmCompile::RunCreatedFile);
    connect(show, &QPushButton::clicked, this, &TfrmCompile::OpenCreatedFolder);
    finishedLayout->addWidget(run, 0, Qt::AlignLeft);
    finishedLayout->addWidget(show, 0, Qt::AlignLeft);

    for (QWidget *page : {welcome, general, files, password, compile, finished}) {
        // The list on the files page already stretches, so that page gets no bottom stretch; the
        // others do. CurrentPage reports pages by this order, and Next and Back step through it by
        // one.
        m_bodies[page]->addStretch(page == files ? 0 : 1);
        PageControl1->addWidget(page);
    }

    btnBack = Named<QPushButton>("btnBack", QStringLiteral("< Back"), this);
    btnNext = Named<QPushButton>("btnNext", QStringLiteral("Next >"), this);
    btnFinish = Named<QPushButton>("btnFinish", QStringLiteral("Finish"), this);
    btnCancel = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
    auto *help = Named<QPushButton>("btnHelp", QStringLiteral("Help"), this);
    connect(btnBack, &QPushButton::clicked, this, &TfrmCompile::BackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmCompile::NextClick);
    // Finish calls accept, which ends in the done override and so stores the settings.
    connect(btnFinish, &QPushButton::clicked, this, &TfrmCompile::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCompile::CancelClick);
    connect(help, &QPushButton::clicked, this, &TfrmCompile::ShowHelp);
    // No button takes the default on focus; ShowPage sets Next or Finish as default so Enter goes
    // there.
    for (QPushButton *b : {btnBack, btnNext, btnFinish, btnCancel, help})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    for (QPushButton *b : {btnBack, btnNext, btnFinish, btnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(PageControl1, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    buttons->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(buttons);
    resize(620, 440);

    // LoadProperties may leave chkDontProtect unchanged, and then no toggled signal fires, so the
    // fields are updated explicitly.
    LoadProperties();
    UpdatePasswordFields();
    ShowPage(Welcome);
}

TfrmCompile::~TfrmCompile() {
    // A compilation still under way stops before the window it reports to goes.
    if (m_worker) {
        // The worker's code uses m_control and this, so the destructor must wait for it to return.
        m_control.Cancel();
        m_worker->wait();
    }
}

// Gives a page a header band with a bold title and wrapped subtitle above an unnamed body; the
// body's layout is stored in m_bodies under the page, which is how the constructor adds controls
// to it.
QWidget *TfrmCompile::MakePage(const char *name, const QString &title, const QString &subtitle) {
    auto *page = Named<QWidget>(name, this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = HeaderPanel(page);
    auto *titleLabel = Named<QLabel>("lblTitle", title, header);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(14, 10, 14, 10);
    headerLayout->addWidget(titleLabel);
    headerLayout->addWidget(Text("lblSubtitle", subtitle, header));
    layout->addWidget(header);
    // The page's controls sit below the band with the usual margins; the body has no
    // name, so the language files address them as children of the page.
    auto *body = new QWidget(page);
    m_bodies.insert(page, new QVBoxLayout(body));
    m_bodies[page]->setContentsMargins(18, 12, 18, 0);
    layout->addWidget(body, 1);
    return page;
}

// Runs the wizard modally for one document and returns when it closes. The source list is cleared
// each time, while options loaded from settings stay as last set.
void TfrmCompile::Open(const QString &documentFileName, const std::string &scriptText) {
    m_documentFileName = documentFileName;
    m_scriptText = scriptText;
    m_sources->Clear();
    // The script's own name as an executable beside it, or what was made of this script last time.
    const QFileInfo script(documentFileName);
    // The last output is reused only when it was made from the same script, compared by absolute
    // path. Otherwise the name is the script's with its last suffix replaced: "/work/job.v2.bat"
    // gives "/work/job.v2.exe". An unsaved document leaves the field empty.
    if (!documentFileName.isEmpty() && !m_lastOutput.isEmpty() &&
        QFileInfo(m_lastOutputScript).absoluteFilePath() == script.absoluteFilePath())
        edtOutputFileName->setText(m_lastOutput);
    else if (!documentFileName.isEmpty())
        edtOutputFileName->setText(QDir::toNativeSeparators(
            script.absoluteDir().filePath(script.completeBaseName() + QStringLiteral(".exe"))));
    else
        edtOutputFileName->clear();
    // The progress line appears only once compilation starts.
    lblCompiling->hide();
    pbCompile->hide();
    pbCompile->setValue(0);
    m_control.Reset();
    // A close requested during an earlier run does not carry into this one.
    m_closeWhenStopped = false;
    ShowPage(Welcome);
    exec();
}

int TfrmCompile::CurrentPage() const { return PageControl1->currentIndex(); }

// The Finished page shows only Finish; on the others Back is off on Welcome, and both Back and
// Next are off while compiling.
void TfrmCompile::ShowPage(int page) {
    PageControl1->setCurrentIndex(page);
    const bool last = page == Finished;
    btnBack->setVisible(!last);
    btnNext->setVisible(!last);
    btnFinish->setVisible(last);
    btnCancel->setVisible(!last);
    btnBack->setEnabled(page > Welcome && !Compiling());
    btnNext->setEnabled(!Compiling());
    (last ? btnFinish : btnNext)->setDefault(true);
}

void TfrmCompile::NextClick() {
    const int page = CurrentPage();
    // Next on Compile starts the build instead of moving; the Finished page is reached only from
    // CompilationFinished after a successful build.
    if (Compiling() || page == Finished || !LeavePage(page, true)) return;
    if (page == Compile) {
        StartCompilation();
        return;
    }
    ShowPage(page + 1);
}

void TfrmCompile::BackClick() {
    const int page = CurrentPage();
    // Back runs LeavePage too, so leaving General or Password backwards still checks them; only
    // the Files check is skipped going back.
    if (Compiling() || page == Welcome || page == Finished || !LeavePage(page, false)) return;
    ShowPage(page - 1);
}

bool TfrmCompile::LeavePage(int page, bool forward) {
    switch (page) {
    case General:
        return CheckOutputFile();
    case Files:
        return !forward || CheckFiles();
    case Password:
        return CheckPassword();
    default:
        return true;
    }
}

// Checks in order: the output must differ from the script and the stub, an existing file needs
// confirmation to overwrite, the name must not be empty, and an existing file must open for
// reading and writing. Opening with ReadWrite does not truncate, and the QFile closes when it goes
// out of scope.
bool TfrmCompile::CheckOutputFile() {
    const QString name = edtOutputFileName->text().trimmed();
    // The script itself or the stub would be lost to the package.
    if (const auto distinct =
            CheckOutputIsNoInput(name, {m_documentFileName, QDir(m_appDir).filePath(QStringLiteral("BatStub.sfx"))});
        !distinct) {
        Prompts().Error(QString::fromStdString(distinct.error()));
        return false;
    }
    const bool exists = !name.isEmpty() && QFileInfo::exists(name);
    if (exists && Prompts().Message(TQVXPromptKind::Warning, Msg(TQVXMsg::Msg_AreYiuSureWantToRewrite),
                                    TQVXPromptButtons::YesNo) != TQVXPromptAnswer::Yes)
        return false;
    if (name.isEmpty()) {
        Prompts().Error(Msg(TQVXMsg::Msg_PleaseFillOutputFileName));
        return false;
    }
    QFile file(name);
    if (exists && !file.open(QIODevice::ReadWrite)) {
        Prompts().Error(Msg(TQVXMsg::Msg_OutputFileCannotBeRewritten));
        return false;
    }
    return true;
}

// Plans the package from the list under the script's name, "out.bat" for an unsaved document, with
// the ANSI code page. A plan error stops here, and the output may not be any planned source;
// skipped sources are only warned about. With 25 skipped, 20 lines are shown and then "...".
bool TfrmCompile::CheckFiles() {
    // Two sources under one name, a vanished file, a name Windows refuses: said here, not while compiling.
    const QString scriptName =
        m_documentFileName.isEmpty() ? QStringLiteral("out.bat") : QFileInfo(m_documentFileName).fileName();
    const auto plan = PlanPackage(scriptName, m_sources->Entries().Items(), m_options.Values().optAnsiCodePage);
    if (!plan) {
        Prompts().Error(QString::fromStdString(plan.error()));
        return false;
    }
    QStringList sources;
    for (const TQVXPackageItem &item : plan->Files)
        sources << item.Source;
    if (const auto distinct = CheckOutputIsNoInput(edtOutputFileName->text().trimmed(), sources); !distinct) {
        Prompts().Error(QString::fromStdString(distinct.error()));
        return false;
    }
    if (!plan->Skipped.empty()) {
        // A long list is cut, so the message still fits on the screen.
        constexpr std::size_t Shown = 20;
        QStringList lines{Msg(TQVXMsg::Msg_SkippedSources)};
        for (std::size_t i = 0; i < plan->Skipped.size() && i < Shown; ++i)
            lines << plan->Skipped[i].Path + QStringLiteral(": ") + plan->Skipped[i].Why;
        if (plan->Skipped.size() > Shown) lines << QStringLiteral("...");
        Prompts().Warning(lines.join(QLatin1Char('\n')));
    }
    return true;
}

// Unprotected packages pass. Otherwise the password must be non-empty, typed the same twice, and
// accepted by PackagePassword in the ANSI code page, whose error text is shown as it is.
bool TfrmCompile::CheckPassword() {
    if (chkDontProtect->isChecked()) return true;
    if (edtPassword->text().isEmpty()) {
        Prompts().Error(Msg(TQVXMsg::Msg_EnterPasswordFirst));
        return false;
    }
    if (edtPassword->text() != edtRetype->text()) {
        Prompts().Error(Msg(TQVXMsg::Msg_PasswordsDontMatch));
        return false;
    }
    if (const auto bytes = PackagePassword(edtPassword->text(), m_options.Values().optAnsiCodePage); !bytes) {
        Prompts().Error(QString::fromStdString(bytes.error()));
        return false;
    }
    return true;
}

void TfrmCompile::StartCompilation() {
    // The settings are copied into the worker, so editing the controls while it runs changes
    // nothing in the build. The script name falls back to "out.bat" as in CheckFiles, and the
    // output path is made absolute.
    TQVXCompileSettings settings;
    settings.ScriptName =
        m_documentFileName.isEmpty() ? QStringLiteral("out.bat") : QFileInfo(m_documentFileName).fileName();
    settings.ScriptPath = m_documentFileName;
    settings.ScriptText = m_scriptText;
    settings.Entries = m_sources->Entries().Items();
    settings.Protect = chkProtect->isChecked();
    settings.Console = rbConsole->isChecked();
    settings.Password = chkDontProtect->isChecked() ? QString() : edtPassword->text();
    settings.StubPath = QDir(m_appDir).filePath(QStringLiteral("BatStub.sfx"));
    settings.OutputPath = QFileInfo(edtOutputFileName->text().trimmed()).absoluteFilePath();
    settings.AnsiCodePage = m_options.Values().optAnsiCodePage;

    lblCompiling->show();
    pbCompile->show();
    pbCompile->setValue(0);
    m_control.Reset();
    m_writtenWhileAsking = false;
    // The result is shared between the worker, which writes it, and the finished handler, which
    // reads it after the thread ends; it starts as false.
    auto result = std::make_shared<TQVXResult<bool>>(false);
    // The QPointer turns a progress update that arrives after the bar is destroyed into nothing.
    QPointer<QProgressBar> bar = pbCompile;
    // The worker only writes files; the bar is moved on the user-interface thread.
    m_worker = QThread::create([settings, result, bar, this] {
        *result = WritePackage(
            settings,
            [bar](int percent) {
                // Queued onto the bar's thread, the user-interface one, since widgets must not be
                // touched from the worker.
                QMetaObject::invokeMethod(
                    bar,
                    [bar, percent] {
                        if (bar) bar->setValue(percent);
                    },
                    Qt::QueuedConnection);
            },
            &m_control);
    });
    // finished is emitted on the worker thread and handled here on this dialog's thread: the
    // thread object is deleted later, the pointer cleared, and then the result is acted on.
    connect(m_worker, &QThread::finished, this, [this, result] {
        m_worker->deleteLater();
        m_worker = nullptr;
        CompilationFinished(*result);
    });
    // Shown again so the buttons reflect that a build is running.
    ShowPage(Compile);
    m_worker->start();
}

void TfrmCompile::CompilationFinished(const TQVXResult<bool> &result) {
    // A successful build that ends while CancelClick's question is open is noted, so a Yes can
    // remove the file.
    if (m_asking && result.ok() && *result) m_writtenWhileAsking = true;
    // A Yes to cancel during the build closes the dialog now. QDialog::done is called directly, so
    // this class's done, and with it StoreProperties, is skipped on this path.
    if (m_closeWhenStopped) {
        emit CompilationEnded();
        QDialog::done(QDialog::Rejected);
        return;
    }
    // On success the output and its script are remembered for Open's proposal next time. Otherwise
    // the progress is hidden and the wizard stays on Compile; only a result carrying an error
    // shows a message, a false one without error says nothing.
    if (result.ok() && *result) {
        m_lastOutput = edtOutputFileName->text().trimmed();
        m_lastOutputScript = m_documentFileName;
        pbCompile->setValue(100);
        ShowPage(Finished);
    } else {
        lblCompiling->hide();
        pbCompile->hide();
        pbCompile->setValue(0);
        ShowPage(Compile);
        if (!result.ok()) Prompts().Error(QString::fromStdString(result.error()));
    }
    emit CompilationEnded();
}

void TfrmCompile::CancelClick() {
    // The build holds at its next block while the user decides, so a Yes finds nothing finished behind the question.
    if (Compiling()) m_control.Pause();
    // m_asking and m_writtenWhileAsking span the question, during which the worker may still
    // finish a block already under way.
    m_asking = true;
    m_writtenWhileAsking = false;
    const bool stop = Prompts().Confirm(Msg(TQVXMsg::Msg_AreYouSureWantToExitWizard));
    m_asking = false;
    // No calls Resume whether or not a build was paused.
    if (!stop) {
        m_control.Resume();
        return;
    }
    if (Compiling()) {
        // The worker stops where it waits and removes what it wrote; the wizard closes then.
        m_closeWhenStopped = true;
        m_control.Cancel();
        return;
    }
    // The build had put the package in place before the question could hold it.
    if (m_writtenWhileAsking) QFile::remove(QFileInfo(edtOutputFileName->text().trimmed()).absoluteFilePath());
    QDialog::done(QDialog::Rejected);
}

void TfrmCompile::reject() {
    // Once the file is made there is nothing left to cancel: Esc ends the wizard as Finish does.
    if (CurrentPage() == Finished) {
        accept();
        return;
    }
    // Elsewhere Esc behaves as Cancel.
    CancelClick();
}

// All close requests are ignored, so the window ends only through done.
void TfrmCompile::closeEvent(QCloseEvent *event) { event->ignore(); }

void TfrmCompile::done(int result) {
    // Nothing closes the dialog while the worker runs; the settings are stored each time it closes
    // here.
    if (Compiling()) return;
    StoreProperties();
    TQVXDialog::done(result);
}

void TfrmCompile::UpdatePasswordFields() {
    const bool enabled = !chkDontProtect->isChecked();
    edtPassword->setEnabled(enabled);
    edtRetype->setEnabled(enabled);
}

// An empty field starts the dialog in the folder of the last chosen file; a cancel or empty choice
// changes nothing. The chosen folder is kept as m_outputInitialDir, which StoreProperties saves.
void TfrmCompile::BrowseOutputFile() {
    TQVXFileDialogRequest request;
    request.Title = Msg(TQVXMsg::Msg_DialogSaveAs);
    request.Filter = Msg(TQVXMsg::Msg_FilterExecutables);
    request.DefaultSuffix = QStringLiteral("exe");
    request.InitialPath = edtOutputFileName->text().isEmpty() ? m_outputInitialDir : edtOutputFileName->text();
    const auto chosen = Prompts().SaveFileName(request);
    if (!chosen || chosen->isEmpty()) return;
    edtOutputFileName->setText(QDir::toNativeSeparators(*chosen));
    m_outputInitialDir = QFileInfo(*chosen).absolutePath();
}

// Starts the created package through the configured interpreter, with its own folder as working
// directory and no arguments. If the interpreter cannot be located nothing starts. Off Windows
// only a Wine interpreter can run it, and the launch is wrapped in the configured terminal; a
// failed start is reported with its reason.
void TfrmCompile::RunCreatedFile() {
    const QFileInfo output(edtOutputFileName->text().trimmed());
    // The package is a Windows program: the command interpreter that runs scripts starts it in a window of its own.
    const TQVXInterpreter interpreter(m_options.Values().optInterpreter);
    if (interpreter.Locate().isEmpty()) {
        Prompts().Error(Msg(TQVXMsg::Msg_InterpreterMissing).arg(interpreter.Program()));
        return;
    }
    const TQVXLaunch launch = interpreter.ScriptLaunch(output.absoluteFilePath(), QString(), output.absolutePath());
#ifdef Q_OS_WIN
    const TQVXLaunch windowed = launch;
#else
    if (!interpreter.IsWine()) {
        Prompts().Error(Msg(TQVXMsg::Msg_PackageNeedsWine).arg(interpreter.Program()));
        return;
    }
    const TQVXLaunch windowed = InTerminal(m_options.Values().optTerminal, launch);
#endif
    if (const auto started = TQVXProcessLauncher::StartDetached(windowed); !started)
        Prompts().Error(Msg(TQVXMsg::Msg_WindowNotStarted).arg(QString::fromStdString(started.error())));
}

void TfrmCompile::OpenCreatedFolder() {
    const QString folder = QFileInfo(edtOutputFileName->text().trimmed()).absolutePath();
    // A failure of OpenUrl is reported with the folder in native separators.
    if (!Prompts().OpenUrl(QUrl::fromLocalFile(folder)))
        Prompts().Error(Msg(TQVXMsg::Msg_CannotShowFolder) + QLatin1Char('\n') + QDir::toNativeSeparators(folder));
}

// Missing keys keep the defaults given in each call. The type buttons are applied invisible first
// and console second, so if both are stored true console wins; if neither is, the constructor's
// console stays.
void TfrmCompile::LoadProperties() {
    TQVXXmlSettings stored(m_settingsFile);
    stored.Load();
    chkProtect->setChecked(stored.BoolValue(Key("chkProtect.Checked"), false));
    m_outputInitialDir = stored.Value(Key("edtOutputFileName.InitialDir"));
    m_lastOutput = stored.Value(Key("edtOutputFileName.Text"));
    m_lastOutputScript = stored.Value(Key("edtOutputFileName.Script"));
    if (stored.BoolValue(Key("rbInvisible.Checked"), false)) rbInvisible->setChecked(true);
    if (stored.BoolValue(Key("rbConsole.Checked"), false)) rbConsole->setChecked(true);
    chkDontProtect->setChecked(stored.BoolValue(Key("chkDontProtect.Checked"), true));
}

void TfrmCompile::StoreProperties() const {
    // The file is loaded first and these keys are set over its contents before saving. No password
    // is ever stored, and the saved output is the last successful one, not the field's text.
    TQVXXmlSettings stored(m_settingsFile);
    stored.Load();
    stored.SetBoolValue(Key("chkProtect.Checked"), chkProtect->isChecked());
    stored.SetValue(Key("edtOutputFileName.InitialDir"), m_outputInitialDir);
    stored.SetValue(Key("edtOutputFileName.Text"), m_lastOutput);
    stored.SetValue(Key("edtOutputFileName.Script"), m_lastOutputScript);
    stored.SetBoolValue(Key("rbConsole.Checked"), rbConsole->isChecked());
    stored.SetBoolValue(Key("rbInvisible.Checked"), rbInvisible->isChecked());
    stored.SetBoolValue(Key("chkDontProtect.Checked"), chkDontProtect->isChecked());
    stored.SetBoolValue(Key("edtPassword.Enabled"), edtPassword->isEnabled());
    stored.SetBoolValue(Key("edtRetype.Enabled"), edtRetype->isEnabled());
    stored.Save();
}
