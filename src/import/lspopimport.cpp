#include "lspopimport.h"

#include <array>
#include <tuple>

namespace pbb {

void LspopImport::fillCall(StagingCall &call, const Rows &rows, int r, const SheetRow &row,
                           const QString &kdPropinsi, const QString &kdDati2)
{
    using P = StagingCall;
    const auto text = [&](const char *column) { return rows.text(r, QLatin1String(column)); };
    const auto number = [&](const char *column) { return rows.number(r, QLatin1String(column)); };
    const auto stamp = [&](const char *column) { return rows.value(r, QLatin1String(column)).toDateTime(); };

    call.clear();
    // The building cells convert first (they may throw); the source row is already read.
    StagingImport::setBuildingFromSheet(call, row);

    call.set(P::PBUNDEL_URUT, text("BUNDEL_URUT"));
    call.set(P::PTHN_PAJAK_SPPT, text("THN_PAJAK_SPPT"));
    call.set(P::PKD_PROPINSI, kdPropinsi);
    call.set(P::PKD_DATI2, kdDati2);
    for (const auto &[kec, kel, blok, urut, jns] :
         {std::array{P::PKD_KECAMATAN, P::PKD_KELURAHAN, P::PKD_BLOK, P::PNO_URUT, P::PKD_JNS_OP},
          std::array{P::PKD_KECAMATAN_A, P::PKD_KELURAHAN_A, P::PKD_BLOK_A, P::PNO_URUT_A, P::PKD_JNS_OP_A},
          std::array{P::PKD_KECAMATAN_B, P::PKD_KELURAHAN_B, P::PKD_BLOK_B, P::PNO_URUT_B, P::PKD_JNS_OP_B}}) {
        call.set(kec, text("KD_KECAMATAN"));
        call.set(kel, text("KD_KELURAHAN"));
        call.set(blok, text("KD_BLOK"));
        call.set(urut, text("NO_URUT"));
        call.set(jns, text("KD_JNS_OP"));
    }
    call.set(P::PSUBJEK_PAJAK_ID, text("SUBJEK_PAJAK_ID"));
    call.set(P::PNO_FORMULIR_SPOP, text("NO_FORMULIR_SPOP"));
    // The form number's parts live in the service columns of the staged row.
    call.set(P::PTH_FORMULIR_SPOP, text("THN_PELAYANAN"));
    call.set(P::PBD_FORMULIR_SPOP, text("BUNDEL_PELAYANAN"));
    call.set(P::PUR_FORMULIR_SPOP, text("NO_URUT_PELAYANAN"));
    call.set(P::PNIK, text("NIK"));
    call.set(P::PSTATUS_PEKERJAAN_WP, text("STATUS_PEKERJAAN_WP"));
    call.set(P::PNPWPD, text("NPWPD"));
    call.set(P::PJALAN_WP, text("JALAN_WP"));
    call.set(P::PRW_WP, text("RW_WP"));
    call.set(P::PRT_WP, text("RT_WP"));
    call.set(P::PKOTA_WP, text("KOTA_WP"));
    call.set(P::PNM_WP, text("NM_WP"));
    call.set(P::PTELP_WP, text("TELP_WP"));
    call.set(P::PBLOK_KAV_NO_WP, text("BLOK_KAV_NO_WP"));
    call.set(P::PKELURAHAN_WP, text("KELURAHAN_WP"));
    call.set(P::PKD_POS_WP, text("KD_POS_WP"));
    call.set(P::PNO_PERSIL, text("NO_PERSIL"));
    call.set(P::PBLOK_KAV_NO_OP, text("BLOK_KAV_NO_OP"));
    call.set(P::PJALAN_OP, text("JALAN_OP"));
    call.set(P::PRW_OP, text("RW_OP"));
    call.set(P::PRT_OP, text("RT_OP"));
    call.set(P::PKD_STATUS_WP, text("KD_STATUS_WP"));
    call.set(P::PJNS_BUMI, text("JNS_BUMI"));
    call.set(P::PTOTAL_LUAS_BUMI, number("TOTAL_LUAS_BUMI"));
    call.set(P::PZNT, text("ZNT"));
    call.set(P::PJNS_TNH, text("JNS_TNH"));
    call.set(P::PKD_KLS_TANAH, text("KD_KLS_TANAH"));
    call.set(P::PNJOP_BUMI, number("NJOP_BUMI"));
    call.set(P::PTGL_PENDATAAN_OP, stamp("TGL_PENDATAAN_OP"));
    call.set(P::PNIP_PENDATA, text("NIP_PENDATA"));
    call.set(P::PTGL_PEMERIKSAAN_OP, stamp("TGL_PEMERIKSAAN_OP"));
    call.set(P::PNIP_PEMERIKSA_OP, text("NIP_PEMERIKSA_OP"));
    call.set(P::PTGL_PEREKAMAN_OP, stamp("TGL_PEREKAMAN_OP"));
    call.set(P::PNIP_PEREKAM_OP, text("NIP_PEREKAM_OP"));
    call.set(P::PNO_REG, text("NO_REG"));
    call.set(P::PKD_MAC, text("KD_MAC"));
    call.set(P::PNIP_INPUT, text("NIP_INPUT"));
    call.set(P::PIDUSER, text("IDUSER"));
    const QString dash = QStringLiteral("-");
    for (const auto &[subjek, thn, nm, znt, klsTanah, luasBumi, klsBng, luasBng, njopBumi, njopBng, sfx] :
         {std::tuple{P::PSUBJEK_PAJAK_ID_A, P::PTHN_PAJAK_SPPT_A, P::PNM_WP_SPPT_A, P::PZNT_A, P::PKD_KLS_TANAH_A,
                     P::PLUAS_BUMI_SPPT_A, P::PKD_KLS_BNG_A, P::PLUAS_BNG_SPPT_A, P::PNJOP_BUMI_SPPT_A,
                     P::PNJOP_BNG_SPPT_A, "_A"},
          std::tuple{P::PSUBJEK_PAJAK_ID_B, P::PTHN_PAJAK_SPPT_B, P::PNM_WP_SPPT_B, P::PZNT_B, P::PKD_KLS_TANAH_B,
                     P::PLUAS_BUMI_SPPT_B, P::PKD_KLS_BNG_B, P::PLUAS_BNG_SPPT_B, P::PNJOP_BUMI_SPPT_B,
                     P::PNJOP_BNG_SPPT_B, "_B"}}) {
        const QString s = QLatin1String(sfx);
        call.set(subjek, rows.text(r, QStringLiteral("SUBJEK_PAJAK_ID") + s));
        call.set(thn, rows.text(r, QStringLiteral("THN_PAJAK_SPPT") + s));
        call.set(nm, rows.text(r, QStringLiteral("NM_WP_SPPT") + s));
        call.set(znt, rows.text(r, QStringLiteral("ZNT") + s));
        call.set(klsTanah, rows.text(r, QStringLiteral("KD_KLS_TANAH") + s));
        call.set(luasBumi, rows.number(r, QStringLiteral("LUAS_BUMI_SPPT") + s));
        call.set(klsBng, dash);
        call.set(luasBng, 0.0);
        call.set(njopBumi, rows.number(r, QStringLiteral("NJOP_BUMI_SPPT") + s));
        call.set(njopBng, 0.0);
    }
}

void LspopImport::processRow(const SheetRow &row)
{
    const Nop sheetNop = row.nop(kdPropinsi(), kdDati2());
    const Rows source = selectStagedObject(m_transfer, sheetNop, row.text("A"));
    if (source.isEmpty())
        return; // an object that was never staged: nothing to attach the building to
    logObject(sheetNop, source.text(0, QStringLiteral("NM_WP")));
    fillCall(m_call, source, 0, row, kdPropinsi(), kdDati2());
    stage(m_call);
    const Nop staged = Nop::make(kdPropinsi(), kdDati2(), source.text(0, QStringLiteral("KD_KECAMATAN")),
                                 source.text(0, QStringLiteral("KD_KELURAHAN")),
                                 source.text(0, QStringLiteral("KD_BLOK")), source.text(0, QStringLiteral("NO_URUT")),
                                 source.text(0, QStringLiteral("KD_JNS_OP")));
    deleteLandRow(staged, source.text(0, QStringLiteral("THN_PAJAK_SPPT")));
}

void runLspopImport(ImportContext &ctx)
{
    LspopImport(ctx).run();
}

} // namespace pbb
