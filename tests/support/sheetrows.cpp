/*
 * Builds survey sheet rows for the tests as maps from column letter to text, lays them out as
 * SheetGrid sheets and stages them through the import run. Each row builder returns a Cells map.
 * withCells lays changes over a base. cellsGrid puts each map under a heading row, at the column
 * SheetGrid::columnIndex gives for each letter. stageCells turns such a grid into an ImportContext
 * with a RecordingSink and hands it to runImport for one category.
 */
#include "sheetrows.h"

#include "runsink.h"
#include "testenv.h"

namespace pbb::test {

Cells spopKeyCells(const QString &year, const QString &urut, const QString &name)
{
    // Only A, J and O come from the caller. Two calls that differ only in those three arguments
    // give rows that differ only in cells A, J and O.
    return {{"A", year},  {"B", "2025"}, {"C", "0007"}, {"D", "0012"}, {"G", "010"},
            {"H", "002"}, {"I", "003"},  {"J", urut},   {"K", "0"},    {"L", "20250007012"},
            {"O", name},  {"X", "100"},  {"Y", "AB"},   {"Z", "1"},    {"AB", "17/05/2025"}};
}

Cells spopCells(const QString &year, const QString &urut, const QString &name)
{
    // Built on the key cells, so both share one key. X goes from 100 to 250, because withCells
    // replaces a letter already present rather than keeping the first value.
    return withCells(spopKeyCells(year, urut, name), {{"M", "1"},
                                                      {"N", "2"},
                                                      {"P", "JL. MAWAR 3"},
                                                      {"Q", "001"},
                                                      {"R", "002"},
                                                      {"S", "SUKAMAJU"},
                                                      {"T", "TORVAN"},
                                                      {"U", "JL. KENANGA"},
                                                      {"V", "005"},
                                                      {"W", "013"},
                                                      {"X", "250"},
                                                      {"AC", "198001012005011001"},
                                                      {"AD", "198502022010012002"},
                                                      {"AE", "3519014505800001"}});
}

Cells lspopCells(const QString &year, const QString &urut, const QString &bng, const QString &jpb,
                 const QString &area, const QString &power)
{
    // A separate map, not built from spopKeyCells. Cells A to K match the key cells, but L holds
    // "NAMA" instead of the form number.
    return {{"A", year},  {"B", "2025"}, {"C", "0007"}, {"D", "0012"}, {"G", "010"}, {"H", "002"},
            {"I", "003"}, {"J", urut},   {"K", "0"},    {"L", "NAMA"}, {"N", bng},   {"O", jpb},
            {"P", area},  {"Q", "1"},    {"R", "1998"}, {"S", "-"},    {"T", power}, {"U", "1"},
            {"V", "2"},   {"W", "3"},    {"X", "4"},    {"Y", "5"},    {"Z", "6"}};
}

Cells distinctSpopCells(const QString &urut)
{
    // Only J varies. Unlike the key cells, it fills E and F, and X is written with a decimal comma
    // ("1234,56").
    return {{"A", "2025"},
            {"B", "2024"},
            {"C", "0007"},
            {"D", "0012"},
            {"E", "35"},
            {"F", "19"},
            {"G", "010"},
            {"H", "002"},
            {"I", "003"},
            {"J", urut},
            {"K", "0"},
            {"L", "20240007012"},
            {"M", "2"},
            {"N", "4"},
            {"O", "SITI RAHAYU"},
            {"P", "JL. MELATI 4"},
            {"Q", "004"},
            {"R", "011"},
            {"S", "SUMBERSARI"},
            {"T", "TORVAN"},
            {"U", "JL. KENANGA"},
            {"V", "005"},
            {"W", "013"},
            {"X", "1234,56"},
            {"Y", "AB"},
            {"Z", "1"},
            {"AB", "17/05/2024"},
            {"AC", "198001012005011001"},
            {"AD", "198502022010012002"},
            {"AE", "3519014505800001"}};
}

Cells distinctLspopCells(const QString &urut)
{
    // P uses a decimal comma ("72,5"), as the SPOP row does in X.
    return {{"A", "2025"}, {"B", "2024"}, {"C", "0007"}, {"D", "0012"}, {"G", "010"},  {"H", "002"},
            {"I", "003"},  {"J", urut},   {"K", "0"},    {"L", "NAMA"}, {"N", "1"},    {"O", "5"},
            {"P", "72,5"}, {"Q", "2"},    {"R", "1998"}, {"S", "2015"}, {"T", "1300"}, {"U", "3"},
            {"V", "4"},    {"W", "6"},    {"X", "7"},    {"Y", "8"},    {"Z", "9"}};
}

Cells withCells(Cells base, const Cells &changes)
{
    // Every key of changes replaces or adds its cell; keys only in base survive. For example, base
    // {X:100, O:name} with changes {X:250, M:1} gives {X:250, O:name, M:1}. base is taken by
    // value, so the caller's map is untouched.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base[it.key()] = it.value();
    return base;
}

SheetGrid cellsGrid(const QList<Cells> &rows, const QString &heading)
{
    // One extra row holds the heading. 31 columns are A through AE, the furthest letter the
    // builders here use.
    SheetGrid g(int(rows.size()) + 1, 31);
    // The heading takes row 0, so the i-th map lands on row i + 1. An empty map leaves that row
    // blank.
    g.setCell(0, 0, heading);
    for (int i = 0; i < rows.size(); ++i)
        for (auto it = rows.at(i).begin(); it != rows.at(i).end(); ++it)
            g.setCell(i + 1, SheetGrid::columnIndex(it.key().toLatin1().constData()), it.value());
    return g;
}

SheetGrid listGrid(const QStringList &heading, const QList<QStringList> &rows, int columns)
{
    // A heading shorter than columns leaves the rest of row 0 blank. A row longer than columns is
    // not cut short here.
    SheetGrid g(int(rows.size()) + 1, columns);
    for (int c = 0; c < heading.size(); ++c)
        g.setCell(0, c, heading.at(c));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            g.setCell(r + 1, c, rows.at(r).at(c));
    return g;
}

void stageCells(TestEnv &env, ImportCategory category, const QList<Cells> &rows)
{
    // The default heading fills row 0, so the staged rows are rows 1 and below.
    const SheetGrid g = cellsGrid(rows);
    RecordingSink sink;
    // loadedRowCount counts only the data rows, not the heading.
    ImportContext ctx{.master = env.master(), .grid = g, .loadedRowCount = int(rows.size()), .sink = sink};
    // Whatever the sink records is dropped when this function returns.
    runImport(category, ctx);
}

} // namespace pbb::test
