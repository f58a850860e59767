/*
 * Shows comparison rows as a flat sixteen-column Qt table model and builds export grids from the
 * same columns. One static table supplies each column's field, caption and pixel width to the view
 * and to exportGrid() alike. textOf() and numberOf() map a column index to a row field. Columns
 * from FirstNumberColumn onward are numbers: the first five come from the first year, the last
 * five from the second.
 */
#include "comparemodel.h"

#include "applocale.h"

#include <QColor>

namespace pbb {

namespace {

struct ColumnDef
{
    const char *field;
    const char *caption;
    int width; // pixels
};

// The order must agree with textOf() and numberOf(): 0-4 keys, 5 the name, 6-10 first year, 11-15
// second year. The array's size is fixed at ColumnCount.
constexpr ColumnDef columns[CompareModel::ColumnCount] = {
    {"KD_KECAMATAN", "KEC.", 40},
    {"KD_KELURAHAN", "KEL.", 40},
    {"KD_BLOK", "BLOK.", 44},
    {"NO_URUT", "URUT", 44},
    {"KD_JNS_OP", "JNS", 32},
    {"NM_WP", "NAMA", 190},
    {"TOTAL_LUAS_BUMI", "BUMI (1)", 72},
    {"TOTAL_LUAS_BNG", "BNG (1)", 72},
    {"NJOP_BUMI", "N_BUMI (1)", 96},
    {"NJOP_BNG", "N_BNG (1)", 96},
    {"NJOP", "PBB (1)", 80},
    {"TOTAL_LUAS_BUMIX", "BUMI (2)", 72},
    {"TOTAL_LUAS_BNGX", "BNG (2)", 72},
    {"NJOP_BUMIX", "N_BUMI (2)", 96},
    {"NJOP_BNGX", "N_BNG (2)", 96},
    {"NJOPX", "PBB (2)", 80},
};

// Only text columns (0..5) reach here; every index from 5 up falls to the name.
const QString &textOf(const CompareRow &r, int column)
{
    switch (column) {
    case 0:
        return r.kdKecamatan;
    case 1:
        return r.kdKelurahan;
    case 2:
        return r.kdBlok;
    case 3:
        return r.noUrut;
    case 4:
        return r.kdJnsOp;
    default:
        return r.nmWp;
    }
}

double numberOf(const CompareRow &r, int column)
{
    // Column 8 gives i = 2, first[2] (NJOP_BUMI); column 13 gives i = 7, second[2] (NJOP_BUMIX).
    const int i = column - CompareModel::FirstNumberColumn;
    return i < 5 ? r.first[i] : r.second[i - 5];
}

} // namespace

CompareModel::CompareModel(QObject *parent) : QAbstractTableModel(parent) {}

void CompareModel::setRows(QList<CompareRow> rows)
{
    // The whole list is replaced, so views are told to drop everything rather than being given
    // per-row signals.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString CompareModel::fieldName(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(columns[column].field) : QString();
}

QString CompareModel::caption(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(columns[column].caption) : QString();
}

int CompareModel::columnWidth(int column)
{
    // An index out of range gets a default width of 64 pixels instead of reading past the table.
    return column >= 0 && column < ColumnCount ? columns[column].width : 64;
}

ExportGrid CompareModel::exportGrid(const QList<CompareRow> &rows)
{
    ExportGrid grid;
    for (int c = 0; c < ColumnCount; ++c)
        grid.columns << ExportColumn{caption(c),
                                     isNumberColumn(c) ? ExportColumn::Kind::Float : ExportColumn::Kind::Text,
                                     columnWidth(c)};
    grid.rows.reserve(rows.size());
    for (const CompareRow &r : rows) {
        QVector<QVariant> values;
        values.reserve(ColumnCount);
        for (int c = 0; c < ColumnCount; ++c)
            values << (isNumberColumn(c) ? QVariant(numberOf(r, c)) : QVariant(textOf(r, c)));
        grid.rows << values;
    }
    return grid;
}

QString CompareModel::displayNumber(double value)
{
    return AppLocale::instance().groupedNumber(value, 0);
}

int CompareModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CompareModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CompareModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const CompareRow &r = m_rows.at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // DisplayRole gives grouped text with no decimals; EditRole gives the unformatted value.
        return isNumberColumn(c) ? QVariant(displayNumber(numberOf(r, c))) : QVariant(textOf(r, c));
    case Qt::EditRole:
        return isNumberColumn(c) ? QVariant(numberOf(r, c)) : QVariant(textOf(r, c));
    case Qt::TextAlignmentRole:
        return isNumberColumn(c) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                 : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // The colours depend only on the row, so a differing row is marked in every column.
        return r.taxDiffers() ? QVariant(QColor(Qt::white)) : QVariant();
    case Qt::BackgroundRole:
        return r.taxDiffers() ? QVariant(QColor(Qt::red)) : QVariant();
    default:
        return {};
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return caption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace pbb
