#include "sheetload.h"

#include "workbookreader.h"

namespace pbb {

SheetGrid loadWorkbookGrid(const QString &path)
{
    SheetGrid grid = WorkbookReader::readFirstSheet(path);
    // Runs walk one row past the grid and read the rows after the data as empty ones; the grid
    // keeps two of them, as the loaded sheet always has.
    grid.resize(grid.rowCount() + 2, grid.columnCount());
    return grid;
}

QVector<ListedRow> listSheetRows(const SheetGrid &grid, ImportCategory category)
{
    int kec = 0, name = 5; // the other five categories: A..E and F
    int building = -1;
    switch (category) {
    case ImportCategory::Spop:
    case ImportCategory::UpdateObjSbj:
        kec = SheetGrid::columnIndex("G");
        name = SheetGrid::columnIndex("O");
        break;
    case ImportCategory::Lspop:
    case ImportCategory::LspopThok:
        kec = SheetGrid::columnIndex("G");
        name = SheetGrid::columnIndex("L");
        building = SheetGrid::columnIndex("N");
        break;
    default:
        break;
    }

    QVector<ListedRow> rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(r, 0).trimmed().isEmpty())
            continue;
        ListedRow line;
        line.gridRow = r;
        line.kdKecamatan = grid.cell(r, kec).trimmed();
        line.kdKelurahan = grid.cell(r, kec + 1).trimmed();
        line.kdBlok = grid.cell(r, kec + 2).trimmed();
        line.noUrut = grid.cell(r, kec + 3).trimmed();
        line.kdJnsOp = grid.cell(r, kec + 4).trimmed();
        line.nmWp = grid.cell(r, name).trimmed();
        if (building >= 0)
            line.noBng = grid.cell(r, building).trimmed();
        rows.append(line);
    }
    return rows;
}

LoadedWorkbook loadWorkbookForImport(const QString &path, ImportCategory category)
{
    LoadedWorkbook loaded;
    loaded.path = path;
    loaded.grid = loadWorkbookGrid(path);
    loaded.rows = listSheetRows(loaded.grid, category);
    loaded.LoadedRowCount = int(loaded.rows.size());
    return loaded;
}

} // namespace pbb
