/*
 * Builds the parameterised statements that the bill generation runs against the national schema
 * for one object. Each is returned with its object key already bound, so the caller only executes
 * it, or, for the insert, binds the bill values. The object read, the individual values and the
 * bill, payment and delete statements of a year share one WHERE text and its binding helper, so
 * they all pick the same rows. The class look-ups bind a per-square-metre value and the bill year.
 * The insert's column list and placeholder list grow together under one building flag.
 */
#include "penetapanstatements.h"

#include "nop.h"

namespace pbb {

namespace {

// The bill generation reads an object by its NOP without the kind.
const QString kObjectWhere = QStringLiteral("WHERE ") + Nop::districtFirstKey(NopColumns::WithoutKind);

// Pairs with kObjectWhere: both take the same NopColumns choice, so the placeholders bound here
// are exactly the ones that text names.
void bindObject(Statement &st, const Nop &object)
{
    object.bindDistrictFirst(st, NopColumns::WithoutKind);
}

// The object's rows of one bill year in PBB.SPPT or PBB.PEMBAYARAN_SPPT.
Statement ofYear(const QString &first, const Nop &object, const QString &billYear)
{
    // The year placeholder :P08 is outside the object key's :P01 to :P06, so it never collides
    // with them. The bill select, the payment select and the delete all bind the year under this
    // same name.
    Statement st{first, kObjectWhere + QStringLiteral(" AND THN_PAJAK_SPPT=:P08 ")};
    bindObject(st, object);
    st.bind(QStringLiteral(":P08"), billYear);
    return st;
}

} // namespace

Statement objectWithSubjectStatement(const Nop &object)
{
    // The inner join drops an object whose SUBJEK_PAJAK_ID has no subject row, so such an object
    // yields no rows at all rather than a row with empty subject fields.
    Statement st{
        QStringLiteral("SELECT A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, "
                       "A.NO_URUT, A.KD_JNS_OP, A.SUBJEK_PAJAK_ID, "),
        QStringLiteral("A.NO_FORMULIR_SPOP, A.NO_PERSIL, A.JALAN_OP, A.BLOK_KAV_NO_OP, A.RW_OP, A.RT_OP, "
                       "A.KD_STATUS_CABANG, A.KD_STATUS_WP, "),
        QStringLiteral("A.TOTAL_LUAS_BUMI, A.TOTAL_LUAS_BNG, A.NJOP_BUMI, A.NJOP_BNG, A.STATUS_PETA_OP, "
                       "A.JNS_TRANSAKSI_OP, A.TGL_PENDATAAN_OP, "),
        QStringLiteral("A.NIP_PENDATA, A.TGL_PEMERIKSAAN_OP, A.NIP_PEMERIKSA_OP, A.TGL_PEREKAMAN_OP, "
                       "A.NIP_PEREKAM_OP, "),
        QStringLiteral("B.NM_WP, B.JALAN_WP, B.BLOK_KAV_NO_WP, B.RW_WP, B.RT_WP, B.KELURAHAN_WP, B.KOTA_WP, "
                       "B.KD_POS_WP, B.TELP_WP, B.NIK, B.NAMA_LGKP, B.NPWP, B.STATUS_PEKERJAAN_WP "),
        QStringLiteral("FROM PBB.DAT_OBJEK_PAJAK A INNER JOIN PBB.DAT_SUBJEK_PAJAK B ON "
                       "A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID "),
        kObjectWhere + QLatin1Char(' '),
        QStringLiteral("ORDER BY A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, "
                       "A.NO_URUT, A.KD_JNS_OP ")};
    // The kind is not part of the key, so objects that differ only in kind all match; the ORDER BY
    // over all seven parts keeps them in a fixed order.
    bindObject(st, object);
    return st;
}

Statement landClassStatement(double landPerM2, const QString &billYear)
{
    // Each band is open below and closed above. With bands 0–100 and 100–200, a value of exactly
    // 100 matches only the first. Class XXX is excluded. Several start years may match, and the
    // descending order puts the latest one not after billYear first.
    Statement st{QStringLiteral("SELECT KD_KLS_TANAH AS KELAS,THN_AWAL_KLS_TANAH AS TAHUN,NILAI_PER_M2_TANAH "
                                "AS HARGA FROM PBB.KELAS_TANAH "),
                 QStringLiteral("WHERE (NILAI_MIN_TANAH<:P00 AND NILAI_MAX_TANAH>=:P00) AND "
                                "KD_KLS_TANAH<>:PXX AND THN_AWAL_KLS_TANAH<=:PTHX "),
                 QStringLiteral("ORDER BY THN_AWAL_KLS_TANAH DESC ")};
    st.bind(QStringLiteral(":P00"), landPerM2);
    st.bind(QStringLiteral(":PXX"), QStringLiteral("XXX"));
    st.bind(QStringLiteral(":PTHX"), billYear);
    return st;
}

Statement individualValueStatement(const Nop &object)
{
    // SUM over no matching rows still returns one row, with a NULL value, so the caller gets a row
    // even for an object without individual values.
    Statement st{QStringLiteral("SELECT SUM(NILAI_INDIVIDU) AS NILAI FROM PBB.DAT_NILAI_INDIVIDU "),
                 kObjectWhere};
    bindObject(st, object);
    return st;
}

Statement buildingClassStatement(double bngPerM2, const QString &billYear)
{
    // Uses the same half-open band and latest-start ordering as the land class, but nothing is
    // excluded by class code.
    Statement st{
        QStringLiteral("SELECT KD_KLS_BNG AS KELAS,THN_AWAL_KLS_BNG AS TAHUN,NILAI_PER_M2_BNG AS HARGA FROM "
                       "PBB.KELAS_BANGUNAN "),
        QStringLiteral("WHERE (NILAI_MIN_BNG<:P00 AND NILAI_MAX_BNG>=:P00) AND THN_AWAL_KLS_BNG<=:PTHX  "),
        QStringLiteral("ORDER BY THN_AWAL_KLS_BNG DESC ")};
    st.bind(QStringLiteral(":P00"), bngPerM2);
    st.bind(QStringLiteral(":PTHX"), billYear);
    return st;
}

Statement billOfYearStatement(const Nop &object, const QString &billYear)
{
    return ofYear(QStringLiteral("SELECT PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT "), object, billYear);
}

Statement paymentOfYearStatement(const Nop &object, const QString &billYear)
{
    return ofYear(QStringLiteral("SELECT JML_SPPT_YG_DIBAYAR FROM PBB.PEMBAYARAN_SPPT "), object, billYear);
}

Statement deleteBillOfYearStatement(const Nop &object, const QString &billYear)
{
    // Because the kind is not in the key, this removes the year's bill of every kind sharing the
    // object's district, village, block and serial.
    Statement st{QStringLiteral("DELETE FROM PBB.SPPT ") + kObjectWhere +
                 QStringLiteral(" AND THN_PAJAK_SPPT=:P08 ")};
    bindObject(st, object);
    st.bind(QStringLiteral(":P08"), billYear);
    return st;
}

Statement billInsertStatement(bool building)
{
    Statement ins;
    // Each building column and its placeholder are added under the same test at the same position,
    // so the Nth column always lines up with the Nth value. With building false, LUAS_BUMI_SPPT is
    // followed by NJOP_BUMI_SPPT, and :P22 by :P24.
    ins.add(QStringLiteral("INSERT INTO PBB.SPPT "
                           "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_"
                           "PAJAK_SPPT,SIKLUS_SPPT,KD_KANWIL,KD_KANTOR,KD_TP,"));
    ins.add(QStringLiteral("NM_WP_SPPT,JLN_WP_SPPT,BLOK_KAV_NO_WP_SPPT,RW_WP_SPPT,RT_WP_SPPT,KELURAHAN_WP_"
                           "SPPT,KOTA_WP_SPPT,KD_POS_WP_SPPT,NPWP_SPPT, "));
    ins.add(QStringLiteral("NO_PERSIL_SPPT,KD_KLS_TANAH,THN_AWAL_KLS_TANAH, "));
    if (building)
        ins.add(QStringLiteral("KD_KLS_BNG,THN_AWAL_KLS_BNG, "));
    ins.add(QStringLiteral("TGL_JATUH_TEMPO_SPPT, "));
    ins.add(QStringLiteral("LUAS_BUMI_SPPT, "));
    if (building)
        ins.add(QStringLiteral("LUAS_BNG_SPPT, "));
    ins.add(QStringLiteral("NJOP_BUMI_SPPT, "));
    if (building)
        ins.add(QStringLiteral("NJOP_BNG_SPPT, "));
    ins.add(QStringLiteral("NJOP_SPPT, "));
    if (building)
        ins.add(QStringLiteral("NJOPTKP_SPPT, "));
    ins.add(QStringLiteral("PBB_TERHUTANG_SPPT,FAKTOR_PENGURANG_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT, "));
    ins.add(QStringLiteral("STATUS_PEMBAYARAN_SPPT,STATUS_TAGIHAN_SPPT,STATUS_CETAK_SPPT,TGL_TERBIT_SPPT,TGL_"
                           "CETAK_SPPT,NIP_PENCETAK_SPPT,"));
    ins.add(QStringLiteral("NIK,KNOP,NO_FORMULIR_SPOP,STX,STX_RP,STX_FINAL,SELISIH_STX,QR2CODE) "));
    ins.add(QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P08A,:P08B,:P08C,:P09,"));
    ins.add(QStringLiteral(":P10,:P11,:P11A,:P12,:P13,:P14,:P15,:P15A,:P15B,"));
    ins.add(QStringLiteral(":P16,:P17,:P18, "));
    if (building)
        ins.add(QStringLiteral(":P19,:P20,"));
    ins.add(QStringLiteral(":P21,"));
    ins.add(QStringLiteral(":P22,"));
    if (building)
        ins.add(QStringLiteral(":P23,"));
    ins.add(QStringLiteral(":P24,"));
    if (building)
        ins.add(QStringLiteral(":P25,"));
    ins.add(QStringLiteral(":P26,"));
    if (building)
        ins.add(QStringLiteral(":P27,"));
    ins.add(QStringLiteral(":P28,:P28A,:P29,"));
    ins.add(QStringLiteral(":P30,:P31,:P32,:P33,:P34,:P35,:P36,:P37,:P38,:P39,:P40,:P41,:P42,:P43)"));
    return ins;
}

Statement assessedMarkStatement(const Nop &object)
{
    // The FTTP=0 condition means a second run finds nothing to update. Unlike the other
    // statements, this one keys on all seven parts, including the kind.
    Statement st{QStringLiteral("UPDATE PBB.DAT_OBJEK_PAJAK SET FTTP=1 WHERE FTTP=0 AND ") +
                 Nop::tableOrderKey() + QLatin1Char(' ')};
    object.bindTableOrder(st);
    return st;
}

} // namespace pbb
