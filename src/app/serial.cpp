#include "app/serial.h"

#include "documents/scriptfile.h"
#include "model/parser.h"

#include <QFile>

#include <memory>

int RunSerial(const std::string &path, const TQVXCommandList &catalogue, TQVXTextForm form) {
    // The path comes from the command line, in the encoding the system uses for file names.
    const QString script = QFile::decodeName(path.c_str());
    auto text = ReadScriptFile(script);
    if (!text) return 1;
    TBATParser parser(&catalogue);
    // The operators keep spans of this one copy of the file.
    parser.ParseText(std::make_shared<const std::string>(std::move(*text)));
    const auto generated = parser.TryGetScriptText(form);
    if (!generated) return 1;
    return WriteScriptFile(script + QLatin1Char('~'), *generated) ? 0 : 1;
}
