#pragma once

#include "nop.h"

#include <QList>
#include <QString>

namespace pbb {

/// The written sample workbooks of the categories that work on existing objects.
struct OtherSampleBooks
{
    QString nonAktif;      // folder + "/NON_AKTIF_" + year + ".xlsx"
    QString mskIndividu;   // "MSK_INDIVIDU_"
    QString nilaiBumi;     // "NILAI_BUMI_"
    QString nilaiBangunan; // "NILAI_BANGUNAN_"
    QString updateObjSbj;  // "UPDATE_OBJ_SBJ_"
    QString penetapan;     // "PENETAPAN_"
};

/// Writes one sample workbook for each of "NON AKTIF", "MSK INDIVIDU", "NILAI BUMI",
/// "NILAI BANGUNAN", "UPDATE OBJ/SBJ" and "PENETAPAN" into `folder` (which must exist), listing
/// objects of `nops` (existing objects of the office), so that each category can be loaded and
/// run as it is. Sheets have a heading row and the category's columns; codes are text cells
/// (leading zeros kept), values numbers and dates date cells.
///
/// Each book takes its own slice of the list, so that marking objects "HAPUS", giving them
/// individual values or correcting their owners leaves the objects of the other books alone:
/// NON AKTIF the first 5, MSK INDIVIDU the next 5 (building 1), UPDATE OBJ/SBJ the next 5,
/// and NILAI BUMI, NILAI BANGUNAN (building 1) and PENETAPAN the first 20 after those. With
/// fewer objects the slices wrap around the list. `year` is the tax year of the rows that carry
/// one.
///
/// Throws Error when `nops` is empty or a workbook cannot be written (the message names it).
OtherSampleBooks writeOtherSampleBooks(const QString &folder, const QList<Nop> &nops, const QString &year);

} // namespace pbb
