#pragma once

#include "comparerun.h"
#include "gridexport.h"

#include <QAbstractTableModel>

namespace pbb {

/// The comparison list (or the export list) as a table of sixteen columns: the five key fields,
/// the name, the first year's five numbers and the second year's five numbers.
///
/// Numbers are shown with thousands grouped and no decimals in the configured separators; the
/// raw value comes back under Qt::EditRole. A row whose tax due differs between the two years
/// reports white text on red under the foreground and background roles, in every column.
class CompareModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 16;
    static constexpr int FirstNumberColumn = 6;

    explicit CompareModel(QObject *parent = nullptr);

    void setRows(QList<CompareRow> rows);
    void clear() { setRows({}); }
    const QList<CompareRow> &rows() const { return m_rows; }

    /// The view's field behind a column (KD_KECAMATAN ... NJOPX).
    static QString fieldName(int column);
    /// The column title ("KEC." ... "PBB (2)").
    static QString caption(int column);
    static bool isNumberColumn(int column) { return column >= FirstNumberColumn; }
    /// The text a number column shows: the ",0" format in the configured separators.
    static QString displayNumber(double value);
    /// The on-screen width of a column in pixels (the grids and the export use the same).
    static int columnWidth(int column);

    /// `rows` as the export grid shows them (for exports without a window): texts in the key
    /// and name columns, the ten numbers as numbers.
    static ExportGrid exportGrid(const QList<CompareRow> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<CompareRow> m_rows;
};

} // namespace pbb
