#pragma once

#include "connection.h"

namespace pbb {

/// Reads KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT and KD_JNS_OP of row `r` (trimmed) into
/// the fields kdKecamatan, kdKelurahan, kdBlok, noUrut and kdJnsOp that every row struct of the
/// valuation and the bill generation has.
template <typename Row> void readObjectKeyColumns(Row &out, const Rows &rows, int r)
{
    out.kdKecamatan = rows.text(r, QStringLiteral("KD_KECAMATAN"));
    out.kdKelurahan = rows.text(r, QStringLiteral("KD_KELURAHAN"));
    out.kdBlok = rows.text(r, QStringLiteral("KD_BLOK"));
    out.noUrut = rows.text(r, QStringLiteral("NO_URUT"));
    out.kdJnsOp = rows.text(r, QStringLiteral("KD_JNS_OP"));
}

} // namespace pbb
