#pragma once

#include "connection.h"
#include "importruns.h"
#include "nop.h"
#include "retainingsession.h"
#include "runsink.h"
#include "sheetgrid.h"
#include "stagingcall.h"

#include <QDate>
#include <QString>
#include <functional>

namespace pbb {

/// One row of a loaded sheet with the conversions the staging imports apply to its cells.
///
/// A cell that does not convert throws InputError naming the sheet row, the column letter and
/// the text, so the user can find it in the workbook.
class SheetRow
{
public:
    SheetRow(const SheetGrid &grid, int row) : m_grid(grid), m_row(row) {}

    int gridRow() const { return m_row; }
    /// Grid row 0 is sheet row 1.
    int sheetRow() const { return m_row + 1; }

    /// The cell trimmed.
    QString text(const char *column) const { return m_grid.cell(m_row, column).trimmed(); }
    /// 0 for "-" or blank, else the number in the configured format rounded to two decimals.
    double number(const char *column) const;
    /// number() of a quantity that cannot be below 0 (an area, floors, power, a count, a value).
    double amount(const char *column) const;
    /// A date in the configured short date format.
    QDate date(const char *column) const;
    /// A whole number (the building number).
    int wholeNumber(const char *column) const;
    /// The building-use code as two digits.
    QString jpbCode(const char *column) const;
    /// The NOP of cells G to K, completed with the office codes.
    Nop nop(const QString &kdPropinsi, const QString &kdDati2) const;

    /// The number of a text (see number()); `ok` false when the text is not a number.
    static double cellNumber(const QString &text, bool *ok);
    /// "5" and "05" give "05", "12" gives "12"; empty when the text is not a whole number from
    /// 0 to 99 (the code also names a detail table, so it has one or two digits).
    static QString twoDigitJpb(const QString &text);

    // Why a cell text does not convert as number(), date(), wholeNumber() or jpbCode() would
    // take it ("bukan angka", ...); empty when it converts. The conversions above throw with
    // these texts, and the check before an import reports them, so both agree.
    static QString numberProblem(const QString &text);
    static QString amountProblem(const QString &text);
    static QString dateProblem(const QString &text);
    static QString wholeNumberProblem(const QString &text);
    static QString jpbProblem(const QString &text);

private:
    [[noreturn]] void bad(const char *column, const QString &what) const;
    const SheetGrid &m_grid;
    int m_row;
};

/// What the three staging imports (SPOP, LSPOP, LSPOP THOK) share: the walk over the sheet
/// with gauge, row list and clock, the building cells, and the run's session on TRANSFER with
/// the staging call, the look-up of staged rows and the land-row delete.
///
/// Each sheet row is one unit of the session: a row that fails leaves nothing behind, while the
/// rows before it are committed before the error goes up. Rows are committed in groups bounded
/// by time (RetainingSession) and at the end of the run. Errors are thrown: InputError for a
/// cell, DbError with the client's text for a statement.
class StagingImport
{
public:
    explicit StagingImport(ImportContext &ctx);
    virtual ~StagingImport() = default;
    StagingImport(const StagingImport &) = delete;
    StagingImport &operator=(const StagingImport &) = delete;

    /// Runs over every grid row from 1 to the row count + 1 (the rows past the data are empty).
    void run();

    /// The building parameters from an LSPOP sheet row (cells N to Z) and the constants.
    static void setBuildingFromSheet(StagingCall &call, const SheetRow &row);

protected:
    /// Called once before the first row.
    virtual void prepare() {}
    /// Handles one data row (column A not blank).
    virtual void processRow(const SheetRow &row) = 0;

    QString kdPropinsi() const;
    QString kdDati2() const;

    /// Writes "Proses NOP." + display NOP + " - " + name.
    void logObject(const Nop &nop, const QString &name);
    /// Executes the staging call within the current row and lets the window breathe.
    void stage(StagingCall &call);
    /// Deletes the object's land row of the year within the current row and lets the window breathe.
    void deleteLandRow(const Nop &nop, const QString &year);

    ImportContext &m_ctx;
    RetainingSession m_transfer; // TRANSFER, for this run
    StagingCall m_call;          // prepared in m_transfer, so it goes first
};

/// The look-up of an object's staged rows for a year, lowest building number first.
Rows selectStagedObject(RetainingSession &transfer, const Nop &nop, const QString &year);

/// The walk over the sheet that the imports into the staging journal share: the log cleared,
/// the gauge over grid rows 1 to the row count + 1 (the rows past the data are empty) and moved
/// before each row, every data row (column A not blank) named to the context's row list and
/// handed to `processRow`, the clock after every row. `beforeFirstRow` runs once, after the
/// gauge is set and before the first row.
void walkStagingSheet(ImportContext &ctx, const std::function<void(const SheetRow &)> &processRow,
                      const std::function<void()> &beforeFirstRow = {});

} // namespace pbb
