#pragma once

#include "statement.h"

#include <QString>
#include <QVariant>

namespace pbb {

class Connection;

/// The filter fields of the printing window as plain values: `thn`, `kec`, `kel`, `blok`,
/// `urut1`, `urut2`.
struct BillFilter
{
    QString year;
    QString kec, kel, blok;
    QString urut1, urut2;
};

/// Who reads bills from PBB.SPPT: the filter ("&Proses" and the add button), the opening
/// of the window over the shared print selection, or a line of a NOP workbook. They differ
/// in which levels are added, in the serial clause and in the book clause.
enum class BillCaller { Filter, Opening, Workbook };

/// `lihat_range`: the payable-amount limit of a bill book from REF_BUKU on the master
/// database. Kind "MAX" (trimmed, any case) reads NILAI_MAX_BUKU, any other kind
/// NILAI_MIN_BUKU; 0 when the book has no row. Database errors come through as DbError.
double lihat_range(Connection &basdat, const QString &kind, const QString &book);

/// The ten limits of books 1 to 5, read once before a statement is built.
struct BookLimits
{
    double min[6] = {};
    double max[6] = {};

    static BookLimits read(Connection &basdat);
};

/// The amounts PX1 and PX2 of the book clause for a `CbBuku` text: the lower limit of the
/// book named by the first character of the trimmed text and the upper limit of the book named
/// by its last ("2,3,4": lowest of book 2 to highest of book 4). A character that names no
/// book leaves its limit null, which selects nothing.
struct BookRange
{
    QVariant low, high;
    static BookRange of(const BookLimits &limits, const QString &books);
};

/// The bill statement on the national session, built line by line:
/// - every caller: the bill columns of PBB.SPPT for the office codes and the year `P07`;
/// - Filter: district `P03`, village `P04`, block `P05` each only when it and every level
///   above it are given, "AND (NO_URUT BETWEEN :P06 AND :P06X)" only when both serials are
///   given, and the book clause;
/// - Opening: all three levels and "AND (NO_URUT =:P06)", no book clause;
/// - Workbook: all three levels, "AND NO_URUT =:P06" and the book clause;
/// ordered by district, village, block, serial and kind. No condition on the object kind, so
/// every kind of a NOP comes back, the lowest first. `books` is needed by Filter and Workbook.
Statement buildBillStatement(BillCaller caller, const BillFilter &filter, const QString &kdPropinsi,
                             const QString &kdDati2, const BookRange &books = {});

} // namespace pbb
