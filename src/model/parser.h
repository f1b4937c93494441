#pragma once
// TBATParser: turns script text into a document's operator list and back, and
// renders the operators as Simple Mode rows.

#include "model/itemrows.h"
#include "model/matcher.h"
#include "model/operator.h"
#include "model/tokenizer.h"
#include "platform/result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An unquoted, unescaped operator of a command line: a redirection (with its
// handle digit, as in 2>nul), a pipe, or a chain.
struct TQVXLineOperator {
    std::size_t Begin = 0;   // the handle digit or the symbol
    std::size_t End = 0;     // just past the symbol
    std::string_view Symbol; // ">", ">>", "<", "|", "||", "&", "&&"
    std::string_view Handle; // part of the line
    bool IsRedirection() const { return Symbol == ">" || Symbol == ">>" || Symbol == "<"; }
};

// The operators of a line as cmd sees them: quotes and carets hide them.
// Fills hits (emptied first), so that a caller can keep one buffer for many lines.
void FindLineOperators(std::string_view line, std::vector<TQVXLineOperator> &hits);
// True when the line chains, pipes or redirects commands (comments and labels never do).
bool IsCompoundLine(std::string_view line);
// True when the line has operators and all of them stand inside parentheses.
bool OperatorsOnlyInParentheses(std::string_view line);

// How the generator writes a document: operators keep the text they were read
// from (AsRead), or every line comes from the generator with CR LF (Generated).
enum class TQVXTextForm { AsRead, Generated };

// Below this many operators a walk over a document is not worth a second thread.
inline constexpr std::size_t kParallelThreshold = 8192;

class TBATParser {
  public:
    explicit TBATParser(const TQVXCommandList *commands) : Commands(commands) {}
    TBATParser(const TBATParser &) = delete;
    TBATParser &operator=(const TBATParser &) = delete;

    TQVXOperatorList Operators;
    const TQVXCommandList *Commands;
    // Row k of the Simple Mode list shows the operator at index RowMap[k].
    std::vector<int> RowMap;
    // Whether empty lines get a Simple Mode row.
    bool DisplayEmptyLines = false;
    // From this many lines on, parsing, rows and writing back run in two halves
    // on two threads (when the machine has them); the result is the same.
    std::size_t ParallelThreshold = kParallelThreshold;

    // The line end the generator gives lines it writes: the one most lines of
    // the text read last end with, CR LF when it has none.
    std::string LineEnd = "\r\n";

    // Rebuilds Operators from script text, one operator per logical line; each
    // keeps its bytes as a span of one shared copy of the text.
    void ParseText(std::string_view text);
    void ParseText(std::shared_ptr<const std::string> text);
    // Parses one logical line (continuations included) into a new operator.
    std::unique_ptr<TQVXOperator> ParseLine(std::string_view line) const;
    // The script text of Operators: unchanged operators as they were read, the
    // others generated and ended with LineEnd; a line that ended the text
    // without a line end gets one when another follows it. Generated: every line
    // from the generator, CR LF after each. Throws GeneratorError.
    std::string GetScriptText(TQVXTextForm form = TQVXTextForm::AsRead) const;
    // The same, with an operator that cannot be written reported as the message.
    TQVXResult<std::string> TryGetScriptText(TQVXTextForm form = TQVXTextForm::AsRead) const;

    // The Simple Mode rows of Operators; refills RowMap.
    TQVXItemRows BuildRows();
    // Only their text, rows separated by CR LF.
    std::string BuildItems();
    // The rows after the operators were rearranged: sources[i] is the index the
    // operator now at i had before (-1 for a new one). Rows of operators that
    // kept their neighbours are copied in runs; only new operators are rendered.
    TQVXItemRows RemapRows(const TQVXItemRows &before, const std::vector<int> &sources);
    std::string ParseAndBuildItems(std::string_view text);
    // The markup of one Simple Mode row.
    static std::string RenderItem(const TQVXOperator *op);

    std::unique_ptr<TQVXOperator> BuildCompound(std::string_view line) const;
    std::unique_ptr<TQVXOperator> BuildIf(std::string_view line, std::string_view word) const;
    std::unique_ptr<TQVXOperator> BuildFor(std::string_view line, std::string_view word) const;

  private:
    std::unique_ptr<TQVXOperator> ParseLabel(std::string_view line) const;
    std::unique_ptr<TQVXOperator> ParseCommand(std::string_view line, std::string_view word,
                                               const TQVXCommand *command) const;
    std::unique_ptr<TQVXOperator> ParsePart(std::string_view line, std::size_t begin, std::size_t end) const;
    // A part that is one block in parentheses is read as the command inside, marked as a block.
    std::unique_ptr<TQVXOperator> ParseBlockOrPart(std::string_view line, std::size_t begin, std::size_t end) const;
    const TQVXCommand *Find(std::string_view name) const { return Commands ? Commands->FindCommand(name) : nullptr; }
};

// The font tag of a row for a colour name.
std::string ColorFontTag(std::string_view colorName);
