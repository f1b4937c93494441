#include "settings/commonoptions.h"

#include "settings/settingsstore.h"

#include <algorithm>

namespace {

using O = TQVXCommonOptions;
constexpr auto F = TQVXOptionKind::Flag;
constexpr auto N = TQVXOptionKind::Number;
constexpr auto T = TQVXOptionKind::Text;

TQVXOptionDef Flag(const char *key, bool O::*m, int def, const char *control = nullptr) {
    return {key, F, m, nullptr, nullptr, def, "", 0, 0, false, control, nullptr};
}
TQVXOptionDef Number(const char *key, int O::*m, int def, int min, int max, const char *control,
                     const char *enabler = nullptr) {
    return {key, N, nullptr, m, nullptr, def, "", min, max, false, control, enabler};
}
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
    return table;
}

// The decimal number in the text, as the registry rules read it; nothing when it is none.
std::optional<int> DecimalNumber(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

void ReadStored(const QSettings &settings, const TQVXOptionDef &def, TQVXCommonOptions &values) {
    const std::optional<QString> stored = ReadSettingText(settings, QString::fromLatin1(def.Key));
    switch (def.Kind) {
    case TQVXOptionKind::Text:
        values.*def.TextMember = stored ? *stored : QString::fromUtf8(def.DefaultText);
        return;
    case TQVXOptionKind::Flag: {
        const std::optional<int> n = stored ? DecimalNumber(*stored) : std::nullopt;
        values.*def.FlagMember = n ? *n != 0 : def.DefaultNumber != 0;
        return;
    }
    case TQVXOptionKind::Number: {
        std::optional<int> n = stored ? DecimalNumber(*stored) : std::nullopt;
        if (n && def.HasRange() && (*n < def.Min || *n > def.Max)) {
            // A choice outside its buttons has no meaning; a count or interval outside its
            // range (an auto-save every 0 seconds, say) would misbehave, so it is pulled in.
            n = def.IsChoice ? std::nullopt : std::optional<int>(std::clamp(*n, def.Min, def.Max));
        }
        values.*def.NumberMember = n ? *n : def.DefaultNumber;
        return;
    }
    }
}

QString TextOf(const TQVXOptionDef &def, const TQVXCommonOptions &values) {
    switch (def.Kind) {
    case TQVXOptionKind::Flag:
        return values.*def.FlagMember ? QStringLiteral("1") : QStringLiteral("0");
    case TQVXOptionKind::Number:
        return QString::number(values.*def.NumberMember);
    case TQVXOptionKind::Text:
        return values.*def.TextMember;
    }
    return {};
}

bool Synced(QSettings &settings) {
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

TQVXCommonOptions::TQVXCommonOptions() {
    for (const TQVXOptionDef &def : Table()) {
        switch (def.Kind) {
        case TQVXOptionKind::Flag:
            this->*def.FlagMember = def.DefaultNumber != 0;
            break;
        case TQVXOptionKind::Number:
            this->*def.NumberMember = def.DefaultNumber;
            break;
        case TQVXOptionKind::Text:
            this->*def.TextMember = QString::fromUtf8(def.DefaultText);
            break;
        }
    }
}

std::span<const TQVXOptionDef> CommonOptionTable() { return Table(); }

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
    TQVXCommonOptions values;
    for (const TQVXOptionDef &def : Table())
        ReadStored(*settings, def, values);
    SetValues(values);
}

bool TQVXOptions::WriteAll() const {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    for (const TQVXOptionDef &def : Table())
        settings->setValue(QString::fromLatin1(def.Key), TextOf(def, m_values));
    settings->endGroup();
    return Synced(*settings);
}

bool TQVXOptions::ReadOne(std::string_view key) {
    const TQVXOptionDef *def = FindOptionDef(key);
    if (!def) return false;
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    TQVXCommonOptions values = m_values;
    ReadStored(*settings, *def, values);
    SetValues(values);
    return true;
}

bool TQVXOptions::WriteOne(std::string_view key) const {
    const TQVXOptionDef *def = FindOptionDef(key);
    if (!def) return false;
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(CommonOptionsGroup);
    settings->setValue(QString::fromLatin1(def->Key), TextOf(*def, m_values));
    settings->endGroup();
    return Synced(*settings);
}

QString TQVXOptions::StoreLocation() { return OpenQuivexSettings()->fileName(); }
