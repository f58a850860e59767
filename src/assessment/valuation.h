#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pbb {

class IBMaster;
class Rows;

/// A land row of PBB.DAT_OP_BUMI as the import window's valuation reads it.
struct LandValuationRow
{
    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp; // trimmed
    double noBumi = 0;
    QString kdZnt; // trimmed
    double luasBumi = 0;

    /// Reads the columns of the same names from row `r` (NULL numbers give 0).
    static LandValuationRow fromRow(const Rows &rows, int r);
};

/// A building row of PBB.DAT_OP_BANGUNAN as the import window's valuation reads it.
struct BuildingValuationRow
{
    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp; // trimmed
    double noBng = 0;
    QString kdJpb; // trimmed
    double luasBng = 0;
    double jmlLantaiBng = 0;

    static BuildingValuationRow fromRow(const Rows &rows, int r);
};

/// The values of one staged row (`SPPT_LSPOP`) that the transfer run's valuation reads.
struct StagedValuationRow
{
    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp; // trimmed
    QString thnPajakSppt;                                      // the tax year of the row
    QString znt;                                               // zone code, trimmed
    double totalLuasBumi = 0;                                  // land area
    double noBng = 0;                                          // building number
    QString kdJpb;                                             // building-use code, trimmed
    double luasBng = 0;                                        // building area
    double jmlLantaiBng = 0;                                   // storeys

    /// Reads KD_KECAMATAN … KD_JNS_OP, THN_PAJAK_SPPT, ZNT, TOTAL_LUAS_BUMI, NO_BNG, KD_JPB,
    /// LUAS_BNG and JML_LANTAI_BNG from row `r` of a select on SPPT_LSPOP.
    static StagedValuationRow fromRow(const Rows &rows, int r);
};

// Import window ("NILAI BUMI", "NILAI BANGUNAN"): the procedures value and store (flag 1).

/// Values a land row with PBB.PENILAIAN_BUMI for the year `year` (district "7" uses 2013) and
/// lets the procedure store it. Returns the procedure's value, or nothing when the row's zone
/// is "-" (no call is made). Throws InputError when the land number or area is not a whole
/// number, DbError for the server's errors.
std::optional<double> Nilai_Bumi(IBMaster &master, const LandValuationRow &land, const QString &year);
/// Values a building row with PBB.PENILAIAN_BNG for the year `year` and lets the procedure
/// store it; returns the procedure's value. Errors as for the land row.
double Nilai_Bangunan(IBMaster &master, const BuildingValuationRow &building, const QString &year);

// Executed process (transfer run): the value is computed and handed back; nothing is stored.

/// The land value of a staged row: area × the zone's value per square metre in PBB.DAT_NIR of
/// the row's year (2013 for district "7"), rounded up to the next whole number; 0 when the zone
/// is empty or "-" or has no value. No procedure is called. Throws DbError.
double Nilai_Bumi(IBMaster &master, const StagedValuationRow &row);
/// The building value of a staged row: the building's individual value in
/// PBB.DAT_NILAI_INDIVIDU when it is not 0 (unrounded), otherwise PBB.PENILAIAN_BNG for the
/// row's year with flag 0, rounded up to the next whole number. Throws InputError when the
/// number, area or storeys are not whole, DbError for the server's errors.
double Nilai_Bangunan(IBMaster &master, const StagedValuationRow &row);

/// Rounds up to the next whole number; a whole value stays. Binary noise below the five
/// decimals that area × value per square metre can carry does not count (120 × 1.1 is 132).
double roundUpWhole(double value);
/// A number passed to an integer parameter: written as text and read back as an integer, so
/// only whole numbers pass. Throws InputError naming `what` otherwise.
qint64 integerParameter(double value, const QString &what);
/// The year of land valuation and zone values: 2013 for the district "7", else `year` (trimmed).
QString landValuationYear(const QString &kdKecamatan, const QString &year);

} // namespace pbb
