#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace pbb {

/// One column of a grid to export: its caption, how its values are written and its width.
struct ExportColumn
{
    enum class Kind {
        Text,    ///< written as text, left as the spreadsheet aligns text
        Integer, ///< a number, right-aligned
        Float,   ///< a number with the two-decimal format "0.00", right-aligned
    };
    QString caption;
    Kind kind = Kind::Text;
    int widthPixels = 64; ///< the column's width on screen
};

/// A grid as a window shows it, ready for ExportGridToWorkbook. Rows hold one value per column
/// (a shorter row is padded with blanks); null values stay blank. Numbers in Integer and Float
/// columns are written as numbers; dates as text in the configured date format.
struct ExportGrid
{
    QVector<ExportColumn> columns;
    QVector<QVector<QVariant>> rows;
    /// The width of the letter "W" in the grid's font, which turns pixel widths into the
    /// spreadsheet's character widths; 0 takes a typical 11 pixels.
    int letterWidthPixels = 0;
};

/// Writes `grid` as a new .xlsx workbook in `folder` (created when missing) under a file name of
/// its own made from the title and the time, and returns the full path. The first worksheet has
/// the title, institution line and subtitle in A1 to A3, the captions in row 4 (bold, grey,
/// centred) and one row per record from row 5; numeric columns are right-aligned, widths follow
/// the grid and the page is set to one page wide. Throws Error (Indonesian message) when the
/// folder cannot be written or the workbook cannot be completed. Safe under any C locale.
QString ExportGridToWorkbook(const ExportGrid &grid, const QString &title, const QString &institution,
                             const QString &subtitle, const QString &folder);

/// Writes the same workbook under `path`, all or nothing: an earlier file there is replaced only
/// by a complete one (OutputFile). Throws Error naming the file and the reason; the folder must
/// exist.
void WriteGridWorkbook(const ExportGrid &grid, const QString &title, const QString &institution,
                       const QString &subtitle, const QString &path);

} // namespace pbb
