/*
 * Fills a command catalogue for the windowless command lines. The options and the local settings
 * in the application folder choose the command sets, and success means at least one command was
 * loaded.
 */
#include "app/startupcatalogue.h"

#include "settings/commandsets.h"
#include "settings/commatext.h"
#include "settings/commonoptions.h"
#include "settings/localsettings.h"

#include <QFile>

bool LoadStartupCatalogue(TQVXCommandList &catalogue, const std::string &appDir) {
    // Settings are only read here: the "serial" command line writes none.
    const QString dir = QFile::decodeName(QByteArray::fromStdString(appDir));
    TQVXOptions options;
    options.ReadAll();
    TQVXLoadOptions load;
    // Only the newer-format option is passed on; Warn is left unset here.
    load.LoadEvenNewerXMLFiles = options.Values().optLoadEvenNewerXMLFiles;
    std::vector<TQVXCommandListFile> sets;
    const TQVXLocalSettings local = ReadLocalSettings(dir);
    LoadCommandCatalogue(catalogue, sets, SplitCommaText(local.CodeTooltipsLanguage),
                         CommandSetForLanguage(StandardCommandFile(dir), dir, LanguageOfFile(local.InterfaceLanguage)),
                         load);
    return catalogue.Count() > 0;
}
