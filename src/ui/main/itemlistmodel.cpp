#include "ui/main/itemlistmodel.h"

#include "documents/scriptfile.h"

#include <algorithm>

void TQVXItemListModel::SetItems(std::string items, std::size_t rows) {
    SetItems(std::make_shared<const TQVXItemRows>(TQVXItemRows::FromText(std::move(items), rows)));
}

void TQVXItemListModel::SetItems(std::shared_ptr<const TQVXItemRows> items) {
    beginResetModel();
    m_items = items ? std::move(items) : std::make_shared<const TQVXItemRows>();
    m_widestRow = m_items->Widest();
    endResetModel();
}

QString TQVXItemListModel::Row(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return ScriptToUnicode(m_items->Row(static_cast<std::size_t>(row)));
}

QStringList TQVXItemListModel::Rows() const {
    QStringList rows;
    rows.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i)
        rows << Row(i);
    return rows;
}

int TQVXItemListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items->Count());
}

QVariant TQVXItemListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Row(index.row());
    if (role == WidestRowRole) return Row(m_widestRow);
    return {};
}
