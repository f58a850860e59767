#pragma once

#include "connection.h"

#include <QAbstractTableModel>

namespace pbb {

/// Read-only table model over rows read by Connection::select, for list grids that show a
/// query's result (the lookup dialogs, result lists). Column captions are the column names.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(Rows rows);
    void clear() { setRows(Rows()); }
    const Rows &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Rows m_rows;
};

} // namespace pbb
