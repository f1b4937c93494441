// Reads any bytes as a script and checks it: every problem lies inside the text,
// on a line that exists and within that line, and they come sorted.
#include "diagnostics/diagnostics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // The lines as the analysis counts them: CR LF, CR and LF each end one.
    std::vector<std::size_t> lengths{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lengths.push_back(0);
        } else {
            ++lengths.back();
        }
    }
    const auto problems = AnalyzeScript(text);
    for (std::size_t k = 0; k < problems.size(); ++k) {
        const TQVXDiagnostic &d = problems[k];
        const bool inside = d.Line >= 0 && static_cast<std::size_t>(d.Line) < lengths.size() && d.Column >= 0 &&
                            static_cast<std::size_t>(d.Column) <= lengths[d.Line] + 1 && d.Length >= 1;
        const bool sorted = k == 0 || problems[k - 1].Line < d.Line ||
                            (problems[k - 1].Line == d.Line && problems[k - 1].Column <= d.Column);
        if (!inside || !sorted) {
            std::fprintf(stderr, "problem %s at %d:%d (length %d) outside the text or out of order\n",
                         DiagnosticCodeName(d.Code), d.Line, d.Column, d.Length);
            std::abort();
        }
    }
    return 0;
}
