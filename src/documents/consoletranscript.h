#pragma once
// The console output of a document's runs, line by line, as UTF-8 in large
// blocks: a script that prints a million lines costs little more than its text.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TQVXConsoleTranscript {
  public:
    int Count() const { return static_cast<int>(m_lines.size()); }
    bool IsEmpty() const { return m_lines.empty(); }
    std::string_view LineUtf8(int index) const;
    QString Line(int index) const;
    void AddLine(std::string_view utf8);
    // Replaces the last line; on an empty transcript it adds the line.
    void UpdateLastLine(std::string_view utf8);
    void Clear();
    // Every line, joined by line feeds.
    QString Text() const;
    // The length in bytes of the longest line: at least its number of characters.
    int LongestLine() const { return m_longest; }

  private:
    struct Ref {
        std::uint32_t Block, Offset, Length;
    };
    static constexpr std::size_t BlockSize = 1 << 20;

    std::vector<std::string> m_blocks;
    std::vector<Ref> m_lines;
    int m_longest = 0;
};
