#pragma once

#include "nop.h"

#include <QString>
#include <functional>

namespace pbb {

class IBMaster;
class Rows;
class RunSink;
class SheetGrid;

/// The values of one staged row (`SPPT_LSPOP`) that the bill generation reads, trimmed.
struct StagedBillRow
{
    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp;
    QString thnPajakSppt;  // the bill year
    QString subjekPajakId; // named in the log; the NIK when the staged NIK is "-"
    QString nmWp, jalanWp, blokKavNoWp, rwWp, rtWp, kelurahanWp, kotaWp, kdPosWp;
    QString npwpd; // becomes NPWP_SPPT
    QString noPersil;
    QString nipPerekamOp; // becomes NIP_PENCETAK_SPPT
    QString nik;
    QString noFormulirSpop;
    double totalLuasBumi = 0; // land area of the bill and of the land value

    /// Reads the columns of the same names from row `r` of a select on SPPT_LSPOP.
    static StagedBillRow fromRow(const Rows &rows, int r);
    /// The object: the office codes given and the row's five parts.
    Nop nop(const QString &kdPropinsi, const QString &kdDati2) const;
};

/// Assesses every object listed in the import window's grid (rows after the heading whose
/// first cell is not blank; columns 0 to 4 the NOP parts without office codes, 5 a name) for
/// the tax year `year`: class look-ups, tax, verification codes, PBB.SPPT written (an unpaid
/// bill of the year is replaced, a paid one is left alone), the object marked FTTP=1 and the
/// bill copied into the local master database.
///
/// Reports through `sink` (log lines and status, gauge 0..loadedRowCount at the grid row,
/// elapsed time after every row); `currentRow`, when set, is told the grid row being worked on.
/// Errors are thrown (DbError, InputError): the run stops at that object and what was written
/// before stays.
void Penetapan(IBMaster &master, const SheetGrid &grid, int loadedRowCount, const QString &year,
               RunSink &sink, const std::function<void(int)> &currentRow = {});

/// Assesses the object of one staged row, as the transfer run's second pass does for each
/// row. Does nothing when `currentNop` equals `previousNop` (the object's earlier row was
/// assessed already). The bill year is the staged `THN_PAJAK_SPPT`; `windowYear` (the
/// executed-process window's year field) is the year of the tariff, the minimum tax and the
/// object digest. The allowance is the configured NJOPTKP for registered objects. No bill is
/// written when the national object has neither land nor building area.
///
/// Returns true when a bill was written. Errors are thrown as for Penetapan.
bool Input_SPPT(IBMaster &master, const StagedBillRow &row, const QString &windowYear,
                const QString &currentNop, const QString &previousNop, RunSink &sink);

} // namespace pbb
