/*
 * Holds the list rows as one shared, read-only TQVXItemRows and turns a row's bytes into a QString
 * only when a view or caller asks for that row. SetItems swaps the rows inside a model reset,
 * finds the widest row again and drops every row marker. SetProblems then attaches tooltip and
 * icon markers to rows by index and signals only the rows whose markers came or went.
 */
#include "ui/main/itemlistmodel.h"

#include "platform/scriptencoding.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

void TQVXItemListModel::SetItems(std::string items, std::size_t rows) {
    SetItems(std::make_shared<const TQVXItemRows>(TQVXItemRows::FromText(std::move(items), rows)));
}

void TQVXItemListModel::SetItems(std::shared_ptr<const TQVXItemRows> items) {
    beginResetModel();
    // A null pointer becomes an empty row set, so m_items is never null and rowCount and data need
    // no null check.
    m_items = items ? std::move(items) : std::make_shared<const TQVXItemRows>();
    m_widestRow = m_items->Widest();
    // Markers are keyed by row index, so they are dropped because the new rows may put other text
    // at those indexes.
    m_problems.clear();
    endResetModel();
}

std::string_view TQVXItemListModel::RowBytes(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return m_items->Row(static_cast<std::size_t>(row));
}

QString TQVXItemListModel::Row(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return ScriptToUnicode(RowBytes(row));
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
    // Every index answers with the same widest row; an index of -1, the starting value, gives an
    // empty string through Row's range check.
    if (role == WidestRowRole) return Row(m_widestRow);
    if (role == Qt::ToolTipRole || role == Qt::DecorationRole) {
        const auto it = m_problems.find(index.row());
        if (it == m_problems.end()) return {};
        if (role == Qt::ToolTipRole) return it->second.Tooltip;
        // A small picture, so the row keeps the height of the others.
        return QApplication::style()
            ->standardIcon(it->second.Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning)
            .pixmap(14, 14);
    }
    return {};
}

void TQVXItemListModel::SetProblems(std::map<int, RowProblem> problems) {
    if (problems.empty() && m_problems.empty()) return;
    // Only the rows that had or have a marker change.
    std::vector<int> changed;
    // Old rows are collected too, so a row whose marker disappeared repaints without it; a row in
    // both maps is signalled twice, which only repeats the repaint.
    for (const auto &[row, problem] : m_problems)
        changed.push_back(row);
    for (const auto &[row, problem] : problems)
        changed.push_back(row);
    m_problems = std::move(problems);
    for (const int row : changed)
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row), index(row), {Qt::ToolTipRole, Qt::DecorationRole});
}
