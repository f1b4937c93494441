#include "ui/main/itemlistmodel.h"

#include "documents/scriptfile.h"

#include <algorithm>

namespace {

// The characters a row shows: everything outside its tags (an entity counts as its letters, close enough).
std::size_t ShownLength(std::string_view row) {
    std::size_t shown = 0;
    bool inTag = false;
    for (const char c : row) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            ++shown;
    }
    return shown;
}

} // namespace

void TQVXItemListModel::SetItems(std::string items, std::size_t rows) {
    SetItems(std::make_shared<const std::string>(std::move(items)), rows);
}

void TQVXItemListModel::SetItems(std::shared_ptr<const std::string> items, std::size_t rows) {
    beginResetModel();
    m_items = items ? std::move(items) : std::make_shared<const std::string>();
    m_starts.clear();
    m_starts.reserve(rows + 1);
    m_widestRow = -1;
    std::size_t widest = 0;
    std::size_t start = 0;
    const std::string_view text = *m_items;
    for (std::size_t k = 0; k < rows; ++k) {
        m_starts.push_back(start);
        const std::size_t end = text.find("\r\n", start);
        const std::size_t rowEnd = std::min(end, text.size());
        if (start < rowEnd) {
            const std::size_t shown = ShownLength(text.substr(start, rowEnd - start));
            if (m_widestRow < 0 || shown > widest) {
                widest = shown;
                m_widestRow = static_cast<int>(k);
            }
        }
        start = end == std::string::npos ? m_items->size() + 2 : std::min(m_items->size() + 2, end + 2);
    }
    m_starts.push_back(start);
    endResetModel();
}

std::string_view TQVXItemListModel::RowBytes(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const std::string &items = *m_items;
    const std::size_t start = std::min(m_starts[static_cast<std::size_t>(row)], items.size());
    const std::size_t end = std::max(start, std::min(m_starts[static_cast<std::size_t>(row) + 1] - 2, items.size()));
    return std::string_view(items).substr(start, end - start);
}

QString TQVXItemListModel::Row(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const std::string &items = *m_items;
    const std::size_t start = std::min(m_starts[static_cast<std::size_t>(row)], items.size());
    const std::size_t end = std::max(start, std::min(m_starts[static_cast<std::size_t>(row) + 1] - 2, items.size()));
    return ScriptToUnicode(std::string_view(items).substr(start, end - start));
}

QStringList TQVXItemListModel::Rows() const {
    QStringList rows;
    rows.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i)
        rows << Row(i);
    return rows;
}

int TQVXItemListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || m_starts.empty() ? 0 : static_cast<int>(m_starts.size() - 1);
}

QVariant TQVXItemListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Row(index.row());
    if (role == WidestRowRole) return Row(m_widestRow);
    return {};
}
