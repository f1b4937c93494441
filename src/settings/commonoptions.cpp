/*
 * Declares every common option once in a static table and builds defaults, key lookup and store
 * access on it. The Flag, Number, Choice and Text helpers fill one positional TQVXOptionRow each,
 * setting only the member pointer of their own kind, so each row names exactly one field.
 * TQVXOptions keeps the values in memory. ReadAll and ReadOne go through a QSettings-backed
 * TQVXOptionStore inside the common options group, and SetValues emits Changed. The write methods
 * sync the store and return whether that succeeded.
 */
#include "settings/commonoptions.h"

#include "settings/settingsstore.h"

#include <algorithm>

namespace {

using O = TQVXCommonOptions;
constexpr auto F = TQVXOptionKind::Flag;
constexpr auto N = TQVXOptionKind::Number;
constexpr auto T = TQVXOptionKind::Text;

// Positional order: key, kind, bool, int and QString member pointers, number default, text
// default, min, max, choice mark, control, enabler; a flag's default is the int 1 or 0.
TQVXOptionDef Flag(const char *key, bool O::*m, int def, const char *control = nullptr) {
    return {key, F, m, nullptr, nullptr, def, "", 0, 0, false, control, nullptr};
}
TQVXOptionDef Number(const char *key, int O::*m, int def, int min, int max, const char *control,
                     const char *enabler = nullptr) {
    return {key, N, nullptr, m, nullptr, def, "", min, max, false, control, enabler};
}
// Differs from Number only in the choice mark being true; the range runs over the choice values,
// e.g. 0 to 2.
TQVXOptionDef Choice(const char *key, int O::*m, int def, int min, int max, const char *control) {
    return {key, N, nullptr, m, nullptr, def, "", min, max, true, control, nullptr};
}
TQVXOptionDef Text(const char *key, QString O::*m, const char *def, const char *control = nullptr,
                   const char *enabler = nullptr) {
    return {key, T, nullptr, nullptr, m, 0, def, 0, 0, false, control, enabler};
}

// Windows runs scripts with its own interpreter; elsewhere wine's cmd stands in, without its debug notes.
#ifdef _WIN32
constexpr const char *DefaultInterpreter = "%COMSPEC% /c";
#else
constexpr const char *DefaultInterpreter = "WINEDEBUG=-all wine cmd /c";
#endif

// The compiler counts the rows.
std::span<const TQVXOptionDef> Table() {
    // A function-local static is built once on first use, so the TQVXCommonOptions constructor can
    // walk it whatever the order of static initialization; FindOptionDef hands out pointers into
    // this array.
    static const TQVXOptionDef table[] = {
        Flag("optAddCommandDescription", &O::optAddCommandDescription, 1, "chkAddCommentsInProMode"),
        Flag("optHighlightRequiredParameters", &O::optHighlightRequiredParameters, 1, "chkHighlightRequiredParams"),
        Flag("optPerformAutomaticUpdate", &O::optPerformAutomaticUpdate, 1, "chkEnableAutomaticUpdates"),
        Flag("optLoadEvenNewerXMLFiles", &O::optLoadEvenNewerXMLFiles, 1, "chkLoadCommandXMLFilesOfNewerFormat"),
        Flag("optShowNewsOnStart", &O::optShowNewsOnStart, 1, "chkShowNews"),
        Flag("optShowShadowsInMenu", &O::optShowShadowsInMenu, 0),
        Number("optUndoListCapacity", &O::optUndoListCapacity, 256, 25, 10000, "edtUndoListCapacity"),
        Number("frmMain.tmrUndo1.Interval", &O::frmMain_tmrUndo1_Interval, 1000, 100, 100000, "edtUndoStoringDelay"),
        Choice("optUsedSearchEngine", &O::optUsedSearchEngine, 0, 0, 2, "gbSearchEngine"),
        Choice("optCheckForMatchingPatterns", &O::optCheckForMatchingPatterns, 1, 0, 2, "gbCheckPatterns"),
        Flag("optSaveExecutionOutputToFile", &O::optSaveExecutionOutputToFile, 0, "chkSaveOutputToFile"),
        Flag("optDisplayEmptyLines", &O::optDisplayEmptyLines, 0, "chkDisplayEmptyLines"),
        Text("optExecutionOutputFileName", &O::optExecutionOutputFileName, "Output.log", "edtExecutionOutputFile",
             "optSaveExecutionOutputToFile"),
        Choice("optAutoStartMode", &O::optAutoStartMode, 0, 0, 2, "gbDefaultView"),
        Flag("optAutoLoadLastOpenedFile", &O::optAutoLoadLastOpenedFile, 0, "chkAutoLoadLastOpenedFile"),
        Text("optLastOpenedFile", &O::optLastOpenedFile, ""),
        Flag("optNamesInsteadOfDescrs", &O::optNamesInsteadOfDescrs, 0, "chkNamesInsteadOfDescrs"),
        Flag("optAutoSave", &O::optAutoSave, 0, "chkAutoSave"),
        Number("optAutoSaveTime", &O::optAutoSaveTime, 600, 60, 36000, "edtAutoSaveTime", "optAutoSave"),
        Flag("optBackup", &O::optBackup, 0, "chkBackup"),
        Text("optBackupSuffix", &O::optBackupSuffix, "backup", "edtBackupSuffix", "optBackup"),
        Flag("optAutoAddCopyright", &O::optAutoAddCopyright, 0, "chkAutoAddCopyright"),
        // The copyright sign is character 169 of the ANSI code page, U+00A9.
        Text("optCopyright", &O::optCopyright, "Copyright \xC2\xA9 %YEAR% %OWNER%", "mCopyright"),
        Flag("optShowDeleteCommandConfirmation", &O::optShowDeleteCommandConfirmation, 0,
             "chkDeleteCommandConfirmationShow"),
        // The Windows and DOS code pages of the encoding conversions, for a system without its own.
        Number("optAnsiCodePage", &O::optAnsiCodePage, 1252, 37, 65535, "edtAnsiCodePage"),
        Number("optOemCodePage", &O::optOemCodePage, 850, 37, 65535, "edtOemCodePage"),
        Text("optInterpreter", &O::optInterpreter, DefaultInterpreter, "edtInterpreter"),
        Text("optTerminal", &O::optTerminal, "", "edtTerminal"),
    };
    // The array converts to the span with its length deduced, so adding a row needs no count
    // elsewhere.
    return table;
}

// The common options in the settings store, in their group.
class TQVXSettingsOptionStore : public TQVXOptionStore {
  public:
    // Holds only a reference, so the store must not outlive its QSettings; here each one lives
    // inside a single call.
    explicit TQVXSettingsOptionStore(QSettings &settings) : m_settings(settings) {}
    std::optional<QString> Text(const QString &key) const override { return ReadSettingText(m_settings, key); }
    // Keys are relative to the group the caller has opened, CommonOptionsGroup in every use here.
    void SetText(const QString &key, const QString &text) override { m_settings.setValue(key, text); }

  private:
    QSettings &m_settings;
};

// sync writes pending changes out, and status then tells whether that failed; WriteAll and
// WriteOne return this result.
bool Synced(QSettings &settings) {
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

// The fields have no initializers, so this loop is what gives them values; every field of the
// struct has one row, and one without a row would stay indeterminate.
TQVXCommonOptions::TQVXCommonOptions() {
    for (const TQVXOptionDef &def : Table())
        SetDefault(def, *this);
}

std::span<const TQVXOptionDef> CommonOptionTable() { return Table(); }

// Linear search by exact, case-sensitive key; returns a pointer into the static table or nullptr.
const TQVXOptionDef *FindOptionDef(std::string_view key) {
    for (const TQVXOptionDef &def : Table())
        if (key == def.Key) return &def;
    return nullptr;
}

TQVXOptions::TQVXOptions(QObject *parent) : QObject(parent) {}

void TQVXOptions::SetValues(const TQVXCommonOptions &values) {
    m_values = values;
    emit Changed();
}

void TQVXOptions::ReadAll() {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    // Reads into fresh defaults rather than into m_values, then replaces all values at once so
    // Changed fires once.
    TQVXCommonOptions values;
    ReadOptions(Table(), TQVXSettingsOptionStore(*settings), values);
    SetValues(values);
}

bool TQVXOptions::WriteAll() const {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    TQVXSettingsOptionStore store(*settings);
    WriteOptions(Table(), m_values, store);
    settings->endGroup();
    return Synced(*settings);
}

bool TQVXOptions::ReadOne(std::string_view key) {
    const TQVXOptionDef *def = FindOptionDef(key);
    if (!def) return false;
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    // Rereads only this row into a copy of the current values, so every other option keeps its
    // in-memory value; Changed fires even when the value read is unchanged.
    TQVXCommonOptions values = m_values;
    ReadOption(*def, TQVXSettingsOptionStore(*settings), values);
    SetValues(values);
    return true;
}

bool TQVXOptions::WriteOne(std::string_view key) const {
    const TQVXOptionDef *def = FindOptionDef(key);
    if (!def) return false;
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    TQVXSettingsOptionStore store(*settings);
    // Only this key reaches the store; other unsaved changes in m_values stay in memory.
    WriteOption(*def, m_values, store);
    settings->endGroup();
    return Synced(*settings);
}

// Opens the store only to ask for its file name.
QString TQVXOptions::StoreLocation() { return OpenQuivexSettings()->fileName(); }
