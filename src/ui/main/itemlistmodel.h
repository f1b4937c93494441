#pragma once
// TQVXItemListModel: the rows of the Simple Mode list, kept as the script bytes
// BuildItems returned and turned into text only for the rows a view asks for,
// so a list of 100,000 rows costs one string and a table of offsets.

#include <QAbstractListModel>

#include <string>
#include <vector>

class TQVXItemListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // Rows separated by CR LF; exactly `rows` rows are taken (missing ones are empty).
    void SetItems(std::string items, std::size_t rows);
    void Clear() { SetItems({}, 0); }
    QString Row(int row) const;
    QStringList Rows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  private:
    std::string m_items;
    std::vector<std::size_t> m_starts; // one past the last row: items.size() + 2
};
