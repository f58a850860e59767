/*
 * Writes test rows straight into a TestEnv's databases, one insert per call. addBill and addObject
 * build bound Statements from spec structs and run them on the master's dbOra connection, with
 * province '35' and regency '19' fixed in the SQL. addBooks uses the master's basdat connection,
 * while addPlaces and addTariffs pass literal SQL to TestEnv's national and local helpers.
 * BillSpec and ObjectSpec default to the same object codes (010, 002, 003, 0001, 0), and addPlaces
 * names that district and village, so a test can combine the defaults and change only the fields
 * it checks. No function returns a result.
 */
#pragma once

// Small bills, objects and reference rows for the printing tests, written straight into a
// TestEnv's databases.

#include "connection.h"
#include "ibmaster.h"
#include "testenv.h"

#include <QDate>
#include <QString>

namespace pbb::test {

// Default amounts agree with each other: terhutang 50 000 is 0.1 % of njopBumi 50 000 000, which
// lies in the lower band of addTariffs, and payable and stxFinal repeat it.
struct BillSpec
{
    QString year = QStringLiteral("2024");
    QString kec = QStringLiteral("010"), kel = QStringLiteral("002"), blok = QStringLiteral("003");
    QString urut = QStringLiteral("0001"), jns = QStringLiteral("0");
    QString name = QStringLiteral("BUDI SANTOSO");
    QString street = QStringLiteral("JL. MAWAR 5"), rt = QStringLiteral("001"), rw = QStringLiteral("02");
    QString village = QStringLiteral("SUKAMAJU"), town = QStringLiteral("TORVAN");
    QString lot = QStringLiteral("-");
    QString klsTanah = QStringLiteral("A21"), klsBng = QStringLiteral("B05");
    double luasBumi = 200, luasBng = 0;
    double njopBumi = 50000000, njopBng = 0, njoptkp = 0;
    double terhutang = 50000, payable = 50000;
    double stx = 0, stxRp = 0, stxFinal = 50000;
    QDate due = QDate(2024, 8, 31);
    QString nik = QStringLiteral("3519000000000001"), form = QStringLiteral("20240001001");
};

// Besides the bound values, the SQL fixes the office codes to '01', FAKTOR_PENGURANG_SPPT to 0,
// THN_AWAL_KLS_BNG to '2011' and QR2CODE to 'digest', so those columns never vary between fixture
// bills.
inline void addBill(TestEnv &env, const BillSpec &b)
{
    // The Statement is given several string pieces that together form one INSERT; every :NAME
    // placeholder in them is bound below.
    Statement st{
        QStringLiteral(
            "INSERT INTO PBB.SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT,"),
        QStringLiteral("KD_JNS_OP, THN_PAJAK_SPPT, KD_KANWIL, KD_KANTOR, KD_TP, NM_WP_SPPT, JLN_WP_SPPT,"),
        QStringLiteral(
            "BLOK_KAV_NO_WP_SPPT, RW_WP_SPPT, RT_WP_SPPT, KELURAHAN_WP_SPPT, KOTA_WP_SPPT, KD_KLS_TANAH,"),
        QStringLiteral("KD_KLS_BNG, THN_AWAL_KLS_BNG, TGL_JATUH_TEMPO_SPPT, LUAS_BUMI_SPPT, LUAS_BNG_SPPT,"),
        QStringLiteral("NJOP_BUMI_SPPT, NJOP_BNG_SPPT, NJOP_SPPT, NJOPTKP_SPPT, PBB_TERHUTANG_SPPT,"),
        QStringLiteral(
            "FAKTOR_PENGURANG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT, NIK, NO_FORMULIR_SPOP, STX, STX_RP,"),
        QStringLiteral("STX_FINAL, QR2CODE)"),
        QStringLiteral(
            "VALUES ('35', '19', :KEC, :KEL, :BLOK, :URUT, :JNS, :Y, '01', '01', '01', :NM, :JLN,"),
        QStringLiteral(
            ":LOT, :RW, :RT, :VIL, :KOTA, :KT, :KB, '2011', :DUE, :LB, :LG, :NB, :NG, :NJ, :TKP, :HTG,"),
        QStringLiteral("0, :PAY, :NIK, :FORM, :STX, :STXRP, :STXF, 'digest')")};
    st.bind(":KEC", b.kec)
        .bind(":KEL", b.kel)
        .bind(":BLOK", b.blok)
        .bind(":URUT", b.urut)
        .bind(":JNS", b.jns);
    st.bind(":Y", b.year).bind(":NM", b.name).bind(":JLN", b.street).bind(":LOT", b.lot).bind(":RW", b.rw);
    st.bind(":RT", b.rt)
        .bind(":VIL", b.village)
        .bind(":KOTA", b.town)
        .bind(":KT", b.klsTanah)
        .bind(":KB", b.klsBng);
    st.bind(":DUE", b.due).bind(":LB", b.luasBumi).bind(":LG", b.luasBng).bind(":NB", b.njopBumi);
    // NJOP_SPPT is not a spec field but the sum of land and building values: with the defaults, 50
    // 000 000 + 0 = 50 000 000.
    st.bind(":NG", b.njopBng)
        .bind(":NJ", b.njopBumi + b.njopBng)
        .bind(":TKP", b.njoptkp)
        .bind(":HTG", b.terhutang);
    st.bind(":PAY", b.payable).bind(":NIK", b.nik).bind(":FORM", b.form).bind(":STX", b.stx);
    st.bind(":STXRP", b.stxRp).bind(":STXF", b.stxFinal);
    // The row goes to the master's dbOra connection, the same one addObject uses.
    env.master().dbOra().exec(st);
}

// Object codes match BillSpec's defaults, so a default object is the object of a default bill.
struct ObjectSpec
{
    QString kec = QStringLiteral("010"), kel = QStringLiteral("002"), blok = QStringLiteral("003");
    QString urut = QStringLiteral("0001"), jns = QStringLiteral("0");
    QString street = QStringLiteral("JL. KENANGA"), lot = QStringLiteral("-");
    QString rt = QStringLiteral("003"), rw = QStringLiteral("04"), persil = QStringLiteral("P12");
};

inline void addObject(TestEnv &env, const ObjectSpec &o)
{
    Statement st{
        QStringLiteral("INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN,"),
        QStringLiteral("KD_BLOK, NO_URUT, KD_JNS_OP, JALAN_OP, BLOK_KAV_NO_OP, RT_OP, RW_OP, NO_PERSIL)"),
        QStringLiteral("VALUES ('35', '19', :KEC, :KEL, :BLOK, :URUT, :JNS, :JLN, :LOT, :RT, :RW, :PRSL)")};
    st.bind(":KEC", o.kec)
        .bind(":KEL", o.kel)
        .bind(":BLOK", o.blok)
        .bind(":URUT", o.urut)
        .bind(":JNS", o.jns);
    st.bind(":JLN", o.street).bind(":LOT", o.lot).bind(":RT", o.rt).bind(":RW", o.rw).bind(":PRSL", o.persil);
    env.master().dbOra().exec(st);
}

/// District 010 "KECAMATAN SATU", village 002 "DESA DUA" of sector 01 "PEDESAAN", both in the
/// national schema and in the master database's name tables.
inline void addPlaces(TestEnv &env)
{
    env.national("INSERT INTO PBB.REF_JNS_SEKTOR (KD_SEKTOR, NM_SEKTOR) VALUES ('01', 'PEDESAAN')");
    env.national("INSERT INTO PBB.REF_KELURAHAN (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, "
                 "KD_SEKTOR, NM_KELURAHAN) "
                 "VALUES ('35', '19', '010', '002', '01', 'DESA DUA')");
    env.local("INSERT INTO REF_KECAMATAN (KD_KECAMATAN, NM_KECAMATAN) VALUES ('010', 'KECAMATAN SATU')");
    env.local("INSERT INTO REF_KELURAHAN (KEC_KEL, KD_KECAMATAN, KD_KELURAHAN, NM_KELURAHAN) "
              "VALUES ('010002', '010', '002', 'DESA DUA')");
}

/// Books 1 to 5 over 0 .. 100 000 .. 500 000 .. 2 000 000 .. 5 000 000 .. 1e12.
inline void addBooks(TestEnv &env)
{
    // Six bounds give five books. Book b ends at bounds[b], and from book 2 on it starts one above
    // the previous end, so book 1 spans 0..100 000 and book 2 spans 100 001..500 000.
    const double bounds[] = {0, 100000, 500000, 2000000, 5000000, 1e12};
    for (int b = 1; b <= 5; ++b) {
        Statement st{QStringLiteral(
            "INSERT INTO REF_BUKU (KD_BUKU, NILAI_MIN_BUKU, NILAI_MAX_BUKU) VALUES (:B, :MIN, :MAX)")};
        st.bind(":B", QString::number(b))
            .bind(":MIN", b == 1 ? 0.0 : bounds[b - 1] + 1)
            .bind(":MAX", bounds[b]);
        // Books are written through basdat, not dbOra like the bills and objects.
        env.master().basdat().exec(st);
    }
}

/// Tariff 0.1 % below 1 000 000 000 and 0.2 % from there, for the years 2000 to 2099.
inline void addTariffs(TestEnv &env)
{
    env.national(
        "INSERT INTO PBB.TARIF (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NJOP_MIN, NJOP_MAX, NILAI_TARIF) "
        "VALUES ('35', '19', '2000', '2099', 0, 999999999, 0.1)");
    // The bands meet without a gap: the first ends at 999 999 999 and this one starts at 1 000 000
    // 000.
    env.national(
        "INSERT INTO PBB.TARIF (KD_PROPINSI, KD_DATI2, THN_AWAL, THN_AKHIR, NJOP_MIN, NJOP_MAX, NILAI_TARIF) "
        "VALUES ('35', '19', '2000', '2099', 1000000000, 999999999999, 0.2)");
}

} // namespace pbb::test
