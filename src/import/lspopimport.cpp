/*
 * Stages LSPOP buildings. processRow looks up the object's staged row on TRANSFER and fills the
 * shared StagingCall with fillCall, from that row's land and taxpayer data plus the sheet's
 * building cells. It then stages the call and deletes the object's land row. The call member is
 * reused for every row, which is why fillCall starts with clear().
 */
#include "lspopimport.h"

#include <utility>

namespace pbb {

void LspopImport::fillCall(StagingCall &call, const Rows &rows, int r, const SheetRow &row,
                           const QString &kdPropinsi, const QString &kdDati2)
{
    using P = StagingCall;
    // text and stamp read the named column of source row r. stamp converts the value to a
    // date-time, the type the three date parameters are set with.
    const auto text = [&](const char *column) { return rows.text(r, QLatin1String(column)); };
    const auto stamp = [&](const char *column) { return rows.value(r, QLatin1String(column)).toDateTime(); };

    // Clears what the previous row left in the reused call before anything is set.
    call.clear();
    // The building cells convert first (they may throw); the source row is already read.
    StagingImport::setBuildingFromSheet(call, row);

    call.set(P::PBUNDEL_URUT, text("BUNDEL_URUT"));
    call.set(P::PTHN_PAJAK_SPPT, text("THN_PAJAK_SPPT"));
    call.setObjectKey(Nop::make(kdPropinsi, kdDati2, text("KD_KECAMATAN"), text("KD_KELURAHAN"),
                                text("KD_BLOK"), text("NO_URUT"), text("KD_JNS_OP")));
    // Runs after the object key and before the explicit sets below. Those sets come later, so
    // their values are the last written to any parameter both touch.
    call.setFromSameNamedColumns(rows, r);
    call.set(P::PNO_FORMULIR_SPOP, text("NO_FORMULIR_SPOP"));
    // The form number's parts live in the service columns of the staged row.
    call.set(P::PTH_FORMULIR_SPOP, text("THN_PELAYANAN"));
    call.set(P::PBD_FORMULIR_SPOP, text("BUNDEL_PELAYANAN"));
    call.set(P::PUR_FORMULIR_SPOP, text("NO_URUT_PELAYANAN"));
    call.set(P::PNPWPD, text("NPWPD"));
    call.set(P::PZNT, text("ZNT"));
    call.set(P::PJNS_TNH, text("JNS_TNH"));
    call.set(P::PKD_KLS_TANAH, text("KD_KLS_TANAH"));
    call.set(P::PTGL_PENDATAAN_OP, stamp("TGL_PENDATAAN_OP"));
    call.set(P::PTGL_PEMERIKSAAN_OP, stamp("TGL_PEMERIKSAAN_OP"));
    call.set(P::PTGL_PEREKAMAN_OP, stamp("TGL_PEREKAMAN_OP"));
    call.set(P::PNO_REG, text("NO_REG"));
    call.set(P::PKD_MAC, text("KD_MAC"));
    call.set(P::PNIP_INPUT, text("NIP_INPUT"));
    call.set(P::PIDUSER, text("IDUSER"));
    // Each snapshot keeps the staged row's own, without the building.
    const QString dash = QStringLiteral("-");
    // Two passes, side A with suffix "_A", then side B with "_B", read the suffixed columns such
    // as NM_WP_SPPT_A. In both, the building class is "-" and the building area and NJOP are zero.
    for (const auto &[side, sfx] : {std::pair{P::Side::A, "_A"}, std::pair{P::Side::B, "_B"}}) {
        const QString s = QLatin1String(sfx);
        call.setSnapshot(side, {.subjekPajakId = rows.text(r, QStringLiteral("SUBJEK_PAJAK_ID") + s),
                                .thnPajakSppt = rows.text(r, QStringLiteral("THN_PAJAK_SPPT") + s),
                                .nmWpSppt = rows.text(r, QStringLiteral("NM_WP_SPPT") + s),
                                .znt = rows.text(r, QStringLiteral("ZNT") + s),
                                .kdKlsTanah = rows.text(r, QStringLiteral("KD_KLS_TANAH") + s),
                                .luasBumiSppt = rows.number(r, QStringLiteral("LUAS_BUMI_SPPT") + s),
                                .kdKlsBng = dash,
                                .luasBngSppt = 0.0,
                                .njopBumiSppt = rows.number(r, QStringLiteral("NJOP_BUMI_SPPT") + s),
                                .njopBngSppt = 0.0});
    }
}

void LspopImport::processRow(const SheetRow &row)
{
    // The sheet's NOP and its year in cell A select the staged rows. Only row 0, the first the
    // select returns, is used.
    const Nop sheetNop = row.nop(kdPropinsi(), kdDati2());
    const Rows source = selectStagedObject(m_transfer, sheetNop, row.text("A"));
    if (source.isEmpty())
        return; // an object that was never staged: nothing to attach the building to
    logObject(sheetNop, source.text(0, QStringLiteral("NM_WP")));
    fillCall(m_call, source, 0, row, kdPropinsi(), kdDati2());
    stage(m_call);
    // The land row is deleted by the NOP read back from the staged source row, not by the sheet's
    // NOP, with that row's own tax year.
    const Nop staged =
        Nop::make(kdPropinsi(), kdDati2(), source.text(0, QStringLiteral("KD_KECAMATAN")),
                  source.text(0, QStringLiteral("KD_KELURAHAN")), source.text(0, QStringLiteral("KD_BLOK")),
                  source.text(0, QStringLiteral("NO_URUT")), source.text(0, QStringLiteral("KD_JNS_OP")));
    // The delete comes after stage, so a row that throws in fillCall (a building cell that does
    // not convert) keeps its land row.
    deleteLandRow(staged, source.text(0, QStringLiteral("THN_PAJAK_SPPT")));
}

void runLspopImport(ImportContext &ctx)
{
    LspopImport(ctx).run();
}

} // namespace pbb
