/*
 * Builds an export grid from a table view and hands a finished workbook file to the desktop.
 * exportGridFromView walks the view's header to get the visible columns in screen order, samples
 * each column's model values to pick a kind through kindOf, and then copies every model row. Text
 * columns take display text and numeric columns take raw edit values, so numbers reach the
 * workbook unformatted.
 */
#include "openworkbook.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

namespace pbb {

bool openWorkbook(const QString &path)
{
    // Without a real display there is nothing to open the file in, so offscreen, minimal and
    // unnamed platforms return false before any launcher is tried.
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") ||
        platform.startsWith(QLatin1String("minimal")))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Only the integer and floating types listed here give a numeric kind; strings holding digits,
// booleans, dates and everything else fall to Text.
static ExportColumn::Kind kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return ExportColumn::Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ExportColumn::Kind::Float;
    default:
        return ExportColumn::Kind::Text;
    }
}

ExportGrid exportGridFromView(const QTableView &view)
{
    ExportGrid grid;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return grid;
    grid.letterWidthPixels = QFontMetrics(view.font()).horizontalAdvance(QLatin1Char('W'));

    // Columns in the order the user sees them, hidden ones left out.
    QVector<int> logical;
    const QHeaderView *header = view.horizontalHeader();
    // Walking visual positions keeps columns the user dragged: with column 2 moved to the front,
    // logical becomes {2, 0, 1}.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!view.isColumnHidden(column))
            logical << column;
    }
    const int rows = model->rowCount();
    for (int column : std::as_const(logical)) {
        ExportColumn col;
        col.caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        col.widthPixels = view.columnWidth(column);
        for (int r = 0; r < rows; ++r) {
            const QVariant v = model->data(model->index(r, column), Qt::EditRole);
            // Null values and empty strings are skipped, so a column whose first rows are blank
            // takes its kind from the first filled row; a column with no filled row keeps the
            // default kind of ExportColumn.
            if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
                col.kind = kindOf(v);
                break;
            }
        }
        grid.columns << col;
    }
    grid.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> values;
        values.reserve(logical.size());
        for (int i = 0; i < logical.size(); ++i) {
            const QModelIndex index = model->index(r, logical.at(i));
            // Text columns take the display form the user sees, while numeric columns take the
            // edit value, so a formatted 1.234,50 reaches the workbook as the number itself.
            values << (grid.columns.at(i).kind == ExportColumn::Kind::Text
                           ? model->data(index, Qt::DisplayRole)
                           : model->data(index, Qt::EditRole));
        }
        grid.rows << values;
    }
    return grid;
}

} // namespace pbb
