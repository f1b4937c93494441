/*
 * Checks TQVXOptions, which reads and writes the common options table through the settings store.
 * ReadAll fills the values from stored strings using a rule for each kind of option: flags,
 * bounded numbers, choices and free text. It falls back to defaults and creates no keys. WriteAll
 * writes every option as a string under a doubled group, WriteOne writes a single named option,
 * and SetValues replaces the values and emits Changed. An unreadable store reads as defaults, and
 * an unwritable one makes WriteAll return false.
 */
#include "settings/commonoptions.h"

#include "common/settingsfixture.h"

#include <QSignalSpy>

namespace {

class OptionsTest : public SettingsTest {};

// The same group name twice, followed by the option key.
const QString Group = QStringLiteral("Common Options/Common Options/");

// The defaults as the registry holds them after a first run.
const std::vector<std::pair<const char *, QString>> StoredDefaults = {
    {"optAddCommandDescription", "1"},
    {"optHighlightRequiredParameters", "1"},
    {"optPerformAutomaticUpdate", "1"},
    {"optLoadEvenNewerXMLFiles", "1"},
    {"optShowNewsOnStart", "1"},
    {"optShowShadowsInMenu", "0"},
    {"optUndoListCapacity", "256"},
    {"frmMain.tmrUndo1.Interval", "1000"},
    {"optUsedSearchEngine", "0"},
    {"optCheckForMatchingPatterns", "1"},
    {"optSaveExecutionOutputToFile", "0"},
    {"optDisplayEmptyLines", "0"},
    {"optExecutionOutputFileName", "Output.log"},
    {"optAutoStartMode", "0"},
    {"optAutoLoadLastOpenedFile", "0"},
    {"optLastOpenedFile", ""},
    {"optNamesInsteadOfDescrs", "0"},
    {"optAutoSave", "0"},
    {"optAutoSaveTime", "600"},
    {"optBackup", "0"},
    {"optBackupSuffix", "backup"},
    {"optAutoAddCopyright", "0"},
    {"optCopyright", QStringLiteral("Copyright ") + QChar(0xA9) + QStringLiteral(" %YEAR% %OWNER%")},
    {"optShowDeleteCommandConfirmation", "0"},
    {"optAnsiCodePage", "1252"},
    {"optOemCodePage", "850"},
    {"optInterpreter", "WINEDEBUG=-all wine cmd /c"},
    {"optTerminal", ""},
};

TEST_F(OptionsTest, FreshStartHasEveryDefaultAndWritesAllValuesAsStringsUnderTheDoubledGroup) {
    TQVXOptions options;
    options.ReadAll();
    EXPECT_EQ(options.Values(), TQVXCommonOptions());
    // Stored gives an empty optional when the key is absent, so this shows that reading alone left
    // the store untouched.
    EXPECT_FALSE(Stored(Group + QStringLiteral("optAutoSave"))) << "reading must not create values";

    ASSERT_TRUE(options.WriteAll());
    // The table and this list must be the same size, so a new option also needs a row here.
    ASSERT_EQ(CommonOptionTable().size(), StoredDefaults.size());
    for (const auto &[key, text] : StoredDefaults) {
        const auto stored = Stored(Group + QLatin1String(key));
        ASSERT_TRUE(stored) << key;
        EXPECT_EQ(*stored, text) << key;
    }
    QFile file(OpenQuivexSettings()->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_TRUE(raw.contains("[2.0]"));
    // In the raw file the keys sit under the [2.0] section, with blanks escaped and the levels
    // separated by backslashes.
    EXPECT_TRUE(raw.contains("Common%20Options\\Common%20Options\\optAutoSaveTime=600")) << raw.toStdString();
}

struct ReadRule {
    const char *name;
    const char *key;
    QString stored;
    QString writtenBack;
};

class OptionReadRules : public SettingsTest, public ::testing::WithParamInterface<ReadRule> {};

// Each rule stores one raw string, reads it, writes everything back and compares. The written
// value shows how the stored string was interpreted.
TEST_P(OptionReadRules, StoredValueReadsAndIsWrittenBackAsExpected) {
    const ReadRule &rule = GetParam();
    Store(Group + QLatin1String(rule.key), rule.stored);
    TQVXOptions options;
    options.ReadAll();
    ASSERT_TRUE(options.WriteAll());
    EXPECT_EQ(Stored(Group + QLatin1String(rule.key)).value_or(QStringLiteral("<missing>")), rule.writtenBack);
}

// Flags read any non-zero integer as true and are written as 1. Numbers are trimmed and pulled
// into range: 0 gives 60 for the autosave time, and 999999 gives 100000 for the undo interval.
// Anything unreadable, and a choice with no matching button, gives the default. Text is kept
// exactly, including an empty value, blanks, commas and CRLF.
INSTANTIATE_TEST_SUITE_P(
    Rules, OptionReadRules,
    ::testing::Values(ReadRule{"flag_two_is_true_and_written_as_one", "optAutoSave", "2", "1"},
                      ReadRule{"flag_minus_one_is_true", "optBackup", "-1", "1"},
                      ReadRule{"flag_zero_stays_false", "optShowNewsOnStart", "0", "0"},
                      ReadRule{"flag_not_a_number_gives_default", "optShowNewsOnStart", "yes", "1"},
                      ReadRule{"flag_empty_gives_default", "optAddCommandDescription", "", "1"},
                      ReadRule{"number_not_a_number_gives_default", "optAutoSaveTime", "abc", "600"},
                      ReadRule{"number_with_blanks_is_read", "optUndoListCapacity", " 300 ", "300"},
                      ReadRule{"number_below_range_is_pulled_in", "optAutoSaveTime", "0", "60"},
                      ReadRule{"number_above_range_is_pulled_in", "frmMain.tmrUndo1.Interval", "999999", "100000"},
                      ReadRule{"choice_without_button_gives_default", "optCheckForMatchingPatterns", "7", "1"},
                      ReadRule{"choice_in_range_is_kept", "optUsedSearchEngine", "2", "2"},
                      ReadRule{"text_is_kept_as_it_is", "optBackupSuffix", " old~ ", " old~ "},
                      ReadRule{"empty_text_is_not_the_default", "optExecutionOutputFileName", "", ""},
                      ReadRule{"text_with_commas_is_kept", "optLastOpenedFile", "\"C:\\a b.bat\",C:\\c.bat",
                               "\"C:\\a b.bat\",C:\\c.bat"},
                      ReadRule{"multi_line_text_is_kept", "optCopyright", "(c) 2024\r\nAll rights",
                               "(c) 2024\r\nAll rights"}),
    [](const ::testing::TestParamInfo<ReadRule> &info) { return std::string(info.param.name); });

TEST_F(OptionsTest, SettingValuesAnnouncesTheChange) {
    TQVXOptions options;
    // The spy counts emissions, so one SetValues call must announce exactly one change.
    QSignalSpy changed(&options, &TQVXOptions::Changed);
    TQVXCommonOptions values;
    values.frmMain_tmrUndo1_Interval = 250;
    options.SetValues(values);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(options.Values().frmMain_tmrUndo1_Interval, 250);
}

TEST_F(OptionsTest, WriteOneStoresOnlyThatOption) {
    TQVXOptions options;
    TQVXCommonOptions values;
    values.optShowDeleteCommandConfirmation = true;
    values.optAutoSave = true;
    options.SetValues(values);
    // Only the named option reaches the store; optAutoSave, also set, stays unwritten. An unknown
    // name returns false.
    ASSERT_TRUE(options.WriteOne("optShowDeleteCommandConfirmation"));
    EXPECT_EQ(Stored(Group + QStringLiteral("optShowDeleteCommandConfirmation")), QStringLiteral("1"));
    EXPECT_FALSE(Stored(Group + QStringLiteral("optAutoSave")));
    EXPECT_FALSE(options.WriteOne("optNoSuchOption"));
}

TEST_F(OptionsTest, AGarbledSettingsFileReadsAsDefaults) {
    // The explicit length of 30 keeps the NUL and everything after it, and the reader still ends
    // with the defaults.
    WriteFile(OpenQuivexSettings()->fileName(), QByteArray("\x00\xff[2.0\n=\n[[\nCommon%20Options\\x", 30));
    TQVXOptions options;
    options.ReadAll();
    EXPECT_EQ(options.Values(), TQVXCommonOptions());
}

TEST_F(OptionsTest, AStoreThatCannotBeWrittenIsReportedAsAFailure) {
    // A file where the settings folder should be: nothing below it can be created.
    const QString blocker = TempPath(QStringLiteral("blocker"));
    WriteFile(blocker, "not a folder");
    // The settings folder path is an ordinary file, so reading gives defaults and WriteAll has to
    // report that nothing could be stored.
    UseSettingsFolder(blocker);
    TQVXOptions options;
    options.ReadAll();
    EXPECT_EQ(options.Values(), TQVXCommonOptions());
    EXPECT_FALSE(options.WriteAll());
}

} // namespace
