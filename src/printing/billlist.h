#pragma once

#include "billstatement.h"

namespace pbb {

class IBMaster;
class Rows;
class SelectionList;
class SheetGrid;

/// Adds bills to the selection list one NOP at a time: from the lines of a NOP workbook
/// ("&Ambil Excell") or from the filter fields (the add button). A NOP adds at most one bill,
/// the first its statement returns (the lowest object kind); a row already listed for the same
/// district, village, block, serial and year is refreshed instead of a second row appended.
///
/// Database errors come through as DbError.
class BillListRun
{
public:
    /// What the add button did.
    enum class InputOutcome {
        MissingKec,
        MissingKel,
        MissingBlok,
        MissingUrut1,
        NotFound,
        Appended,
        Refreshed
    };

    explicit BillListRun(IBMaster &master);

    /// Every line of the workbook from the second on whose column A is not blank: year (A),
    /// district (B), village (C), block (D) and serial (E), within the books of `books`.
    /// Lines that match no bill are skipped without a word. Returns the lines that added or
    /// refreshed a row.
    int addFromWorkbook(const SheetGrid &sheet, const QString &books, SelectionList &list);

    /// The add button: checks district, village, block and first serial in that order, sets an
    /// empty `urut2` to `urut1`, and adds or refreshes the first bill of the range, matched on
    /// `urut1` and the year. Empties both serials when a bill was found.
    InputOutcome addOne(BillFilter &filter, const QString &books, SelectionList &list);

    /// The message of an outcome that adds nothing ("Kecamatan masih kosong", ...,
    /// "Data tidak ditemukan..."); empty for the others.
    static QString message(InputOutcome outcome);

private:
    bool put(const Rows &bills, const QString &kec, const QString &kel, const QString &blok,
             const QString &urut, const QString &year, SelectionList &list);

    IBMaster &m_master;
};

} // namespace pbb
