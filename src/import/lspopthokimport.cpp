/*
 * Stages buildings for objects held only in the national schema. processRow runs lookupStatement
 * on the national session and takes the first row, which joins object, taxpayer and land number 1.
 * fillCall builds the staging call from that row and the sheet's form-number and building cells.
 * After stage, the object's land row for the sheet's year is deleted. prepare opens the session
 * before the first row, so a connection failure surfaces ahead of any write.
 */
#include "lspopthokimport.h"

#include "columndate.h"
#include "errors.h"
#include "ibmaster.h"

namespace pbb {

Statement LspopThokImport::lookupStatement(const SheetRow &row)
{
    // The join of A and C is split: KD_KECAMATAN sits in the ON clause, and the other local parts
    // plus C.NO_BUMI=1 sit in WHERE. An object with no land number 1 therefore returns no row. The
    // key line appended after them is filled by bindTableOrder below.
    Statement st{
        QStringLiteral(
            "SELECT A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, "
            "A.KD_JNS_OP, A.SUBJEK_PAJAK_ID, "),
        QStringLiteral("A.NO_FORMULIR_SPOP, A.NO_PERSIL, A.JALAN_OP, A.BLOK_KAV_NO_OP, A.RW_OP, A.RT_OP, "
                       "A.KD_STATUS_CABANG, A.KD_STATUS_WP, "),
        QStringLiteral("A.TOTAL_LUAS_BUMI, A.TOTAL_LUAS_BNG, A.NJOP_BUMI, A.NJOP_BNG, A.STATUS_PETA_OP, "
                       "A.JNS_TRANSAKSI_OP, A.TGL_PENDATAAN_OP, "),
        QStringLiteral("A.NIP_PENDATA, A.TGL_PEMERIKSAAN_OP, A.NIP_PEMERIKSA_OP, A.TGL_PEREKAMAN_OP, "
                       "A.NIP_PEREKAM_OP, "),
        QStringLiteral("B.NM_WP, B.JALAN_WP, B.BLOK_KAV_NO_WP, B.RW_WP, B.RT_WP, B.KELURAHAN_WP, B.KOTA_WP, "
                       "B.KD_POS_WP, B.TELP_WP, B.NPWP, B.STATUS_PEKERJAAN_WP, "),
        QStringLiteral("B.NIK, B.NAMA_LGKP, C.KD_ZNT, C.JNS_BUMI "),
        QStringLiteral("FROM PBB.DAT_OBJEK_PAJAK A INNER JOIN PBB.DAT_SUBJEK_PAJAK B ON "
                       "A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID "),
        QStringLiteral("INNER JOIN PBB.DAT_OP_BUMI C ON A.KD_KECAMATAN=C.KD_KECAMATAN "),
        QStringLiteral(
            "WHERE A.KD_KELURAHAN=C.KD_KELURAHAN AND A.KD_BLOK=C.KD_BLOK AND A.NO_URUT=C.NO_URUT AND "
            "A.KD_JNS_OP=C.KD_JNS_OP AND C.NO_BUMI=1 "),
        QStringLiteral("AND ") + Nop::tableOrderKey(NopColumns::WithoutOffice, QStringLiteral("A")) +
            QLatin1Char(' '),
        QStringLiteral(
            "ORDER BY A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, "
            "A.KD_JNS_OP "),
    };
    // The sheet's five parts only: the office codes are not compared.
    row.nop(QString(), QString()).bindTableOrder(st, NopColumns::WithoutOffice);
    // The ORDER BY puts the lowest full NOP first. processRow uses that row when several national
    // objects share the sheet's five parts.
    return st;
}

void LspopThokImport::fillCall(StagingCall &call, const Rows &rows, int r, const SheetRow &row,
                               const QString &kdPropinsi, const QString &kdDati2)
{
    using P = StagingCall;
    const auto text = [&](const char *column) { return rows.text(r, QLatin1String(column)); };
    const auto number = [&](const char *column) { return rows.number(r, QLatin1String(column)); };
    const Nop sheetNop = row.nop(kdPropinsi, kdDati2);
    // date throws InputError naming the sheet NOP, the national column and its raw text when the
    // value is empty or does not convert to a date.
    const auto date = [&](const char *column) {
        const QDate d = columnDate(rows.value(r, QLatin1String(column)));
        if (!d.isValid())
            throw InputError(
                QStringLiteral("NOP %1: %2 di PBB.DAT_OBJEK_PAJAK kosong atau bukan tanggal (\"%3\")")
                    .arg(sheetNop.display(), QLatin1String(column), text(column)));
        return d;
    };

    call.clear();
    // The building cells convert first, so a bad sheet cell throws before any national date is
    // checked.
    StagingImport::setBuildingFromSheet(call, row);
    // All three national dates are checked here, before the form, key and snapshot parameters are
    // set.
    const QDate pendataan = date("TGL_PENDATAAN_OP");
    const QDate pemeriksaan = date("TGL_PEMERIKSAAN_OP");
    const QDate perekaman = date("TGL_PEREKAMAN_OP");
    // The building area for both snapshots comes from sheet cell P, not from the national
    // TOTAL_LUAS_BNG.
    const double luasBng = row.amount("P");

    const QString year = row.text("A");
    const QString dash = QStringLiteral("-");
    // Cell D is used whole here: the building sheets carry the form serial as written.
    call.set(P::PBUNDEL_URUT, row.text("C") + row.text("D"));
    call.set(P::PTHN_PAJAK_SPPT, year);
    call.setObjectKey(Nop::make(kdPropinsi, kdDati2, text("KD_KECAMATAN"), text("KD_KELURAHAN"),
                                text("KD_BLOK"), text("NO_URUT"), text("KD_JNS_OP")));
    // Same-named national columns are copied after the key. The explicit sets below follow it and
    // are the last to write any parameter both touch.
    call.setFromSameNamedColumns(rows, r);
    // The form number is cells B, C and D joined as written; for example "23", "0001" and "002"
    // give "230001002". The three parts also go separately to the form year, bundle and serial
    // parameters.
    call.set(P::PNO_FORMULIR_SPOP, row.text("B") + row.text("C") + row.text("D"));
    call.set(P::PTH_FORMULIR_SPOP, row.text("B"));
    call.set(P::PBD_FORMULIR_SPOP, row.text("C"));
    call.set(P::PUR_FORMULIR_SPOP, row.text("D"));
    // NPWPD takes the taxpayer's NPWP. ZNT and soil type take the land row's KD_ZNT and JNS_BUMI,
    // and the land class is "-".
    call.set(P::PNPWPD, text("NPWP"));
    call.set(P::PZNT, text("KD_ZNT"));
    call.set(P::PJNS_TNH, text("JNS_BUMI"));
    call.set(P::PKD_KLS_TANAH, dash);
    call.set(P::PTGL_PENDATAAN_OP, pendataan);
    call.set(P::PTGL_PEMERIKSAAN_OP, pemeriksaan);
    call.set(P::PTGL_PEREKAMAN_OP, perekaman);
    // The register number is the sheet's NOP in its compact form. The machine code, input NIP and
    // user are "-".
    call.set(P::PNO_REG, sheetNop.compact());
    call.set(P::PKD_MAC, dash);
    call.set(P::PNIP_INPUT, dash);
    call.set(P::PIDUSER, dash);
    // Both snapshots: the national taxpayer and land with the surveyed building's area.
    call.setSnapshots({.subjekPajakId = text("SUBJEK_PAJAK_ID"),
                       .thnPajakSppt = year,
                       .nmWpSppt = text("NM_WP"),
                       .znt = text("KD_ZNT"),
                       .kdKlsTanah = dash,
                       .luasBumiSppt = number("TOTAL_LUAS_BUMI"),
                       .kdKlsBng = dash,
                       .luasBngSppt = luasBng,
                       .njopBumiSppt = number("NJOP_BUMI"),
                       .njopBngSppt = number("NJOP_BNG")});
}

void LspopThokImport::prepare()
{
    // Opening here (not at the first look-up) keeps a session failure ahead of every write.
    m_ctx.master.dbOra().db();
}

void LspopThokImport::processRow(const SheetRow &row)
{
    // One national select per sheet row. An empty result is passed over without a log line.
    const Rows national = m_ctx.master.dbOra().select(lookupStatement(row));
    if (national.isEmpty())
        return; // not in the national schema, or without land number 1
    const Nop sheetNop = row.nop(kdPropinsi(), kdDati2());
    logObject(sheetNop, national.text(0, QStringLiteral("NM_WP")));
    fillCall(m_call, national, 0, row, kdPropinsi(), kdDati2());
    stage(m_call);
    const Nop object = Nop::make(
        kdPropinsi(), kdDati2(), national.text(0, QStringLiteral("KD_KECAMATAN")),
        national.text(0, QStringLiteral("KD_KELURAHAN")), national.text(0, QStringLiteral("KD_BLOK")),
        national.text(0, QStringLiteral("NO_URUT")), national.text(0, QStringLiteral("KD_JNS_OP")));
    // The delete uses the NOP read back from the national row and the sheet's year in cell A. It
    // runs only after the building is staged.
    deleteLandRow(object, row.text("A"));
}

void runLspopThokImport(ImportContext &ctx)
{
    LspopThokImport(ctx).run();
}

} // namespace pbb
