#pragma once

#include "connection.h"
#include "statement.h"

#include <QDate>
#include <QString>

namespace pbb {

/// The filter controls of the executed-process window, as plain values.
struct SelectionFilter
{
    bool jadi = false;      // cbJadi "SPPT sdh Jadi": FTTP=1 instead of 0
    bool awal = false;      // cbAwal "Awal": any FUPD
    bool byDate = false;    // CheckBox5 "TANGGAL INPUT"
    QDate from, to;         // tgl_a, tgl_b
    bool byUser = false;    // CheckBox3 "User"
    QString nip;            // Edit7
    QString userName;       // Edit8
    QString idUser;         // Edit9
    bool terpilih = false;  // CheckBox1 "TERPILIH"
    QString year;           // Edit6 "TAHUN"
    QString nopel;          // "NO.PEL."
    QString kec, kel, blok; // Edit1, Edit2, Edit3
    QString urutFrom;       // Edit4
    QString urutTo;         // Edit5 (set to Edit4 when blank and a range is used)
};

/// Which list the statement is for: the grid and the run filter the user on IDUSER, the
/// printing window's selection on NIP_INPUT.
enum class SelectionPurpose { GridAndRun, PrintSelection };

/// The selection of staged rows, line by line. `filter.urutTo` takes `urutFrom` when the serial
/// range is used with an empty upper bound, as the window's edit does. `currentYear` is the
/// year rule's bound when "TERPILIH" is off.
Statement buildSelection(SelectionFilter &filter, SelectionPurpose purpose, const QString &currentYear);

/// The staged rows the selection finds on the staging database now, `filter` completed as
/// buildSelection() completes it. The print selection is read when the search is made: the run
/// marks those rows, after which the statement would no longer find the objects the printing
/// lists. Throws DbError.
Rows selectStaged(Connection &transfer, SelectionFilter &filter, SelectionPurpose purpose,
                  const QString &currentYear);

} // namespace pbb
