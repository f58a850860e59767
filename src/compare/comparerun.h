#pragma once

#include "statement.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <array>

namespace pbb {

class Connection;
class RunSink;

/// The area and the two years of a comparison, as typed in the window's edits.
struct CompareFilter
{
    QString thn1; // first year: its bills are the rows of the list
    QString thn2; // second year, compared with the first
    QString kec;
    QString kel;
    QString blok;
    QString urut1;
    QString urut2; // blank means "the same as urut1"
};

/// The quantities a row can differ in; the export takes the rows that differ in any ticked one.
enum class CompareChoice {
    LuasBumi = 0x01, // "LUAS BUMI"
    LuasBng = 0x02,  // "LUAS BANGUNAN"
    NjopBumi = 0x04, // "NJOP BUMI"
    NjopBng = 0x08,  // "NJOP BANGUNAN"
    Pbb = 0x10,      // "PBB"
};
Q_DECLARE_FLAGS(CompareChoices, CompareChoice)
Q_DECLARE_OPERATORS_FOR_FLAGS(CompareChoices)

/// One line of the comparison list (a row of the in-memory view of ISIAN_SPPT).
///
/// The numbers follow the view's NUMERIC(18,2) fields: they hold whole cents, so two bills whose
/// unrounded tax differs only below a cent compare equal, as they print.
struct CompareRow
{
    enum Number { LuasBumi, LuasBng, NjopBumi, NjopBng, Pbb };

    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp, nmWp;
    std::array<double, 5> first{};  // TOTAL_LUAS_BUMI, TOTAL_LUAS_BNG, NJOP_BUMI, NJOP_BNG, NJOP
    std::array<double, 5> second{}; // the same with X: the second year's bill, else 0

    bool differsIn(Number n) const { return first[n] != second[n]; }
    /// The colouring rule: NJOP (tax due of the first year) against NJOPX.
    bool taxDiffers() const { return differsIn(Pbb); }
    /// True when any ticked quantity differs; false when nothing is ticked.
    bool differs(CompareChoices choices) const;
};

} // namespace pbb

// Its members are all relocatable, so a growing list moves rows as plain memory.
Q_DECLARE_TYPEINFO(pbb::CompareRow, Q_RELOCATABLE_TYPE);

namespace pbb {

/// What a comparison produced.
struct CompareResult
{
    CompareFilter filter;   // as used: blank years and urut2 filled in (the window shows them)
    QList<CompareRow> rows; // rows of ISIAN_SPPT first, then the first year's bills in statement order
    int tableRows = 0;      // rows the view loaded from ISIAN_SPPT
    int firstYearBills = 0;
    int secondYearBills = 0;
    int matched = 0; // list rows that found a second-year bill

    int taxDiffering() const;
};

/// Lists the bills (PBB.SPPT) of one tax year beside the bills of the same objects in another
/// year. Reads only: the national session for the bills and the master database for the rows
/// ISIAN_SPPT holds (which join the list as the view would show them); nothing is written.
///
/// Second-year bills are matched by their trimmed five-part key through a hash table, so the
/// cost grows with the number of bills, not with its square; when several second-year bills
/// share a key the last one in statement order wins.
///
/// A first year that is not a whole number throws InputError before any statement runs;
/// database errors come back as DbError.
class CompareRun
{
public:
    /// `currentYear` fills a blank first year (the window passes IBMaster::currentYear()).
    CompareRun(Connection &national, Connection &master, const QString &currentYear);

    /// Runs the comparison for `filter`. The sink is only pumped now and then on long lists.
    CompareResult run(const CompareFilter &filter, RunSink &sink);

    /// Fills the blanks the way the window does before it reads anything: a blank or "-" first
    /// year becomes `currentYear`, a blank or "-" second year the first minus one, a blank
    /// `urut2` takes `urut1`. Throws InputError when the first year is not an integer.
    static CompareFilter resolve(const CompareFilter &filter, const QString &currentYear);

    /// The bill statement of one year for the area of `filter` (each filter on its own).
    static Statement billStatement(const QString &year, const CompareFilter &filter);

    /// The rows that differ in any of `choices` (none when nothing is ticked), numbers unchanged.
    static QList<CompareRow> differing(const QList<CompareRow> &rows, CompareChoices choices);

    /// The choices named on a command line: LUAS_BUMI, LUAS_BNG, NJOP_BUMI, NJOP_BNG, PBB
    /// (case-insensitive, separated by commas). Throws InputError on an unknown name.
    static CompareChoices parseChoices(const QString &text);

private:
    QList<CompareRow> loadTableRows();

    Connection &m_national;
    Connection &m_master;
    QString m_currentYear;
};

} // namespace pbb
