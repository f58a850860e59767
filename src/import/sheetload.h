#pragma once

#include "importruns.h"
#include "sheetgrid.h"

#include <QString>
#include <QVector>

namespace pbb {

/// One line of the import window's row list (`DBGrid1`): the object's key parts and name from the
/// category's columns, and 0 as land and building value.
struct ListedRow
{
    int gridRow = 0; ///< the grid row it came from (sheet row - 1)
    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp, nmWp;
    QString noBng; ///< the building number of an LSPOP / LSPOP THOK row (column N), else empty
    double njopBumi = 0;
    double njopBng = 0;
};

/// Reads the first worksheet of a workbook (.xls or .xlsx) into the grid the runs read
/// (`StringGrid1`): sheet row r in grid row r - 1, and two empty rows past the last used row,
/// so R used rows give R + 2 grid rows. Throws InputError naming the file and the reason.
SheetGrid loadWorkbookGrid(const QString &path);

/// The data rows of a loaded grid: every row from grid row 1 on whose column A is not blank,
/// with district, village, block, serial, kind and name from the category's columns
/// ("SPOP"/"UPDATE OBJ/SBJ": G..K and O; "LSPOP"/"LSPOP THOK": G..K and L, and the building
/// number from N; the others: A..F).
/// Cells are trimmed. Grid row 0 is the heading and never listed.
QVector<ListedRow> listSheetRows(const SheetGrid &grid, ImportCategory category);

/// A workbook loaded for an import: its grid, its listed rows and LoadedRowCount.
struct LoadedWorkbook
{
    QString path;
    SheetGrid grid;
    QVector<ListedRow> rows;
    int LoadedRowCount = 0;
};

/// loadWorkbookGrid + listSheetRows, as "Load File" and `pbb-import import` do.
LoadedWorkbook loadWorkbookForImport(const QString &path, ImportCategory category);

} // namespace pbb
