// Bill generation (Penetapan) over synthetic objects on the embedded databases: 3 000 objects by
// default, or the count given as the first argument. Prints bills per second next to the time the
// same statements take when they are simply run one after another with ready values.

#include "billcopy.h"
#include "connection.h"
#include "ibmaster.h"
#include "penetapan.h"
#include "runsink.h"
#include "sheetgrid.h"
#include "statement.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace pbb;

namespace {

QString code(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

struct Obj
{
    QString kec, kel, blok, urut;
    double luasBumi, njopBumi, luasBng, njopBng;
};

Obj objectNo(int n)
{
    Obj o;
    o.kec = code(10 + 10 * (n / 10000), 3);
    o.kel = code(1 + (n / 1000) % 10, 3);
    o.blok = code(1 + (n / 100) % 10, 3);
    o.urut = code(1 + n % 100, 4);
    o.luasBumi = 100 + n % 400;
    o.njopBumi = o.luasBumi * (150 + n % 900);
    // Two objects in three have a building.
    o.luasBng = (n % 3) ? 36 + n % 90 : 0;
    o.njopBng = o.luasBng * (400 + n % 300);
    return o;
}

void exec(Connection &c, const QString &sql, const QVariantList &values)
{
    Statement st{sql};
    for (int i = 0; i < values.size(); ++i)
        st.bind(QStringLiteral(":V%1").arg(i), values.at(i));
    c.exec(st);
}

void fill(IBMaster &m, int count)
{
    Connection &ora = m.dbOra();
    ora.begin();
    const QString land = QStringLiteral("INSERT INTO PBB.KELAS_TANAH (KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,NILAI_MAX_TANAH,"
                                        "NILAI_PER_M2_TANAH) VALUES (:V0,'2011',:V1,:V2,:V3)");
    const QString bng = QStringLiteral("INSERT INTO PBB.KELAS_BANGUNAN (KD_KLS_BNG,THN_AWAL_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,"
                                       "NILAI_PER_M2_BNG) VALUES (:V0,'2011',:V1,:V2,:V3)");
    for (int k = 0; k < 50; ++k) {
        exec(ora, land, {QStringLiteral("A%1").arg(k, 2, 10, QLatin1Char('0')), k * 25.0, (k + 1) * 25.0, k * 25.0 + 12});
        exec(ora, bng, {QStringLiteral("B%1").arg(k, 2, 10, QLatin1Char('0')), k * 20.0, (k + 1) * 20.0, k * 20.0 + 10});
    }
    exec(ora, QStringLiteral("INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
                             "VALUES ('35','19','2000','2099',0,1000000000,0.1)"), {});
    exec(ora, QStringLiteral("INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF) "
                             "VALUES ('35','19','2000','2099',1000000000.01,99999999999999,0.2)"), {});
    exec(ora, QStringLiteral("INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) "
                             "VALUES ('35','19','2021',10000)"), {});
    for (int n = 0; n < count; ++n) {
        const Obj o = objectNo(n);
        const QString id = QStringLiteral("3519") + o.kec + o.kel + o.blok + o.urut + QStringLiteral("0");
        exec(ora, QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,NIK) "
                                 "VALUES (:V0,:V1,'JL. MELATI','001','002','BANJARSARI','TORVAN',:V2)"),
             {id, QStringLiteral("WAJIB PAJAK %1").arg(n), n % 5 ? QStringLiteral("35190000%1").arg(n) : QStringLiteral("-")});
        exec(ora, QStringLiteral("INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                                 "KD_JNS_OP,SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP,TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_BUMI,NJOP_BNG,"
                                 "NIP_PEREKAM_OP) VALUES ('35','19',:V0,:V1,:V2,:V3,'0',:V4,'20210001001',:V5,:V6,:V7,:V8,'1965')"),
             {o.kec, o.kel, o.blok, o.urut, id, o.luasBumi, o.luasBng, o.njopBumi, o.njopBng});
        // Every third object already has an unpaid bill of 2021; every fiftieth has paid it.
        if (n % 3 == 0)
            exec(ora, QStringLiteral("INSERT INTO PBB.SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                                     "KD_JNS_OP,THN_PAJAK_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT) VALUES ('35','19',:V0,:V1,:V2,:V3,'0','2021',1)"),
                 {o.kec, o.kel, o.blok, o.urut});
        if (n % 50 == 0)
            exec(ora, QStringLiteral("INSERT INTO PBB.PEMBAYARAN_SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,"
                                     "NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,PEMBAYARAN_SPPT_KE,JML_SPPT_YG_DIBAYAR) "
                                     "VALUES ('35','19',:V0,:V1,:V2,:V3,'0','2021',1,1)"),
                 {o.kec, o.kel, o.blok, o.urut});
    }
    ora.commit();
    exec(m.basdat(), QStringLiteral("INSERT INTO STIMULUS (NMIN,NMAX,PROSEN) VALUES (0,50000000,5)"), {});
}

// The statements one object costs, run with ready values: no class arithmetic, no tax rules
// beyond their three look-ups, no log.
int bareObject(IBMaster &m, const Obj &o, const QString &year, RunSink &sink)
{
    Connection &ora = m.dbOra();
    auto key = [&](Statement &st) {
        st.bind(":P01", o.kec).bind(":P02", o.kel).bind(":P03", o.blok).bind(":P04", o.urut);
        st.bind(":P05", m.kdPropinsi()).bind(":P06", m.kdDati2());
    };
    int n = 0;
    Statement read{QStringLiteral("SELECT A.*, B.* FROM PBB.DAT_OBJEK_PAJAK A INNER JOIN PBB.DAT_SUBJEK_PAJAK B ON A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID "),
                   QStringLiteral("WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 AND KD_DATI2=:P06 "),
                   QStringLiteral("ORDER BY A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP ")};
    key(read);
    ora.select(read), ++n;
    Statement land{QStringLiteral("SELECT KD_KLS_TANAH AS KELAS,THN_AWAL_KLS_TANAH AS TAHUN,NILAI_PER_M2_TANAH AS HARGA FROM PBB.KELAS_TANAH "),
                   QStringLiteral("WHERE (NILAI_MIN_TANAH<:P00 AND NILAI_MAX_TANAH>=:P00) AND KD_KLS_TANAH<>:PXX AND THN_AWAL_KLS_TANAH<=:PTHX "),
                   QStringLiteral("ORDER BY THN_AWAL_KLS_TANAH DESC ")};
    land.bind(":P00", o.njopBumi / o.luasBumi).bind(":PXX", QStringLiteral("XXX")).bind(":PTHX", year);
    ora.select(land), ++n;
    Statement sum{QStringLiteral("SELECT SUM(NILAI_INDIVIDU) AS NILAI FROM PBB.DAT_NILAI_INDIVIDU "),
                  QStringLiteral("WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 AND KD_DATI2=:P06")};
    key(sum);
    ora.select(sum), ++n;
    if (o.luasBng > 0) {
        Statement bng{QStringLiteral("SELECT KD_KLS_BNG AS KELAS,THN_AWAL_KLS_BNG AS TAHUN,NILAI_PER_M2_BNG AS HARGA FROM PBB.KELAS_BANGUNAN "),
                      QStringLiteral("WHERE (NILAI_MIN_BNG<:P00 AND NILAI_MAX_BNG>=:P00) AND THN_AWAL_KLS_BNG<=:PTHX  "),
                      QStringLiteral("ORDER BY THN_AWAL_KLS_BNG DESC ")};
        bng.bind(":P00", o.njopBng / o.luasBng).bind(":PTHX", year);
        ora.select(bng), ++n;
    }
    const QString cond = QStringLiteral("WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 AND KD_DATI2=:P06 AND THN_PAJAK_SPPT=:P08 ");
    Statement exists{QStringLiteral("SELECT PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT "), cond};
    key(exists);
    exists.bind(":P08", year);
    const bool billed = !ora.select(exists).isEmpty();
    ++n;
    Statement paidSt{QStringLiteral("SELECT JML_SPPT_YG_DIBAYAR FROM PBB.PEMBAYARAN_SPPT "), cond};
    key(paidSt);
    paidSt.bind(":P08", year);
    const bool paid = !ora.select(paidSt).isEmpty();
    ++n;
    if (billed && !paid) {
        Statement del{QStringLiteral("DELETE FROM PBB.SPPT ") + cond};
        key(del);
        del.bind(":P08", year);
        ora.exec(del), ++n;
    }
    if (paid)
        return n;
    Statement tarif{QStringLiteral("SELECT NILAI_TARIF AS INFO FROM PBB.TARIF WHERE ((NJOP_MIN<=:P00) AND (NJOP_MAX>=:P00)) "),
                    QStringLiteral("AND ((THN_AWAL<=:P01) AND (THN_AKHIR>=:P01)) ORDER BY NILAI_TARIF ")};
    tarif.bind(":P00", o.njopBumi * 1000).bind(":P01", year);
    ora.select(tarif), ++n;
    Statement stx{QStringLiteral("SELECT PROSEN AS INFO FROM STIMULUS WHERE (NMIN<=:P00 AND NMAX>=:P00) ")};
    stx.bind(":P00", o.njopBumi * 1000);
    m.basdat().select(stx), ++n;
    Statement min{QStringLiteral("SELECT NILAI_PBB_MINIMAL AS INFO FROM PBB.PBB_MINIMAL WHERE THN_PBB_MINIMAL=:P00 ")};
    min.bind(":P00", year);
    ora.select(min), ++n;
    // The bill insert as the run writes it, building lines only for objects with a building.
    const bool building = o.luasBng > 0;
    Statement ins;
    ins.add(QStringLiteral("INSERT INTO PBB.SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,SIKLUS_SPPT,KD_KANWIL,KD_KANTOR,KD_TP,"));
    ins.add(QStringLiteral("NM_WP_SPPT,JLN_WP_SPPT,BLOK_KAV_NO_WP_SPPT,RW_WP_SPPT,RT_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_POS_WP_SPPT,NPWP_SPPT, "));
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
    ins.add(QStringLiteral("STATUS_PEMBAYARAN_SPPT,STATUS_TAGIHAN_SPPT,STATUS_CETAK_SPPT,TGL_TERBIT_SPPT,TGL_CETAK_SPPT,NIP_PENCETAK_SPPT,"));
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
    const QDateTime now = QDateTime::currentDateTime();
    ins.bind(":P01", m.kdPropinsi()).bind(":P02", m.kdDati2()).bind(":P03", o.kec).bind(":P04", o.kel);
    ins.bind(":P05", o.blok).bind(":P06", o.urut).bind(":P07", QStringLiteral("0")).bind(":P08", year);
    ins.bind(":P08A", 1).bind(":P08B", QStringLiteral("01")).bind(":P08C", QStringLiteral("01")).bind(":P09", QStringLiteral("99"));
    for (const char *p : {":P10", ":P11", ":P11A", ":P12", ":P13", ":P14", ":P15", ":P15A", ":P15B", ":P16", ":P17", ":P18",
                          ":P35", ":P36", ":P37", ":P38", ":P43"})
        ins.bind(QLatin1String(p), QStringLiteral("X"));
    ins.bind(":P21", QDate(year.toInt(), 9, 30)).bind(":P22", o.luasBumi).bind(":P24", 1000.0).bind(":P26", 3000.0);
    if (building) {
        ins.bind(":P19", QStringLiteral("B01")).bind(":P20", QStringLiteral("2011")).bind(":P23", o.luasBng);
        ins.bind(":P25", 2000.0).bind(":P27", 10000000);
    }
    ins.bind(":P28", 3.0).bind(":P28A", 0).bind(":P29", 10000.0);
    ins.bind(":P30", QStringLiteral("0")).bind(":P31", QStringLiteral("0")).bind(":P32", QStringLiteral("0"));
    ins.bind(":P33", now).bind(":P34", now);
    ins.bind(":P39", 5.0).bind(":P40", 0.15).bind(":P41", 2.85).bind(":P42", 0.15);
    ora.exec(ins), ++n;
    Statement mark{QStringLiteral("UPDATE PBB.DAT_OBJEK_PAJAK SET FTTP=1 WHERE FTTP=0 AND KD_PROPINSI=:P01 AND KD_DATI2=:P02 "),
                   QStringLiteral("AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05 AND NO_URUT=:P06 AND KD_JNS_OP=:P07 ")};
    mark.bind(":P01", m.kdPropinsi()).bind(":P02", m.kdDati2()).bind(":P03", o.kec).bind(":P04", o.kel);
    mark.bind(":P05", o.blok).bind(":P06", o.urut).bind(":P07", QStringLiteral("0"));
    ora.exec(mark), ++n;
    // Read-back and the local procedure call: two statements.
    copyBillToBasdat(m, o.kec, o.kel, o.blok, o.urut, year, sink);
    return n + 2;
}

class QuietSink : public RunSink
{
public:
    void log(const QString &) override { ++lines; }
    int lines = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    QTextStream out(stdout);

    // Two offices filled alike: one for the run, one for the bare statements, so neither pays
    // for what the other left behind.
    test::TestEnv runEnv, bareEnv;
    QElapsedTimer t;
    t.start();
    fill(runEnv.master(), count);
    fill(bareEnv.master(), count);
    out << "objects: " << count << " (both offices filled in " << t.elapsed() << " ms)\n";
    out.flush();

    SheetGrid grid(count + 1, 6);
    for (int n = 0; n < count; ++n) {
        const Obj o = objectNo(n);
        grid.setCell(n + 1, 0, o.kec);
        grid.setCell(n + 1, 1, o.kel);
        grid.setCell(n + 1, 2, o.blok);
        grid.setCell(n + 1, 3, o.urut);
        grid.setCell(n + 1, 4, QStringLiteral("0"));
        grid.setCell(n + 1, 5, QStringLiteral("WAJIB PAJAK %1").arg(n));
    }

    QuietSink sink;
    IBMaster &m = runEnv.master();
    t.restart();
    Penetapan(m, grid, count, QStringLiteral("2021"), sink);
    const double runMs = t.elapsed();
    const int bills = m.dbOra()
                          .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2021' AND NJOP_SPPT>0")})
                          .toInt();

    t.restart();
    long statements = 0;
    for (int n = 0; n < count; ++n)
        statements += bareObject(bareEnv.master(), objectNo(n), QStringLiteral("2021"), sink);
    const double bareMs = t.elapsed();

    out << "Penetapan: " << bills << " bills in " << runMs / 1000.0 << " s = " << qRound(bills / (runMs / 1000.0))
        << " bills/s (" << sink.lines << " log lines)\n";
    out << "bare statements: " << statements << " in " << bareMs / 1000.0 << " s = "
        << qRound(statements / (bareMs / 1000.0)) << " statements/s, " << qRound(bills / (bareMs / 1000.0))
        << " objects/s\n";
    out << "run / bare: " << QString::number(runMs / bareMs, 'f', 2) << "\n";
    return 0;
}
