#include "model/tokenizer.h"

#include "catalogue/commandlist.h"

#include <algorithm>

namespace {

// Tokens are runs of the text; the scanner only tracks where the current one
// starts and ends, and cuts it out when it is flushed.
class Scanner {
  public:
    Scanner(std::string_view text, TQVXTokenList &out, std::uint32_t base) : m_text(text), m_out(out), m_base(base) {}

    void Append(std::size_t i) {
        if (m_begin == kNone) m_begin = i;
        m_end = i + 1;
    }
    void Start(std::size_t i) { // the token becomes the single character at i
        m_begin = i;
        m_end = i + 1;
    }
    void Flush() {
        if (m_begin == kNone) return;
        // A line end inside a token stays in it: logical lines only hold line
        // ends after a caret, where the scan cuts the token anyway.
        const std::string_view run = m_text.substr(m_begin, m_end - m_begin);
        if (run != " " && run != "\t")
            m_out.push_back(
                {run, static_cast<std::uint32_t>(m_base + m_begin), static_cast<std::uint32_t>(m_base + m_end)});
        m_begin = kNone;
    }
    void AddContinuation(std::size_t caret) {
        m_out.push_back({"^\r\n", static_cast<std::uint32_t>(m_base + caret),
                         static_cast<std::uint32_t>(m_base + std::min(caret + 3, m_text.size()))});
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::string_view m_text;
    TQVXTokenList &m_out;
    std::uint32_t m_base;
    std::size_t m_begin = kNone;
    std::size_t m_end = 0;
};

} // namespace

void Tokenize(std::string_view text, std::string_view commandWord, TQVXTokenList &tokens, std::uint32_t base) {
    const std::size_t first = tokens.size();
    Scanner scan(text, tokens, base);
    const bool quotesAfterEquals = SameTextAscii(commandWord, "if") || SameTextAscii(commandWord, "set");
    bool inQuotes = false;
    bool afterSeparator = true;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const bool hasNext = i + 1 < n;
        // Line ends (after a caret) separate; a lone CR is part of the text, as cmd reads it.
        if (c == '\n' || (c == '\r' && hasNext && text[i + 1] == '\n')) continue;
        if (IsBlank(c)) {
            if (inQuotes) {
                scan.Append(i);
                afterSeparator = true;
            } else if (!afterSeparator) {
                scan.Flush();
                afterSeparator = true;
            }
            continue;
        }
        if (c == '=') {
            if (hasNext && text[i + 1] == '=' && !inQuotes) {
                scan.Flush();
                scan.Start(i);
                afterSeparator = true;
            } else if (i > 0 && text[i - 1] == '=' && !inQuotes) {
                scan.Append(i);
                scan.Flush();
                afterSeparator = true;
            } else {
                scan.Append(i);
                afterSeparator = false;
            }
            continue;
        }
        if (c == '^') {
            // A caret before a line end continues the line; before a lone CR it escapes it.
            if (i + 2 < n && text[i + 1] == '\r' && text[i + 2] == '\n') {
                scan.Flush();
                scan.AddContinuation(i);
                afterSeparator = true;
            } else if (hasNext) {
                scan.Append(i);
                afterSeparator = false;
            }
            continue;
        }
        if (c == '"') {
            if (i > 0 && text[i - 1] == '^') {
                scan.Append(i);
            } else if (i >= 2 && text[i - 1] == '=' && quotesAfterEquals && text[i - 2] != '=') {
                inQuotes = true;
                scan.Append(i);
            } else if (hasNext && i >= 2 && text[i - 2] != '=' && text[i + 1] == '"') {
                scan.Append(i);
            } else if (!inQuotes) {
                inQuotes = true;
                scan.Flush();
                scan.Start(i);
            } else {
                inQuotes = false;
                scan.Append(i);
                scan.Flush();
            }
            afterSeparator = false;
            continue;
        }
        scan.Append(i);
        afterSeparator = false;
    }
    scan.Flush();

    // Tokens lose surrounding blanks; empty ones go.
    std::size_t keep = first;
    for (std::size_t k = first; k < tokens.size(); ++k) {
        TQVXToken &t = tokens[k];
        std::size_t b = 0, e = t.Text.size();
        while (b < e && IsBlank(t.Text[b]))
            ++b;
        while (e > b && IsBlank(t.Text[e - 1]))
            --e;
        if (b == e) continue;
        if (b > 0 || e < t.Text.size()) {
            t.Begin += static_cast<std::uint32_t>(b);
            t.End -= static_cast<std::uint32_t>(t.Text.size() - e);
            t.Text = t.Text.substr(b, e - b);
        }
        if (keep != k) tokens[keep] = std::move(t);
        ++keep;
    }
    tokens.resize(keep);
}

std::vector<std::string> TokenTexts(const TQVXTokenList &tokens) {
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (const auto &t : tokens)
        out.emplace_back(t.Text);
    return out;
}
