/*
 * Shows a Rows value as a flat, read-only table: setRows swaps the whole result inside a model
 * reset, so views drop what they had and read it anew.
 */
#include "rowsmodel.h"

namespace pbb {

void RowsModel::setRows(Rows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : m_rows.size();
}

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_rows.columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = m_rows.value(index.row(), index.column());
        // A null value becomes an empty string, so the view shows a blank cell.
        return v.isNull() ? QVariant(QString()) : v;
    }
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section < m_rows.columnCount())
        return m_rows.columns().at(section);
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

} // namespace pbb
