#pragma once
#include "reports/DataSet.h"

#include <QAbstractTableModel>

namespace kv::reports {

// A data set as a read-only table (column titles as headers, values as EditRole), so
// the program's grid exports serve report data too.
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(const DataSet& rows, QObject* parent = nullptr) : QAbstractTableModel(parent), m_rows(rows) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows.rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows.columnCount(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const DataSet& m_rows;
};

} // namespace kv::reports
