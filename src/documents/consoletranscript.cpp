/*
 * Stores console lines as UTF-8 appended to blocks of about a megabyte, with one Ref per line
 * giving its block, offset and length. Reads slice the block by that Ref, and only the last line
 * is rewritten, since it alone sits at the end of a block.
 */
#include "documents/consoletranscript.h"

#include <algorithm>

std::string_view TQVXConsoleTranscript::LineUtf8(int index) const {
    if (index < 0 || index >= Count()) return {};
    const Ref &r = m_lines[static_cast<std::size_t>(index)];
    return std::string_view(m_blocks[r.Block]).substr(r.Offset, r.Length);
}

QString TQVXConsoleTranscript::Line(int index) const {
    const std::string_view text = LineUtf8(index);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TQVXConsoleTranscript::AddLine(std::string_view utf8) {
    // A line longer than BlockSize gets a block reserved to its own size. For example, a 3 MB line
    // reserves 3 MB, and the next line then starts a new block.
    if (m_blocks.empty() || m_blocks.back().size() + utf8.size() > BlockSize) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(BlockSize, utf8.size()));
    }
    std::string &block = m_blocks.back();
    m_lines.push_back({static_cast<std::uint32_t>(m_blocks.size() - 1), static_cast<std::uint32_t>(block.size()),
                       static_cast<std::uint32_t>(utf8.size())});
    block.append(utf8);
    m_longest = std::max(m_longest, static_cast<int>(utf8.size()));
}

void TQVXConsoleTranscript::UpdateLastLine(std::string_view utf8) {
    if (m_lines.empty()) {
        AddLine(utf8);
        return;
    }
    // The last line is always at the end of the last block, so it is replaced in place.
    Ref &last = m_lines.back();
    std::string &block = m_blocks[last.Block];
    // Cutting back to the line's offset drops its old bytes. The block can then grow past
    // BlockSize.
    block.resize(last.Offset);
    block.append(utf8);
    last.Length = static_cast<std::uint32_t>(utf8.size());
    // m_longest only grows. Shortening the longest line keeps the old maximum until Clear.
    m_longest = std::max(m_longest, static_cast<int>(utf8.size()));
}

void TQVXConsoleTranscript::Clear() {
    m_blocks.clear();
    m_lines.clear();
    m_longest = 0;
}

QString TQVXConsoleTranscript::Text() const {
    QString text;
    for (int i = 0; i < Count(); ++i) {
        if (i) text += QLatin1Char('\n');
        text += Line(i);
    }
    return text;
}
