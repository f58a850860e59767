#pragma once

#include "importruns.h"
#include "sheetgrid.h"

#include <QString>
#include <QVector>

namespace pbb {

class RunSink;

/// One cell of a loaded sheet that the chosen category's import would refuse, or one it would
/// take but that points at a mistake in the sheet.
struct CheckFinding
{
    int sheetRow = 0; ///< the row as the spreadsheet numbers it (grid row + 1)
    QString column;   ///< column letters; "B+C+D" for a value made of several cells
    QString value;    ///< the cell text, trimmed
    QString reason;   ///< "bukan angka", "bukan tanggal (dd/MM/yyyy)", ...
    /// true: "Proses" stops at this row with an error (the rows before it stay imported).
    /// false: the row is imported, but probably not as meant (an empty name, a NOP part that
    /// is short or not digits and so names no object).
    bool rejected = true;
    /// The run passes the row over without a word (its year cell reads empty).
    bool skipped = false;

    /// "Baris 5 kolom X: \"12a\" bukan angka", the form of the import's own error text; a
    /// warning ends with " (tetap di-import)", a row the run passes over with " (baris dilewati)".
    QString line() const;
};

/// What the check found in a loaded sheet for one category.
struct ImportCheck
{
    int checkedRows = 0; ///< data rows (column A not blank) looked at
    QVector<CheckFinding> findings;

    /// Sheet rows with at least one rejected cell / with warnings only.
    int rejectedRows() const;
    int warningRows() const;
    bool clean() const { return findings.isEmpty(); }
};

/// Checks every data row of a loaded grid (grid row 1 on, column A not blank, as the runs walk
/// it) the way the category's run converts it: numbers, dates, building numbers and use codes
/// through the same conversions as the run; texts against the widths of the local staging
/// procedures and tables the run writes them to (longer texts make the database refuse the
/// row). Also what the reader saw that the texts cannot tell: a formula saved without its value,
/// a cell covered by a merged range, a hidden first sheet read instead of the visible one.
/// Reads no database, so it can run right after "Load File". What the national schema
/// holds (an object that does not exist, a missing date there) is not checked.
ImportCheck checkImportSheet(ImportCategory category, const SheetGrid &grid);

/// The most findings the log lists one by one; the rest are counted.
constexpr int MaxLoggedFindings = 300;

/// Writes the check into the log: a heading, one line per finding (the first MaxLoggedFindings)
/// and a summary.
void logImportCheck(RunSink &sink, ImportCategory category, const ImportCheck &check);

/// A text cell the category stages into the local database, and the most characters the
/// procedure and the table take for it.
struct StagedTextWidth
{
    const char *column;
    int width;
};
/// The category's plain text-width rules (the form-number cells, whose rule depends on their
/// digits, are not listed). Empty for categories that write only to the national schema.
QVector<StagedTextWidth> stagedTextWidths(ImportCategory category);

} // namespace pbb
