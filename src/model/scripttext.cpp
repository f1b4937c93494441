// The generator's non-throwing form: the one place where a GeneratorError
// becomes a message for the caller.
#include "model/parser.h"
#include "platform/ansitext.h"

TQVXResult<std::string> TBATParser::TryGetScriptText(TQVXTextForm form) const {
    try {
        return GetScriptText(form);
    } catch (const GeneratorError &e) {
        // The message quotes the operator's script bytes; the result speaks UTF-8.
        return TQVXFailure{AnsiToUtf8(e.what())};
    }
}
