/*
 * Drives the settings windows through their named controls and checks what ends up in stored
 * settings, as a user would change them. Common Options reads stored values through TQVXOptions
 * and writes them back on OK and when destroyed. Its controls are checked against
 * CommonOptionTable in both directions, so a control without a row, or a row without a control,
 * fails. Language Options lists the language files and command sets of a temporary application
 * folder and stores the local settings. Every prompt goes to TQVXScriptedPrompts, which records
 * messages, help topics, file requests and URLs, and replays queued answers and file choices, so
 * no real box opens.
 */
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commatext.h"
#include "settings/commonoptions.h"
#include "settings/editorsettings.h"
#include "settings/localsettings.h"
#include "settings/messages.h"
#include "settings/version.h"
#include "settings/xmlsettings.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/frmabout.h"
#include "ui/dialogs/frmcommonoptions.h"
#include "ui/dialogs/frmeditoroptions.h"
#include "ui/dialogs/frmlang.h"
#include "ui/dialogs/frmsplash.h"

#include "common/guiapp.h"
#include "common/settingsfixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <map>
#include <set>

namespace {

// Common Options values are stored under this group; Store and Stored are given Group plus the
// option key.
const QString Group = QStringLiteral("Common Options/Common Options/");

// The texts of the recorded messages, in the order they were shown, so a test can compare the
// whole sequence at once.
std::vector<QString> MessageTextsOf(const TQVXScriptedPrompts &prompts) {
    std::vector<QString> texts;
    for (const auto &m : prompts.Messages)
        texts.push_back(m.Text);
    return texts;
}

class WindowsTest : public SettingsTest {
  protected:
    void SetUp() override {
        GuiApp();
        SettingsTest::SetUp();
    }
    // Looks a child up by object name and records a failure naming it when it is missing; the
    // pointer is returned either way.
    template <typename W> static W *Child(QWidget *window, const char *name) {
        W *w = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // click() emits the button's signals before it returns, so a test can check the effect on the
    // next line.
    static void Click(QWidget *window, const char *button) { Child<QAbstractButton>(window, button)->click(); }

    TQVXScriptedPrompts m_prompts;
};

// ---- Common Options ----

class CommonOptionsTest : public WindowsTest {
  protected:
    // Stores values as a previous run would have, then creates the dialog as the start does.
    std::unique_ptr<TfrmCommonOptions> Open(const std::vector<std::pair<QString, QString>> &stored = {}) {
        // Values are stored first and read with ReadAll before the dialog is built on m_options,
        // so the dialog starts from them. It is shown so that tests can see OK and Cancel hide it.
        for (const auto &[key, value] : stored)
            Store(Group + key, value);
        m_options.ReadAll();
        auto dialog = std::make_unique<TfrmCommonOptions>(m_options, m_prompts);
        dialog->show();
        return dialog;
    }
    TQVXOptions m_options;
};

// One stored value of a choice option and the radio button that must be the only checked one in
// its group.
struct RadioCase {
    const char *key;
    const char *value;
    const char *checked; // empty: no button checked
};

// Each option maps to its three radio buttons, in the order of the stored values 0, 1 and 2. The
// value 9 for optCheckForMatchingPatterns lies outside that range and must show rbTolerant.
TEST_F(CommonOptionsTest, RadioButtonsFollowTheStoredValue) {
    const std::map<std::string, QStringList> groups = {
        {"optUsedSearchEngine", {"rbGoogle", "rbYahoo", "rbMSN"}},
        {"optCheckForMatchingPatterns", {"rbStrickt", "rbTolerant", "rbSkip"}},
        {"optAutoStartMode", {"rbActiveTab", "rbSimple", "rbPro"}}};
    const std::vector<RadioCase> cases = {
        {"optUsedSearchEngine", "0", "rbGoogle"},       {"optUsedSearchEngine", "1", "rbYahoo"},
        {"optUsedSearchEngine", "2", "rbMSN"},          {"optCheckForMatchingPatterns", "0", "rbStrickt"},
        {"optCheckForMatchingPatterns", "2", "rbSkip"}, {"optCheckForMatchingPatterns", "9", "rbTolerant"},
        {"optAutoStartMode", "1", "rbSimple"},          {"optAutoStartMode", "2", "rbPro"},
        {"optAutoStartMode", "0", "rbActiveTab"},
    };
    // Each case opens a new dialog, and every button of the group is checked, so a second checked
    // button fails as well.
    for (const RadioCase &c : cases) {
        auto dialog = Open({{c.key, c.value}});
        for (const QString &name : groups.at(c.key)) {
            auto *rb = Child<QRadioButton>(dialog.get(), name.toLatin1().constData());
            EXPECT_EQ(rb->isChecked(), name == QLatin1String(c.checked))
                << c.key << "=" << c.value << " " << name.toStdString();
        }
    }
}

// Mode 0 is the first button of its group, and OK must write back 0, not some other mode.
TEST_F(CommonOptionsTest, AutoStartModeZeroChecksTheActiveTabButtonAndOkKeepsIt) {
    auto dialog = Open({{"optAutoStartMode", "0"}});
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "rbActiveTab")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "rbSimple")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "rbPro")->isChecked());
    Click(dialog.get(), "btnOK");
    EXPECT_EQ(Stored(Group + "optAutoStartMode"), "0");
    EXPECT_FALSE(dialog->isVisible());
}

// Each dependent control starts disabled under the default options. A mouse click on the check box
// must enable it and the Space key must disable it again, so both ways of toggling update the
// enabled state.
TEST_F(CommonOptionsTest, EditsAreEnabledOnlyWhileTheirCheckBoxIsChecked) {
    auto dialog = Open();
    const std::vector<std::pair<const char *, const char *>> rules = {{"chkSaveOutputToFile", "edtExecutionOutputFile"},
                                                                      {"chkSaveOutputToFile", "btnExecutionOutputFile"},
                                                                      {"chkAutoSave", "edtAutoSaveTime"},
                                                                      {"chkBackup", "edtBackupSuffix"}};
    for (const auto &[check, edit] : rules) {
        auto *box = Child<QCheckBox>(dialog.get(), check);
        auto *dependent = Child<QWidget>(dialog.get(), edit);
        EXPECT_FALSE(dependent->isEnabled()) << edit;
        box->click();
        EXPECT_TRUE(dependent->isEnabled()) << edit;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_FALSE(dependent->isEnabled()) << edit;
    }
}

TEST_F(CommonOptionsTest, OkCopiesEveryControlKeepsNumbersInRangeAndWritesAllOptions) {
    auto dialog = Open({{"optAutoSave", "2"}});
    EXPECT_TRUE(Child<QCheckBox>(dialog.get(), "chkAutoSave")->isChecked());
    Child<QCheckBox>(dialog.get(), "chkShowNews")->setChecked(false);
    Child<QCheckBox>(dialog.get(), "chkBackup")->setChecked(true);
    Child<QLineEdit>(dialog.get(), "edtBackupSuffix")->setText("bak");
    Child<QSpinBox>(dialog.get(), "edtAutoSaveTime")->setValue(5);
    Child<QSpinBox>(dialog.get(), "edtUndoListCapacity")->setValue(20000);
    Child<QSpinBox>(dialog.get(), "edtUndoStoringDelay")->setValue(250);
    Child<QRadioButton>(dialog.get(), "rbSkip")->setChecked(true);
    Child<QRadioButton>(dialog.get(), "rbPro")->setChecked(true);
    Child<QPlainTextEdit>(dialog.get(), "mCopyright")->setPlainText("(c) %YEAR%\nAll rights reserved");
    Click(dialog.get(), "btnOK");

    const std::vector<std::pair<const char *, QString>> expected = {
        {"optShowNewsOnStart", "0"},
        {"optBackup", "1"},
        {"optBackupSuffix", "bak"},
        {"optAutoSave", "1"},
        {"optAutoSaveTime", "60"},
        {"optUndoListCapacity", "10000"},
        {"optCheckForMatchingPatterns", "2"},
        {"optAutoStartMode", "2"},
        {"optCopyright", "(c) %YEAR%\r\nAll rights reserved"},
        {"optUsedSearchEngine", "0"},
        {"optShowShadowsInMenu", "0"},
        {"frmMain.tmrUndo1.Interval", "250"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(Stored(Group + key), value) << key;
    // The clamped value also reaches the in-memory options, not only the stored text.
    EXPECT_EQ(m_options.Values().optAutoSaveTime, 60);
}

// Only the OEM page is stored, so the ANSI box shows its default. OK writes both pages, the
// untouched one unchanged.
TEST_F(CommonOptionsTest, CodePagesShowTheStoredPagesAndOkWritesTheChoice) {
    auto dialog = Open({{"optOemCodePage", "866"}});
    auto *ansi = Child<QSpinBox>(dialog.get(), "edtAnsiCodePage");
    auto *oem = Child<QSpinBox>(dialog.get(), "edtOemCodePage");
    EXPECT_EQ(ansi->value(), 1252) << "the default";
    EXPECT_EQ(oem->value(), 866);
    ansi->setValue(1251);
    Click(dialog.get(), "btnOK");
    EXPECT_EQ(Stored(Group + "optAnsiCodePage"), "1251");
    EXPECT_EQ(Stored(Group + "optOemCodePage"), "866");
    EXPECT_EQ(m_options.Values().optAnsiCodePage, 1251);
}

// Cancel must leave both the in-memory options and the stored text as they were, and hide the
// dialog.
TEST_F(CommonOptionsTest, CancelChangesNothing) {
    auto dialog = Open({{"optBackup", "0"}});
    const TQVXCommonOptions before = m_options.Values();
    Child<QCheckBox>(dialog.get(), "chkBackup")->setChecked(true);
    Child<QRadioButton>(dialog.get(), "rbYahoo")->setChecked(true);
    Click(dialog.get(), "btnCancel");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(m_options.Values(), before);
    EXPECT_EQ(Stored(Group + "optBackup"), "0");
    // Showing again shows the options, not the cancelled edits.
    dialog->show();
    EXPECT_FALSE(Child<QCheckBox>(dialog.get(), "chkBackup")->isChecked());
}

// Changes made through SetValues while the dialog is open are written when the dialog is
// destroyed. Every row of the option table is written, not only the changed ones.
TEST_F(CommonOptionsTest, DestroyingTheDialogWritesAllOptionsIncludingChangesMadeElsewhere) {
    auto dialog = Open();
    TQVXCommonOptions values = m_options.Values();
    values.optLastOpenedFile = "a.bat,\"b c.bat\"";
    values.frmMain_tmrUndo1_Interval = 400;
    m_options.SetValues(values);
    dialog.reset();
    // Stored returns a value that tests true only when the key exists, so each option must have
    // been written.
    for (const TQVXOptionDef &def : CommonOptionTable())
        EXPECT_TRUE(Stored(Group + QLatin1String(def.Key))) << def.Key;
    // The comma-separated list with a quoted name is written as it is, without being split or
    // requoted.
    EXPECT_EQ(Stored(Group + "optLastOpenedFile"), "a.bat,\"b c.bat\"");
    EXPECT_EQ(Stored(Group + "frmMain.tmrUndo1.Interval"), "400");
}

// ---- The option table and the dialog's controls ----

// An option's value as its stored text, read from the control that shows it.
QString ShownText(QWidget *control, const TQVXOptionDef &def) {
    // Checks are tried in order, and each needs both a matching widget type and a matching option
    // kind. A check box gives 1 or 0. A spin box is read only for plain numbers. A choice is read
    // from the button group inside its control, where id −1 means no button is checked. Multi-line
    // text is given CRLF line ends to match the stored form. The fallback text can never equal a
    // stored value, so a control that does not fit its row fails the comparison.
    if (auto *check = qobject_cast<QCheckBox *>(control); check && def.Kind == TQVXOptionKind::Flag)
        return check->isChecked() ? "1" : "0";
    if (auto *spin = qobject_cast<QSpinBox *>(control); spin && def.Kind == TQVXOptionKind::Number && !def.IsChoice)
        return QString::number(spin->value());
    if (auto *group = control->findChild<QButtonGroup *>(); group && def.IsChoice)
        return group->checkedId() < 0 ? "<none checked>" : QString::number(group->checkedId());
    if (auto *edit = qobject_cast<QLineEdit *>(control); edit && def.Kind == TQVXOptionKind::Text) return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control); memo && def.Kind == TQVXOptionKind::Text)
        return memo->toPlainText().replace("\n", "\r\n");
    return "<not a control for this kind of option>";
}

// A value of the option other than current that its control, if any, can show.
QString OtherText(QWidget *control, const TQVXOptionDef &def, const QString &current) {
    // A flag flips. A choice gives the id of the first button whose id differs from current. Any
    // other number moves to Max, or to Min when it is already at Max; for example, with range 1 to
    // 10, current 10 gives 1 and current 4 gives 10. Text gains a second line for a plain text
    // edit and a suffix otherwise. control may be null for rows without one.
    switch (def.Kind) {
    case TQVXOptionKind::Flag:
        return current == "1" ? "0" : "1";
    case TQVXOptionKind::Number:
        if (const auto *group = control ? control->findChild<QButtonGroup *>() : nullptr; group && def.IsChoice) {
            for (QAbstractButton *b : group->buttons())
                if (QString::number(group->id(b)) != current) return QString::number(group->id(b));
            return "<a choice of one button>";
        }
        return QString::number(current == QString::number(def.Max) ? def.Min : def.Max);
    case TQVXOptionKind::Text:
        // A plain text edit keeps several lines.
        return qobject_cast<QPlainTextEdit *>(control) ? current + "\r\nnext line" : current + " next";
    }
    // Reached only for a kind the switch does not name.
    return {};
}

// Sets the control as a user would leave it.
void ShowText(QWidget *control, const TQVXOptionDef &def, const QString &text) {
    // Every branch whose type matches is applied. A choice needs a button with that id in the
    // group, since the button found is used without a check. Multi-line text is set with LF line
    // ends, the reverse of ShownText.
    if (auto *check = qobject_cast<QCheckBox *>(control)) check->setChecked(text == "1");
    if (auto *spin = qobject_cast<QSpinBox *>(control)) spin->setValue(text.toInt());
    if (auto *group = control->findChild<QButtonGroup *>(); group && def.IsChoice)
        group->button(text.toInt())->setChecked(true);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) edit->setText(text);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) memo->setPlainText(QString(text).replace("\r\n", "\n"));
}

// First, the set of named controls that edit a value must equal the set of controls the table
// names. Names that are empty or start with qt_ are skipped, and group boxes count only when they
// hold radio buttons. Then every row is stored away from its default and read as at start. Each
// control must show that value and is set to yet another one, and OK must store the last value of
// every row.
TEST_F(CommonOptionsTest, EveryControlOfTheOptionTableShowsItsOptionAndOkStoresWhatItShows) {
    auto dialog = Open();
    // The dialog is hidden here so that the show() after the values are stored and read fills the
    // controls again.
    dialog->hide();

    // Every control that edits a value belongs to a row, and every row's control exists.
    std::set<QString> editing, named;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        // These widget types are the ones that edit a value; labels and buttons have no row in the
        // table.
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QSpinBox *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QPlainTextEdit *>(w) || (qobject_cast<QGroupBox *>(w) && w->findChild<QRadioButton *>()))
            editing.insert(w->objectName());
    }
    for (const TQVXOptionDef &def : CommonOptionTable())
        if (def.Control) named.insert(QLatin1String(def.Control));
    EXPECT_EQ(editing, named);

    // Values other than the defaults, stored as by an earlier run and read as at start.
    std::map<std::string, QString> first, last;
    for (const TQVXOptionDef &def : CommonOptionTable()) {
        QWidget *control = def.Control ? dialog->findChild<QWidget *>(QLatin1String(def.Control)) : nullptr;
        const QString defaultText =
            def.Kind == TQVXOptionKind::Text ? QString::fromUtf8(def.DefaultText) : QString::number(def.DefaultNumber);
        // first holds the stored text for every row, including rows without a control, for which
        // OtherText gets a null control.
        first[def.Key] = OtherText(control, def, defaultText);
        Store(Group + def.Key, first[def.Key]);
    }
    m_options.ReadAll();
    dialog->show();

    for (const TQVXOptionDef &def : CommonOptionTable()) {
        // Rows without a control are not touched, so OK must write back their first value
        // unchanged.
        last[def.Key] = first[def.Key];
        if (!def.Control) continue;
        QWidget *control = dialog->findChild<QWidget *>(QLatin1String(def.Control));
        ASSERT_NE(control, nullptr) << def.Control;
        EXPECT_EQ(ShownText(control, def), first[def.Key]) << def.Key;
        last[def.Key] = OtherText(control, def, first[def.Key]);
        ShowText(control, def, last[def.Key]);
    }
    Click(dialog.get(), "btnOK");
    for (const TQVXOptionDef &def : CommonOptionTable())
        EXPECT_EQ(Stored(Group + def.Key), last[def.Key]) << def.Key;
}

// Every row that names an enabler must point to an existing Flag option. Its check box must switch
// the row's control on and off; the order true, false, true covers both changes.
TEST_F(CommonOptionsTest, EachEnablerIsAFlagWhoseCheckBoxEnablesItsControl) {
    auto dialog = Open();
    for (const TQVXOptionDef &def : CommonOptionTable()) {
        if (!def.Enabler) continue;
        const TQVXOptionDef *enabler = FindOptionDef(def.Enabler);
        ASSERT_NE(enabler, nullptr) << def.Enabler;
        ASSERT_EQ(enabler->Kind, TQVXOptionKind::Flag) << def.Enabler;
        auto *box = Child<QCheckBox>(dialog.get(), enabler->Control);
        auto *control = Child<QWidget>(dialog.get(), def.Control);
        for (const bool checked : {true, false, true}) {
            box->setChecked(checked);
            EXPECT_EQ(control->isEnabled(), checked) << def.Key;
        }
    }
}

// Builds editor settings with every row of the editor option table away from its default. Flags
// are flipped, numbers moved to Max or Min, font rows set to the system's fixed font family and
// other texts to a colour string. These are shown in the dialog, read back, accepted, and checked
// in the XML file it writes.
TEST_F(WindowsTest, TheEditorOptionsDialogShowsAndTakesEveryRowOfItsTableAndTheFileKeepsThem) {
    // Every value away from its default, as far as its control can show it.
    TQVXEditorSettings changed;
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const TQVXEditorOptionDef &def : EditorOptionTable()) {
        switch (def.Kind) {
        case TQVXOptionKind::Flag:
            changed.*def.FlagMember = !(changed.*def.FlagMember);
            break;
        case TQVXOptionKind::Number:
            // Moves to Min only when the default already is Max, so every number differs from its
            // default.
            changed.*def.NumberMember = def.DefaultNumber == def.Max ? def.Min : def.Max;
            break;
        case TQVXOptionKind::Text:
            changed.*def.TextMember = QString::fromLatin1(def.Key).contains("Font") ? fixed : QStringLiteral("#123456");
            break;
        }
    }
    // Ensures at least one row really changed; otherwise every later comparison with changed would
    // be meaningless.
    ASSERT_NE(changed, TQVXEditorSettings());
    const QString path = TempPath("editor.xml");
    TfrmEditorOptionsDialog dialog(m_prompts, path);
    for (const TQVXEditorOptionDef &def : EditorOptionTable())
        EXPECT_NE(dialog.findChild<QWidget *>(QLatin1String(def.Control)), nullptr) << def.Control;
    // Showing the dialog fills it from the file; then it shows the changed values.
    dialog.show();
    // The file does not exist yet, so showing the dialog fills it with default values.
    EXPECT_EQ(dialog.Current().TabWidth, TQVXEditorSettings().TabWidth);
    dialog.Show(changed);
    EXPECT_EQ(dialog.Current(), changed);
    EXPECT_EQ(dialog.findChild<QSpinBox *>("spnTabWidth")->maximum(), TQVXEditorSettings::MaxTabWidth);
    // The overwrite check box shows the inverse of InsertMode.
    EXPECT_NE(dialog.findChild<QCheckBox *>("chkOverwrite")->isChecked(), changed.InsertMode);

    // accept() keeps the shown values as the stored ones and writes them to the file at path.
    dialog.accept();
    EXPECT_EQ(dialog.Stored(), changed);
    TQVXXmlSettings file(path);
    ASSERT_TRUE(file.Load());
    // The file uses keys of the form frmMain\edtCode.Name, and flags are written as TRUE or FALSE.
    EXPECT_EQ(file.Value("frmMain\\edtCode.WordWrap"), changed.WordWrap ? "TRUE" : "FALSE");
    EXPECT_EQ(file.Value("frmMain\\edtCode.TabWidth"), QString::number(changed.TabWidth));
}

// The Help button and F1 pressed on a control inside the dialog must each record the CommonOptions
// topic once, in that order.
TEST_F(CommonOptionsTest, HelpButtonAndF1OpenTheTopic) {
    auto dialog = Open();
    Click(dialog.get(), "btnHelp");
    QTest::keyClick(Child<QCheckBox>(dialog.get(), "chkShowNews"), Qt::Key_F1);
    EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>({"CommonOptions", "CommonOptions"}));
}

// One file choice is queued, so the first click receives it; the second click finds the queue
// empty and is treated as a cancelled dialog. The request's filter uses pipe-separated description
// and pattern pairs, which QtFileFilter turns into a Qt filter joined by ;;.
TEST_F(CommonOptionsTest, TheOutputFileIsChosenWithASaveDialog) {
    auto dialog = Open({{"optSaveExecutionOutputToFile", "1"}});
    m_prompts.Files.push_back(QStringList{"/tmp/run.log"});
    Click(dialog.get(), "btnExecutionOutputFile");
    ASSERT_EQ(m_prompts.FileDialogs.size(), 1u);
    const auto &asked = m_prompts.FileDialogs[0];
    EXPECT_EQ(asked.DialogType, TQVXScriptedPrompts::FileAsked::Type::Save);
    EXPECT_EQ(asked.Request.DefaultSuffix, "log");
    EXPECT_EQ(asked.Request.Filter, "LOG files (*.log)|*.log|Text files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(QtFileFilter(asked.Request.Filter), "LOG files (*.log);;Text files (*.txt);;All files (*.*)");
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "edtExecutionOutputFile")->text(), "/tmp/run.log");
    // Cancelling the file dialog keeps the name.
    Click(dialog.get(), "btnExecutionOutputFile");
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "edtExecutionOutputFile")->text(), "/tmp/run.log");
}

// Pointing the settings folder at an ordinary file makes the write on OK fail. That must produce
// exactly one warning, and the in-memory options must still take the new value.
TEST_F(CommonOptionsTest, AFailedWriteIsReportedAndTheValuesStillApply) {
    const QString blocker = TempPath("blocker");
    WriteFile(blocker, "file");
    UseSettingsFolder(blocker);
    auto dialog = Open();
    Child<QCheckBox>(dialog.get(), "chkBackup")->setChecked(true);
    Click(dialog.get(), "btnOK");
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Warning);
    EXPECT_TRUE(m_options.Values().optBackup);
}

// ---- Language Options ----

QByteArray Lng(const QByteArray &body) { return QByteArray(LanguageFileSignature) + "\r\n" + body; }

// Builds a temporary application folder: the test command set copied as the standard Commands.xml,
// an extra set with one command, English and German language files, a flag image that the German
// file names as its icon, and a language file without a Language name, which the tests expect not
// to be offered.
class LangTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        m_app = TempPath("app");
        QFile standard(QUIVEX_TEST_DATA "/commands.xml");
        ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
        WriteFile(Standard(), standard.readAll());
        WriteFile(
            Extra(),
            "<commands name=\"Extra\" creator=\"Someone\" description=\"More\"><command name=\"xcopy\"/></commands>");
        WriteFile(m_app + "/Language/Quivex.english.lng",
                  Lng("[Main]\r\nLanguage=English\r\nTranslator=Ann\r\nTranslatorMail=ann@example.org\r\n"
                      "[TfrmLang]\r\nCaption=Language Options\r\n"));
        WriteFile(m_app + "/Language/Quivex.german.lng",
                  Lng("[Main]\r\nLanguage=Deutsch\r\nIcon=de.png\r\n[TfrmLang]\r\nCaption=Spracheinstellungen\r\n"
                      "PageControl1.tsCommandSets.btnAdd.Caption=Hinzuf\xFCgen\r\n"));
        QImage flag(16, 11, QImage::Format_RGB32);
        flag.fill(Qt::yellow);
        flag.save(m_app + "/Language/de.png");
        WriteFile(m_app + "/Language/notoffered.lng", Lng("[Main]\r\nTranslator=Nobody\r\n"));
    }
    // The standard command set is the Commands.xml in the application's Language folder.
    QString Standard() const { return m_app + "/Language/Commands.xml"; }
    QString Extra() const { return m_app + "/extra.xml"; }

    // A new catalogue is loaded from sets, and the localizer loads language unless it is empty.
    // The window is given the same language path as the one in use and is registered with the
    // localizer, so OK's change of language also translates it.
    std::unique_ptr<TfrmLang> Open(const QStringList &sets, const QString &language = "Quivex.english.lng") {
        m_catalogue = std::make_unique<TQVXCommandCatalogue>(m_app);
        m_catalogue->Load(sets);
        if (!language.isEmpty()) m_localizer.Load(m_app + "/Language/" + language);
        auto window =
            std::make_unique<TfrmLang>(*m_catalogue, m_localizer, m_prompts, m_app, m_app + "/Language/" + language);
        m_localizer.RegisterWindow(window.get());
        window->show();
        return window;
    }
    // The texts of a list's rows from top to bottom.
    static QStringList Rows(QListWidget *list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto &m : m_prompts.Messages)
            texts.push_back(m.Text);
        return texts;
    }

    QString m_app;
    std::unique_ptr<TQVXCommandCatalogue> m_catalogue;
    TQVXLocalizer m_localizer;
};

// English has no Icon entry and German has one. German names no translator or address, so its
// labels show the fallback texts. The current row follows the loaded language file.
TEST_F(LangTest, OffersLanguagesWithANameAndSelectsTheCurrentOne) {
    auto window = Open({Standard()}, "Quivex.german.lng");
    auto *list = Child<QListWidget>(window.get(), "lvLanguage");
    EXPECT_EQ(Rows(list), QStringList({"English", "Deutsch"}));
    EXPECT_TRUE(list->item(0)->icon().isNull());
    EXPECT_FALSE(list->item(1)->icon().isNull());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Child<QLabel>(window.get(), "lblLanguage")->text(), "Deutsch");
    EXPECT_EQ(Child<QLabel>(window.get(), "lblTranslator")->text(), "Unknown Translator");
    EXPECT_EQ(Child<QLabel>(window.get(), "lblTranslatorMail")->text(), "Not Available");
}

TEST_F(LangTest, SelectingALanguageShowsItsTranslatorAndTheAddressOpensTheMailClient) {
    auto window = Open({Standard()});
    auto *list = Child<QListWidget>(window.get(), "lvLanguage");
    ASSERT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Child<QLabel>(window.get(), "lblTranslator")->text(), "Ann");
    auto *mail = Child<QLabel>(window.get(), "lblTranslatorMail");
    EXPECT_TRUE(mail->text().contains("ann@example.org"));
    // Emitting linkActivated stands for clicking a link in the label. Only the mailto link must
    // reach the prompts; the file link is dropped.
    emit mail->linkActivated("mailto:ann@example.org");
    emit mail->linkActivated("file:///etc/passwd");
    ASSERT_EQ(m_prompts.Urls.size(), 1u);
    EXPECT_EQ(m_prompts.Urls[0], QUrl("mailto:ann@example.org"));
}

// The header labels come from the attributes of the set's commands element, and the count comes
// from its single command.
TEST_F(LangTest, SelectingACommandSetShowsItsHeader) {
    auto window = Open({Standard(), Extra()});
    auto *sets = Child<QListWidget>(window.get(), "lvCommandSets");
    EXPECT_EQ(Rows(sets), QStringList({"Test set", "Extra"}));
    sets->setCurrentRow(1);
    EXPECT_EQ(Child<QLabel>(window.get(), "lblSetName")->text(), "Extra");
    EXPECT_EQ(Child<QLabel>(window.get(), "lblCreator")->text(), "Someone");
    EXPECT_EQ(Child<QLabel>(window.get(), "lblCommandCount")->text(), "1");
    EXPECT_EQ(Child<QLabel>(window.get(), "lblDescription")->text(), "More");
}

// Row 0 is the standard set. Removing it gives an error, and the catalogue keeps both sets.
TEST_F(LangTest, TheStandardSetCannotBeRemoved) {
    auto window = Open({Standard(), Extra()});
    Child<QListWidget>(window.get(), "lvCommandSets")->setCurrentRow(0);
    Click(window.get(), "btnRemove");
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_EQ(m_prompts.Messages[0].Text,
              "This file is required for Quivex to work correctly and cannot be removed from the list.");
    EXPECT_EQ(m_catalogue->Sets().size(), 2u);
}

// Answers are used one per question. No keeps the row; Yes removes it and is followed by a notice
// to restart. The loaded catalogue still has the removed set's command.
TEST_F(LangTest, RemovingAnotherSetAsksFirst) {
    auto window = Open({Standard(), Extra()});
    auto *sets = Child<QListWidget>(window.get(), "lvCommandSets");
    sets->setCurrentRow(1);
    m_prompts.Answers = {TQVXPromptAnswer::No};
    Click(window.get(), "btnRemove");
    EXPECT_EQ(Rows(sets), QStringList({"Test set", "Extra"}));
    sets->setCurrentRow(1);
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    Click(window.get(), "btnRemove");
    EXPECT_EQ(Rows(sets), QStringList({"Test set"}));
    EXPECT_EQ(MessageTexts(), std::vector<QString>({"Really remove this set of commands from list?",
                                                    "Really remove this set of commands from list?",
                                                    "Please, restart Quivex to apply changes."}));
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Confirmation);
    EXPECT_EQ(m_prompts.Messages[0].Buttons, TQVXPromptButtons::YesNo);
    EXPECT_EQ(m_prompts.Messages[2].Kind, TQVXPromptKind::Information);
    EXPECT_NE(m_catalogue->Commands().FindCommand("xcopy"), nullptr) << "the catalogue changes at the next start";
}

// Yes empties the list. Cancel does not undo that, and destroying the window stores an empty
// command set list. A catalogue loaded from that empty list at the next start holds only the
// standard set.
TEST_F(LangTest, ClearEmptiesTheListAndTheNextStartBringsTheStandardSetBack) {
    auto window = Open({Standard(), Extra()});
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    Click(window.get(), "btnClear");
    EXPECT_EQ(Child<QListWidget>(window.get(), "lvCommandSets")->count(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<QString>(
                                  {"Really clear list of commands sets?", "Please, restart Quivex to apply changes."}));
    Click(window.get(), "btnCancel");
    window.reset(); // the end of the application stores the local settings
    EXPECT_EQ(Stored("Local Settings/Local Settings/Code Tooltips Language"), "");

    TQVXCommandCatalogue next(m_app);
    next.Load(ReadLocalSettings(m_app).CodeTooltipsLanguage);
    ASSERT_EQ(next.Sets().size(), 1u);
    EXPECT_TRUE(next.IsStandardFile(next.SetPaths()[0]));
}

// Three file choices are queued. The first is a cancel, which causes no message. The second is a
// file that is not a command set and causes an error starting with its path. The third is the
// extra set, which is added and followed by the restart notice.
TEST_F(LangTest, AddingChecksTheChosenFile) {
    auto window = Open({Standard()});
    WriteFile(TempPath("bad.xml"), "<html/>");
    m_prompts.Files = {std::nullopt, QStringList{TempPath("bad.xml")}, QStringList{Extra()}};
    Click(window.get(), "btnAdd"); // cancelled
    Click(window.get(), "btnAdd");
    Click(window.get(), "btnAdd");
    ASSERT_EQ(m_prompts.FileDialogs.size(), 3u);
    const auto &request = m_prompts.FileDialogs[0].Request;
    EXPECT_EQ(request.Title, "Open Command Tooltips XML File");
    EXPECT_EQ(request.DefaultSuffix, "xml");
    EXPECT_EQ(request.Filter, "Quivex XML Command Tooltips File|*.xml|All Files|*.*");
    EXPECT_EQ(MessageTexts(),
              std::vector<QString>({TempPath("bad.xml") + ":\nThe file specified is not a valid Quivex "
                                                          "XML file with command tooltips and descriptions.",
                                    "Please, restart Quivex to apply changes."}));
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_EQ(Rows(Child<QListWidget>(window.get(), "lvCommandSets")), QStringList({"Test set", "Extra"}));
    // Unlike removal, adding changes the loaded catalogue at once.
    EXPECT_NE(m_catalogue->Commands().FindCommand("xcopy"), nullptr) << "added sets are in the catalogue at once";
}

// The German ResourceStrings entry replaces the built-in text of this message. Removing the
// standard set, which is selected first, shows only that text.
TEST_F(LangTest, MessagesComeFromTheMessageTable) {
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromBytes(Lng("[ResourceStrings]\r\nMsg_CannotDeleteStdCmdFile=Geht nicht.\r\n")));
    Messages().Load(german);
    auto window = Open({Standard()});
    Click(window.get(), "btnRemove");
    EXPECT_EQ(MessageTexts(), std::vector<QString>({"Geht nicht."}));
}

// Choosing German and pressing OK translates the window, emits CommandSetsApplied once and stores
// both local settings with native separators. The command sets are stored as comma text.
TEST_F(LangTest, OkAppliesTheLanguageRebuildsTheCatalogueAndStoresTheLocalSettings) {
    auto window = Open({Standard()});
    QSignalSpy applied(window.get(), &TfrmLang::CommandSetsApplied);
    auto *list = Child<QListWidget>(window.get(), "lvLanguage");
    list->setCurrentRow(1);
    Click(window.get(), "btnOK");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Spracheinstellungen");
    EXPECT_EQ(Child<QPushButton>(window.get(), "btnAdd")->text(), QString::fromUtf8("Hinzufügen"));
    EXPECT_EQ(applied.count(), 1);
    const QString german = QDir::toNativeSeparators(m_app + "/Language/Quivex.german.lng");
    EXPECT_EQ(Stored("Local Settings/Local Settings/Interface Language"), german);
    EXPECT_EQ(Stored("Local Settings/Local Settings/Code Tooltips Language"),
              JoinCommaText({QDir::toNativeSeparators(Standard())}));
}

// A Commands.german.xml next to the standard file is that language's standard set. Picking German
// replaces only the first row and keeps the extra set, and switching back restores it. After OK
// the catalogue holds the German set's commands plus the one extra command, which gives the count
// + 1.
TEST_F(LangTest, PickingALanguageOffersItsCommandSetsAndOkLoadsThem) {
    const QString german = m_app + "/Language/Commands.german.xml";
    QFile standard(Standard());
    ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
    WriteFile(german, standard.readAll().replace("name=\"Test set\"", "name=\"Testbefehle\""));
    auto window = Open({Standard(), Extra()});
    auto *languages = Child<QListWidget>(window.get(), "lvLanguage");
    auto *sets = Child<QListWidget>(window.get(), "lvCommandSets");
    ASSERT_EQ(Rows(sets), QStringList({"Test set", "Extra"}));
    languages->setCurrentRow(1);
    EXPECT_EQ(Rows(sets), QStringList({"Testbefehle", "Extra"}));
    languages->setCurrentRow(0);
    EXPECT_EQ(Rows(sets), QStringList({"Test set", "Extra"}));
    languages->setCurrentRow(1);
    Click(window.get(), "btnOK");
    EXPECT_EQ(m_catalogue->Sets()[0].Name, "Testbefehle");
    EXPECT_EQ(m_catalogue->Commands().Count(), m_catalogue->Sets()[0].CommandCount + 1);
    EXPECT_EQ(Stored("Local Settings/Local Settings/Code Tooltips Language"),
              JoinCommaText({QDir::toNativeSeparators(german), QDir::toNativeSeparators(Extra())}));
    // The German standard set is as required as the English one.
    window->show();
    sets->setCurrentRow(0);
    Click(window.get(), "btnRemove");
    EXPECT_EQ(MessageTexts(), std::vector<QString>({"This file is required for Quivex to work correctly and cannot "
                                                    "be removed from the list."}));
}

// Cancel keeps the catalogue's set paths, and showing the window again lists those sets, not the
// ones offered for the picked language.
TEST_F(LangTest, CancelAndShowingTheLanguageInUseKeepTheCommandSetsAsTheyAre) {
    QFile standard(Standard());
    ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
    WriteFile(m_app + "/Language/Commands.german.xml",
              standard.readAll().replace("name=\"Test set\"", "name=\"Testbefehle\""));
    // A user who chose the English set under the German interface keeps it.
    auto window = Open({Standard()}, "Quivex.german.lng");
    auto *sets = Child<QListWidget>(window.get(), "lvCommandSets");
    EXPECT_EQ(Rows(sets), QStringList({"Test set"}));
    auto *picked = Child<QListWidget>(window.get(), "lvLanguage");
    // Moving away and back makes the current row change even though German was already selected,
    // so its sets are offered.
    picked->setCurrentRow(0);
    picked->setCurrentRow(1);
    EXPECT_EQ(Rows(sets), QStringList({"Testbefehle"}));
    Click(window.get(), "btnCancel");
    EXPECT_EQ(m_catalogue->SetPaths(), QStringList({Standard()}));
    window->show();
    EXPECT_EQ(Rows(sets), QStringList({"Test set"}));
    // Clicking the language in use picks it again.
    auto *languages = Child<QListWidget>(window.get(), "lvLanguage");
    // Clicking the row that is already current does not change the current row, so itemClicked has
    // to apply the language's sets itself.
    emit languages->itemClicked(languages->item(1));
    EXPECT_EQ(Rows(sets), QStringList({"Testbefehle"}));
}

// With no language loaded, no row is selected, and OK stores an empty interface language.
TEST_F(LangTest, OkWithoutASelectedLanguageStoresAnEmptyLanguage) {
    auto window = Open({Standard()}, "");
    ASSERT_EQ(Child<QListWidget>(window.get(), "lvLanguage")->currentRow(), -1);
    Click(window.get(), "btnOK");
    EXPECT_EQ(Stored("Local Settings/Local Settings/Interface Language"), "");
}

// With no Language folder the list is empty, and Help still opens the window's topic.
TEST_F(LangTest, AFolderWithoutLanguageFilesOffersNothing) {
    QDir(m_app + "/Language").removeRecursively();
    auto window = Open({}, "");
    EXPECT_EQ(Child<QListWidget>(window.get(), "lvLanguage")->count(), 0);
    Click(window.get(), "btnHelp");
    EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>({"LanguageOptionsWindow"}));
}

// ---- About and splash ----

TEST_F(WindowsTest, AboutShowsTheVersionAndTheTranslationCredits) {
    // A fresh localizer has no file loaded, so the credits name the default language, its maker
    // and the support address. After loading a file they show its Language and Translator values
    // instead.
    TQVXLocalizer localizer;
    TfrmAbout about(localizer, m_prompts);
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(Child<QLabel>(&about, "lblVersion")->text(), ProductVersion());
    EXPECT_FALSE(ProductVersion().isEmpty());
    Click(&about, "btnTranslation");
    const QString lng = TempPath("x.lng");
    WriteFile(lng, Lng("[Main]\r\nLanguage=Deutsch\r\nTranslator=Jonas\r\n"));
    ASSERT_TRUE(localizer.Load(lng));
    Click(&about, "btnTranslation");
    EXPECT_EQ(MessageTextsOf(m_prompts),
              std::vector<QString>({"Default Language:\n" + MakerName() + "\n" + SupportAddress(),
                                    "Deutsch:\nJonas\n" + SupportAddress()}));
}

// With an hour's minimum time the splash stays visible after FinishWhenDue. With zero it must emit
// Finished, either inside FinishWhenDue or later from the event loop, which the wait allows for,
// and then be hidden.
TEST_F(WindowsTest, SplashStaysAtLeastItsMinimumTime) {
    TfrmSplash lasting(60 * 60 * 1000);
    lasting.Start();
    lasting.FinishWhenDue();
    EXPECT_TRUE(lasting.isVisible());
    EXPECT_TRUE(Child<QLabel>(&lasting, "lblVersion")->text().contains(ProductVersion()));

    TfrmSplash quick(0);
    QSignalSpy finished(&quick, &TfrmSplash::Finished);
    quick.Start();
    quick.FinishWhenDue();
    EXPECT_TRUE(finished.count() == 1 || finished.wait());
    EXPECT_FALSE(quick.isVisible());
    EXPECT_EQ(TfrmSplash::MinimumShowMs, 500);
}

} // namespace
