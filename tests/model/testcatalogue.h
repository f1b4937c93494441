#pragma once
// The small command set of tests/data, loaded once for all model tests.

#include "catalogue/commandlist.h"
#include "model/parser.h"

#include <string>
#include <string_view>

inline const TQVXCommandList &TestCatalogue() {
    static const TQVXCommandList *catalogue = [] {
        auto *c = new TQVXCommandList;
        c->LoadFromPath(std::string(QUIVEX_TEST_DATA) + "/commands.xml");
        return c;
    }();
    return *catalogue;
}

// Parses text with the test catalogue and has the generator write every line.
inline std::string RoundTrip(std::string_view text) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText(text);
    return parser.GetScriptText(TQVXTextForm::Generated);
}

// Parses one line and writes it back without its line end.
inline std::string LineRoundTrip(std::string_view line) {
    TBATParser parser(&TestCatalogue());
    return parser.ParseLine(line)->GetLine();
}
