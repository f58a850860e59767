/*
 * Adds single bills to the selection list from workbook lines or from the filter fields, each
 * through one bill statement on the national session. put decides between refreshing a listed row
 * and appending a new one, and message turns the add button's outcome into its text.
 */
#include "billlist.h"

#include "connection.h"
#include "ibmaster.h"
#include "selectionlist.h"
#include "sheetgrid.h"

namespace pbb {

BillListRun::BillListRun(IBMaster &master) : m_master(master) {}

QString BillListRun::message(InputOutcome outcome)
{
    // Only the failures have text; Appended and Refreshed fall through to the empty string.
    switch (outcome) {
    case InputOutcome::MissingKec:
        return QStringLiteral("Kecamatan masih kosong");
    case InputOutcome::MissingKel:
        return QStringLiteral("Kelurahan masih kosong");
    case InputOutcome::MissingBlok:
        return QStringLiteral("Blok masih kosong");
    case InputOutcome::MissingUrut1:
        return QStringLiteral("No.Urut masih kosong");
    case InputOutcome::NotFound:
        return QStringLiteral("Data tidak ditemukan...");
    case InputOutcome::Appended:
    case InputOutcome::Refreshed:
        break;
    }
    return {};
}

// The first bill of `bills` refreshes the row matching the NOP, or becomes a new row.
// Returns true when it refreshed.
bool BillListRun::put(const Rows &bills, const QString &kec, const QString &kel, const QString &blok,
                      const QString &urut, const QString &year, SelectionList &list)
{
    const QString prefix = m_master.settings().verifyLinkPrefix;
    // A negative index means no row matches. A match keeps its place in the list, and only its
    // contents are refilled from the first bill.
    const int match = list.findMatch(kec, kel, blok, urut, year);
    if (match >= 0) {
        SelectionRow row = list.at(match);
        fillSelectionRow(row, bills, 0, year, prefix, true);
        list.replace(match, row);
        return true;
    }
    SelectionRow row;
    fillSelectionRow(row, bills, 0, year, prefix);
    list.append(row);
    return false;
}

int BillListRun::addFromWorkbook(const SheetGrid &sheet, const QString &books, SelectionList &list)
{
    // Book limits are read once per workbook, not once per line.
    const BookRange range = BookRange::of(BookLimits::read(m_master.basdat()), books);
    int added = 0;
    // Row 0 is the heading line and is skipped. Lines with a blank year are skipped too, so gaps
    // in the sheet do not end the loop.
    for (int r = 1; r < sheet.rowCount(); ++r) {
        BillFilter f;
        f.year = sheet.cell(r, 0).trimmed();
        if (f.year.isEmpty())
            continue;
        f.kec = sheet.cell(r, 1).trimmed();
        f.kel = sheet.cell(r, 2).trimmed();
        f.blok = sheet.cell(r, 3).trimmed();
        f.urut1 = sheet.cell(r, 4).trimmed();
        const Rows bills = m_master.dbOra().select(
            buildBillStatement(BillCaller::Workbook, f, m_master.kdPropinsi(), m_master.kdDati2(), range));
        if (bills.isEmpty())
            continue;
        put(bills, f.kec, f.kel, f.blok, f.urut1, f.year, list);
        // A refreshed row counts as added, the same as an appended one.
        ++added;
    }
    return added;
}

BillListRun::InputOutcome BillListRun::addOne(BillFilter &f, const QString &books, SelectionList &list)
{
    if (f.kec.trimmed().isEmpty())
        return InputOutcome::MissingKec;
    if (f.kel.trimmed().isEmpty())
        return InputOutcome::MissingKel;
    if (f.blok.trimmed().isEmpty())
        return InputOutcome::MissingBlok;
    if (f.urut1.trimmed().isEmpty())
        return InputOutcome::MissingUrut1;
    // An empty second serial makes the range a single serial, so the statement still gets its
    // BETWEEN clause, which needs both serials.
    if (f.urut2.trimmed().isEmpty())
        f.urut2 = f.urut1;
    const BookRange range = BookRange::of(BookLimits::read(m_master.basdat()), books);
    const Rows bills = m_master.dbOra().select(
        buildBillStatement(BillCaller::Filter, f, m_master.kdPropinsi(), m_master.kdDati2(), range));
    if (bills.isEmpty())
        return InputOutcome::NotFound;
    const bool refreshed = put(bills, f.kec, f.kel, f.blok, f.urut1, f.year, list);
    // The serials are cleared only after a bill was found, so they stay in place for correction on
    // every failed outcome.
    f.urut1.clear();
    f.urut2.clear();
    return refreshed ? InputOutcome::Refreshed : InputOutcome::Appended;
}

} // namespace pbb
