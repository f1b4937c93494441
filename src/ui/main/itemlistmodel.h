#pragma once
// TQVXItemListModel: the rows of the Simple Mode list, kept as the script bytes
// the document built and turned into text only for the rows a view asks for,
// so a list of 100,000 rows costs one string and a table of offsets.

#include "model/itemrows.h"
#include "ui/common/markupdelegate.h"

#include <QAbstractListModel>

#include <memory>
#include <string>
#include <vector>

class TQVXItemListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // For any row: the markup of the row that shows the most text, so that a
    // view with uniform row sizes is as wide as its widest row, not its first.
    static constexpr int WidestRowRole = TQVXMarkupDelegate::WidestRowRole;

    // Rows separated by CR LF; exactly `rows` rows are taken (missing ones are empty).
    void SetItems(std::string items, std::size_t rows);
    // The rows shared with the document that built them.
    void SetItems(std::shared_ptr<const TQVXItemRows> items);
    void Clear() { SetItems(std::string(), 0); }
    QString Row(int row) const;
    QStringList Rows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<const TQVXItemRows> m_items = std::make_shared<const TQVXItemRows>();
    int m_widestRow = -1;
};
