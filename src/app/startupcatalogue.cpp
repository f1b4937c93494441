#include "app/startupcatalogue.h"

bool LoadStartupCatalogue(TQVXCommandList& catalogue, const std::string& appDir) {
    catalogue.Clear();
    TQVXCommandListFile file;
    file.ReadHeader(appDir + "/Language/Commands.xml");
    if (file.FileName.empty()) return false;
    catalogue.LoadFromFile(file);
    return catalogue.Count() > 0;
}
