#include "app/serial.h"

#include "documents/scriptfile.h"
#include "model/parser.h"

#include <QFile>

int RunSerial(const std::string &path, const TQVXCommandList &catalogue) {
    // The path comes from the command line, in the encoding the system uses for file names.
    const QString script = QFile::decodeName(path.c_str());
    const auto text = ReadScriptFile(script);
    if (!text) return 1;
    TBATParser parser(&catalogue);
    parser.ParseText(*text);
    const auto generated = parser.TryGetScriptText();
    if (!generated) return 1;
    return WriteScriptFile(script + QLatin1Char('~'), *generated) ? 0 : 1;
}
