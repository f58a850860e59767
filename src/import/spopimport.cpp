/*
 * Turns one SPOP sheet row into a staging call and stages it. processRow logs the object and name,
 * then fillCall refills the shared m_call from scratch: it clears the call, sets constants and the
 * object key, then copies row cells and fixed dashes into the remaining parameters. runSpopImport
 * builds a SpopImport on the context and runs it.
 */
#include "spopimport.h"

namespace pbb {

// fillCall is static and uses only its arguments: the call, the row, and the province and regency
// codes from which the object key is built.
void SpopImport::fillCall(StagingCall &call, const SheetRow &row, const QString &kdPropinsi,
                          const QString &kdDati2)
{
    using P = StagingCall;
    // Convert first: a bad cell must stop the row before any value is sent.
    const double luasBumi = row.amount("X");
    const QDate tanggal = row.date("AB");

    const Nop nop = row.nop(kdPropinsi, kdDati2);
    const QString compact = nop.compact();
    const QString year = row.text("A");
    // The serial part of the form number is characters 2 to 4 of cell D.
    const QString urutFormulir = row.text("D").mid(1, 3);
    const QString dash = QStringLiteral("-");

    // Clearing first keeps values from the previous row out of this call. StagingCall::execute
    // refuses any parameter left unset.
    call.clear();
    call.setConstants();
    // Bundle and serial joined, for example C = "0001" and serial "012" give "0001012".
    call.set(P::PBUNDEL_URUT, row.text("C") + urutFormulir);
    call.set(P::PTHN_PAJAK_SPPT, year);
    call.setObjectKey(nop);
    call.set(P::PSUBJEK_PAJAK_ID, compact);
    call.set(P::PNO_FORMULIR_SPOP, row.text("L"));
    call.set(P::PTH_FORMULIR_SPOP, row.text("B"));
    call.set(P::PBD_FORMULIR_SPOP, row.text("C"));
    call.set(P::PUR_FORMULIR_SPOP, urutFormulir);
    call.set(P::PNIK, row.text("AE"));
    call.set(P::PSTATUS_PEKERJAAN_WP, row.text("N"));
    call.set(P::PNPWPD, dash);
    call.set(P::PJALAN_WP, row.text("P"));
    call.set(P::PRW_WP, row.text("Q"));
    call.set(P::PRT_WP, row.text("R"));
    call.set(P::PKOTA_WP, row.text("T"));
    call.set(P::PNM_WP, row.text("O"));
    call.set(P::PTELP_WP, dash);
    call.set(P::PBLOK_KAV_NO_WP, dash);
    call.set(P::PKELURAHAN_WP, row.text("S"));
    call.set(P::PKD_POS_WP, dash);
    call.set(P::PNO_PERSIL, dash);
    call.set(P::PBLOK_KAV_NO_OP, dash);
    call.set(P::PJALAN_OP, row.text("U"));
    call.set(P::PRW_OP, row.text("V"));
    call.set(P::PRT_OP, row.text("W"));
    call.set(P::PKD_STATUS_WP, row.text("M"));
    // Column Z feeds both PJNS_BUMI and PJNS_TNH.
    call.set(P::PJNS_BUMI, row.text("Z"));
    call.set(P::PTOTAL_LUAS_BUMI, luasBumi);
    call.set(P::PZNT, row.text("Y"));
    call.set(P::PJNS_TNH, row.text("Z"));
    call.set(P::PKD_KLS_TANAH, dash);
    call.set(P::PNJOP_BUMI, 0.0);
    // The single date in AB stands for the survey, examination and recording dates. AD gives both
    // the examiner and the recorder NIP.
    call.set(P::PTGL_PENDATAAN_OP, tanggal);
    call.set(P::PNIP_PENDATA, row.text("AC"));
    call.set(P::PTGL_PEMERIKSAAN_OP, tanggal);
    call.set(P::PNIP_PEMERIKSA_OP, row.text("AD"));
    call.set(P::PTGL_PEREKAMAN_OP, tanggal);
    call.set(P::PNIP_PEREKAM_OP, row.text("AD"));
    call.set(P::PNO_REG, compact);
    call.set(P::PKD_MAC, dash);
    call.set(P::PNIP_INPUT, dash);
    call.set(P::PIDUSER, dash);
    // Both snapshots describe the surveyed object itself.
    call.setSnapshots({.subjekPajakId = compact,
                       .thnPajakSppt = year,
                       .nmWpSppt = row.text("O"),
                       .znt = row.text("Y"),
                       .kdKlsTanah = dash,
                       .luasBumiSppt = luasBumi,
                       .kdKlsBng = dash,
                       .luasBngSppt = 0.0,
                       .njopBumiSppt = 0.0,
                       .njopBngSppt = 0.0});
}

void SpopImport::processRow(const SheetRow &row)
{
    // The same member call is refilled for every row; fillCall throws before staging if X or AB
    // fails to convert.
    logObject(row.nop(kdPropinsi(), kdDati2()), row.text("O"));
    fillCall(m_call, row, kdPropinsi(), kdDati2());
    stage(m_call);
}

void runSpopImport(ImportContext &ctx)
{
    SpopImport(ctx).run();
}

} // namespace pbb
