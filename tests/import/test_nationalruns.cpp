// The import categories that work on objects already in the national schema: "NON AKTIF",
// "MSK INDIVIDU", "NILAI BUMI", "NILAI BANGUNAN" and "UPDATE OBJ/SBJ", each on a fresh
// embedded office: what they write into both databases and the log lines they leave.
#include "../assessment/valuationfixture.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "importformat.h"
#include "importruns.h"
#include "runsink.h"
#include "sheetrows.h"
#include "testenv.h"

#include <QTest>

using namespace pbb;
using pbb::test::listGrid;
using pbb::test::TestEnv;
namespace fx = pbb::test::valuation;

namespace {

// Grid row 0 is the heading; every further list is one sheet row from column A (an empty list
// is a blank row).
SheetGrid makeGrid(const QList<QStringList> &rows, int columns = 10)
{
    // The heading row carries only the district caption; the column count is passed through
    // unchanged, 10 by default and 26 for the UPDATE OBJ/SBJ rows that reach column Z.
    return listGrid({QStringLiteral("KD_KECAMATAN")}, rows, columns);
}

// Counts the rows below the heading whose column A is non-blank after trimming, and the run
// receives this as its loaded row count. In the NON AKTIF grid, sheet rows 1, 3 and 4 have a
// district and row 2 is empty, so the count is 3, the gauge maximum that test expects. A row
// holding only " " in column A counts as blank even when later columns are filled.
int dataRows(const SheetGrid &g)
{
    int n = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        n += g.cell(r, 0).trimmed().isEmpty() ? 0 : 1;
    return n;
}

// Holds everything one import reports, kept apart per run: the sink's log lines, gauge and status,
// the sheet row numbers passed to the currentRow callback, and the message of an Error thrown by
// the run, which stays empty when the run finishes.
struct Run
{
    RecordingSink sink;
    QList<int> listed;
    QString error;
};

// Defaults for the form controls a run reads: kind STANDARD, no bill generation, tax year 2025.
// The year stays text so a test can pass it with blanks around it.
struct Controls
{
    QString jenis = QStringLiteral("STANDARD");
    bool assess = false;
    QString year = QStringLiteral("2025");
};

// Builds the context from the environment and the grid, then runs one category. Only pbb Error is
// caught, so a failing run leaves its message in out.error and the test can still inspect what was
// written before the failure. Any other exception escapes and fails the test.
void run(TestEnv &env, ImportCategory category, const SheetGrid &grid, Run &out,
         const Controls &controls = {})
{
    // The designated initializers must follow the member order of ImportContext. The currentRow
    // lambda holds out by reference, which is fine because ctx does not outlive this call.
    ImportContext ctx{.master = env.master(),
                      .grid = grid,
                      .loadedRowCount = dataRows(grid),
                      .year = controls.year,
                      .assess = controls.assess,
                      .jenis = controls.jenis,
                      .sink = out.sink,
                      .currentRow = [&out](int row) { out.listed << row; }};
    try {
        runImport(category, ctx);
    } catch (const Error &e) {
        out.error = e.message();
    }
}

// Inserts a national object in 35.19, kelurahan 001, block 003, kind 0. It has fixed areas and
// NJOP values, the three NIPs that the update tests later check, and FTTP 1. FTWR is 9 by default,
// a code that none of the NON AKTIF kinds writes, so a changed flag shows.
void addObject(TestEnv &env, const QString &kec, const QString &urut,
               const QString &ftwr = QStringLiteral("9"), const QString &subjek = QString())
{
    Statement st{QStringLiteral(
        "INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,"
        "NO_URUT,KD_JNS_OP,SUBJEK_PAJAK_ID,TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_BUMI,NJOP_BNG,"
        "NIP_PENDATA,NIP_PEMERIKSA_OP,NIP_PEREKAM_OP,FTTP,FTWR) "
        "VALUES ('35','19',:KEC,'001','003',:URUT,'0',:SBJ,200,100,200000,50000,"
        "'NIP-PENDATA','NIP-PEMERIKSA','NIP-PEREKAM',1,:FTWR)")};
    // Without an explicit subject, the identifier is built from the NOP. District 010 and number
    // 0001 give 3519 + 010 + 001003 + 0001 + 0 = "351901000100300010", the subject seeded in the
    // assessment test.
    st.bind(QStringLiteral("KEC"), kec)
        .bind(QStringLiteral("URUT"), urut)
        .bind(QStringLiteral("SBJ"),
              subjek.isEmpty()
                  ? QStringLiteral("3519") + kec + QStringLiteral("001003") + urut + QStringLiteral("0")
                  : subjek)
        .bind(QStringLiteral("FTWR"), ftwr);
    env.master().dbOra().exec(st);
}

// Returns the first column of the first row as trimmed text, so fixed-width padding and numbers
// such as COUNT(*) compare as plain strings.
QString nationalText(TestEnv &env, const QString &sql)
{
    return env.master().dbOra().scalar(Statement{sql}).toString().trimmed();
}

// Looks the object up by district and number only, which relies on each test keeping that pair
// unique among its national objects.
QString ftwr(TestEnv &env, const QString &urut, const QString &kec = QStringLiteral("010"))
{
    return env.master()
        .dbOra()
        .scalar(Statement{
            QStringLiteral("SELECT FTWR FROM PBB.DAT_OBJEK_PAJAK WHERE KD_KECAMATAN=:K AND NO_URUT=:U")}
                    .bind(QStringLiteral("K"), kec)
                    .bind(QStringLiteral("U"), urut))
        .toString();
}

// Reads NILAI_SISTEM_BUMI of one land row. addLand seeds it with -1, so -1 here means the run
// never valued the row.
double landValue(TestEnv &env, const QString &kec, const QString &urut, int noBumi)
{
    return env.master()
        .dbOra()
        .scalar(Statement{
            QStringLiteral("SELECT NILAI_SISTEM_BUMI FROM PBB.DAT_OP_BUMI WHERE KD_KECAMATAN=:K AND "
                           "NO_URUT=:U AND NO_BUMI=:N")}
                    .bind(QStringLiteral("K"), kec)
                    .bind(QStringLiteral("U"), urut)
                    .bind(QStringLiteral("N"), noBumi))
        .toDouble();
}

// Reads the same value for a building. The district is fixed at 010 because every building the
// tests add lies there.
double buildingValue(TestEnv &env, const QString &urut, int noBng)
{
    return env.master()
        .dbOra()
        .scalar(Statement{
            QStringLiteral("SELECT NILAI_SISTEM_BNG FROM PBB.DAT_OP_BANGUNAN WHERE KD_KECAMATAN='010' AND "
                           "NO_URUT=:U AND NO_BNG=:N")}
                    .bind(QStringLiteral("U"), urut)
                    .bind(QStringLiteral("N"), noBng))
        .toDouble();
}

// Seeds a land row with JNS_BUMI 1 and the sentinel value -1. This tells a run that valued the row
// apart from one that skipped it, even when the computed value would be 0.
void addLand(TestEnv &env, const QString &kec, const QString &urut, int noBumi, const QString &znt,
             double luas)
{
    Statement st{QStringLiteral(
        "INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
        "KD_JNS_OP,NO_BUMI,KD_ZNT,LUAS_BUMI,JNS_BUMI,NILAI_SISTEM_BUMI) "
        "VALUES ('35','19',:K,'001','003',:U,'0',:N,:Z,:L,'1',-1)")};
    st.bind(QStringLiteral("K"), kec)
        .bind(QStringLiteral("U"), urut)
        .bind(QStringLiteral("N"), noBumi)
        .bind(QStringLiteral("Z"), znt)
        .bind(QStringLiteral("L"), luas);
    env.master().dbOra().exec(st);
}

// Buildings get the same -1 sentinel as land rows; use code, area and floor count come from the
// caller.
void addBuilding(TestEnv &env, const QString &urut, int noBng, const QString &jpb, double luas, int lantai)
{
    Statement st{QStringLiteral(
        "INSERT INTO PBB.DAT_OP_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,"
        "NO_URUT,KD_JNS_OP,NO_BNG,KD_JPB,LUAS_BNG,JML_LANTAI_BNG,NILAI_SISTEM_BNG) "
        "VALUES ('35','19','010','001','003',:U,'0',:N,:J,:L,:F,-1)")};
    st.bind(QStringLiteral("U"), urut)
        .bind(QStringLiteral("N"), noBng)
        .bind(QStringLiteral("J"), jpb)
        .bind(QStringLiteral("L"), luas)
        .bind(QStringLiteral("F"), lantai);
    env.master().dbOra().exec(st);
}

// Ordered by building number, so row 0 is the lowest-numbered building of the object.
Rows individualRows(TestEnv &env, const QString &urut)
{
    return env.master().dbOra().select(Statement{
        QStringLiteral("SELECT * FROM PBB.DAT_NILAI_INDIVIDU WHERE KD_PROPINSI='35' AND KD_DATI2='19' AND "
                       "KD_KECAMATAN='010' AND KD_KELURAHAN='001' AND KD_BLOK='003' AND NO_URUT=:U "
                       "ORDER BY NO_BNG")}
                                           .bind(QStringLiteral("U"), urut));
}

// Classes, tariff and minimum enough for the bill generation to assess the test objects.
void seedAssessmentRules(TestEnv &env)
{
    // Seeds one land class at 1000 per m2 and one building class at 500 per m2, both from 2000. It
    // adds a tariff of 0.1 for any NJOP in 35.19 from 2000 to 2099, and a minimum bill of 10000
    // for 2025, the default year of Controls.
    env.national(
        QStringLiteral("INSERT INTO PBB.KELAS_TANAH (KD_KLS_TANAH,THN_AWAL_KLS_TANAH,NILAI_MIN_TANAH,"
                       "NILAI_MAX_TANAH,NILAI_PER_M2_TANAH) VALUES ('A10','2000',0,99999999,1000)"));
    env.national(QStringLiteral(
        "INSERT INTO PBB.KELAS_BANGUNAN (KD_KLS_BNG,THN_AWAL_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,"
        "NILAI_PER_M2_BNG) VALUES ('B01','2000',0,99999999,500)"));
    env.national(
        QStringLiteral("INSERT INTO PBB.TARIF (KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,"
                       "NILAI_TARIF) VALUES ('35','19','2000','2099',0,1e12,0.1)"));
    env.national(
        QStringLiteral("INSERT INTO PBB.PBB_MINIMAL (KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NILAI_PBB_MINIMAL) "
                       "VALUES ('35','19','2025',10000)"));
}

// Counts every bill in the national store, so a zero proves no bill was made at all, not just none
// for one object.
int billCount(TestEnv &env)
{
    return env.master().dbOra().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT")}).toInt();
}

// An UPDATE OBJ/SBJ row in the SPOP layout (columns A to Z).
QStringList updateRow(const QString &urut, const QString &luas = QStringLiteral("1234,567"),
                      const QString &jmlBng = QStringLiteral("3"))
{
    // Columns A to D hold the tax year, service year, bundle and number within the bundle. E to K
    // hold the NOP, L the form number, and M and N the subject status and occupation codes. O to T
    // hold the name and address, U to W the object address, X the land area, Y the land kind and Z
    // the building count. The blanks around bundle, district and name check trimming, and
    // "1234,567" uses a comma as decimal mark.
    return {QStringLiteral("2025"),        QStringLiteral("2024"),
            QStringLiteral(" 0007 "),      QStringLiteral("0012"),
            QStringLiteral("35"),          QStringLiteral("19"),
            QStringLiteral(" 010"),        QStringLiteral("001"),
            QStringLiteral("003"),         urut,
            QStringLiteral("0"),           QStringLiteral("20240007012"),
            QStringLiteral("1"),           QStringLiteral("2"),
            QStringLiteral(" NAMA BARU "), QStringLiteral("JL. MELATI 4"),
            QStringLiteral("004"),         QStringLiteral("011"),
            QStringLiteral("SUMBERSARI"),  QStringLiteral("TORVAN"),
            QStringLiteral("JL. KENANGA"), QStringLiteral("005"),
            QStringLiteral("012"),         luas,
            QStringLiteral("2"),           jmlBng};
}

// This is the identifier addObject would build for 010.001.003.0012.0. The log lines and the
// journal show it with its first four characters, 3519, dropped.
const QString kSubject = QStringLiteral("351901000100300120");

// The master and national rows an update finds: subject, object and two land rows each.
void seedUpdateTarget(TestEnv &env)
{
    // Seeds object 0012 in both stores so the tests can see which values an update takes from the
    // sheet and which from the national rows. The local object carries NIPs L1 to L3, and its land
    // rows have zone XX and area 100. The national object has the standard NIPs, and its land rows
    // have zones AB and AC.
    Connection &ora = env.master().dbOra();
    // The national identifier is stored padded with blanks, as fixed-width identifiers are.
    for (const QString &id : {kSubject + QStringLiteral("   "), QStringLiteral("OTHER")})
        ora.exec(Statement{
            QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,RW_WP,RT_WP,"
                           "KELURAHAN_WP,KOTA_WP,STATUS_PEKERJAAN_WP) "
                           "VALUES (:ID,'NAMA LAMA','JL. LAMA','001','001','LAMA','KOTA LAMA','5')")}
                     .bind(QStringLiteral("ID"), id));
    // FTWR "0" and the explicit subject make the national object point at kSubject. Its FTTP
    // starts at 1 from addObject, so a drop to 0 shows the update reached it.
    addObject(env, QStringLiteral("010"), QStringLiteral("0012"), QStringLiteral("0"), kSubject);
    // Land 1 and land 2 differ in zone and area, so the tests can show that only land 1 is
    // rewritten.
    addLand(env, QStringLiteral("010"), QStringLiteral("0012"), 1, QStringLiteral("AB"), 100);
    addLand(env, QStringLiteral("010"), QStringLiteral("0012"), 2, QStringLiteral("AC"), 5);

    // The local subject is stored without padding, so the local update can match it by its exact
    // key.
    env.local(
        QStringLiteral(
            "INSERT INTO DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,"
            "STATUS_PEKERJAAN_WP) VALUES ('%1','NAMA LAMA','JL. LAMA','001','001','LAMA','KOTA LAMA','5')")
            .arg(kSubject));
    env.local(
        QStringLiteral(
            "INSERT INTO DAT_OBJEK_PAJAK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
            "KD_JNS_OP,SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP,JALAN_OP,RW_OP,RT_OP,TOTAL_LUAS_BUMI,NIP_PENDATA,"
            "NIP_PEMERIKSA_OP,NIP_PEREKAM_OP) VALUES ('35','19','010','001','003','0012','0','%1',"
            "'LAMA','JL. LAMA','001','001',100,'L1','L2','L3')")
            .arg(kSubject));
    // Two local land rows mirror the national numbers, both with zone XX; land 1 later loses that
    // zone to the national one.
    for (int no : {1, 2})
        env.local(
            QStringLiteral(
                "INSERT INTO DAT_OP_BUMI (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                "KD_JNS_OP,NO_BUMI,KD_ZNT,LUAS_BUMI,JNS_BUMI) "
                "VALUES ('35','19','010','001','003','0012','0',%1,'XX',100,'1')")
                .arg(no));
}

// Reads the local store through basdat().
Rows localRows(TestEnv &env, const QString &sql)
{
    return env.master().basdat().select(Statement{sql});
}

// Reads the national store through dbOra().
Rows nationalRows(TestEnv &env, const QString &sql)
{
    return env.master().dbOra().select(Statement{sql});
}

} // namespace

// Slots ending in _data feed rows to the slot of the same name without the suffix, and QTest runs
// that slot once per row.
class TestNationalRuns : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------------ NON AKTIF

    void nonAktif_data()
    {
        // Each kind maps to the FTWR code written on every listed object. The last row shows the
        // kind is trimmed and matched without regard to case.
        QTest::addColumn<QString>("jenis");
        QTest::addColumn<QString>("ftwr");
        QTest::newRow("STANDARD") << "STANDARD"
                                  << "0";
        QTest::newRow("TOWER") << "TOWER"
                               << "1";
        QTest::newRow("INDIVIDU") << "INDIVIDU"
                                  << "2";
        QTest::newRow("HAPUS") << "HAPUS"
                               << "3";
        QTest::newRow("lower case with blanks") << " hapus "
                                                << "3";
    }
    void nonAktif()
    {
        QFETCH(QString, jenis);
        QFETCH(QString, ftwr);
        // Three objects exist, but only 0001 and 0002 are listed. 0003 stays out of the list, and
        // the listed 0009 does not exist.
        TestEnv env;
        addObject(env, QStringLiteral("010"), QStringLiteral("0001"));
        addObject(env, QStringLiteral("010"), QStringLiteral("0002"));
        addObject(env, QStringLiteral("010"), QStringLiteral("0003")); // not listed
        // Row 1 pads the district, number and name; row 2 is blank; row 4 names the object that
        // does not exist.
        const SheetGrid grid = makeGrid({{" 010 ", "001", "003", "0001 ", "0", " TOWER A "},
                                         {},
                                         {"010", "001", "003", "0002", "0", "TOWER B"},
                                         {"010", "001", "003", "0009", "0", "TIDAK ADA"}});
        Run r;
        Controls c;
        c.jenis = jenis;
        run(env, ImportCategory::NonAktif, grid, r, c);
        // The absent 0009 raises no error.
        QCOMPARE(r.error, QString());
        QCOMPARE(::ftwr(env, QStringLiteral("0001")), ftwr);
        QCOMPARE(::ftwr(env, QStringLiteral("0002")), ftwr);
        QCOMPARE(::ftwr(env, QStringLiteral("0003")), QStringLiteral("9"));
        // The count stays 3, so a listed object that does not exist is not inserted.
        QCOMPARE(nationalText(env, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK")),
                 QStringLiteral("3"));
        // Each log line trims the NOP parts and the name from column F, and one is written for the
        // absent object too.
        QCOMPARE(r.sink.lines, QStringList({QStringLiteral("Proses NOP.010.001.003.0001.0 - TOWER A"),
                                            QStringLiteral("Proses NOP.010.001.003.0002.0 - TOWER B"),
                                            QStringLiteral("Proses NOP.010.001.003.0009.0 - TIDAK ADA")}));
        // The callback receives sheet row numbers and skips the blank row 2.
        QCOMPARE(r.listed, QList<int>({1, 3, 4}));
        // gaugeMax equals the loaded row count of 3, while gaugePos ends at 4, the last sheet row,
        // not at the number of rows processed.
        QCOMPARE(r.sink.gaugeMax, 3);
        QCOMPARE(r.sink.gaugePos, 4);
        QCOMPARE(r.sink.elapsedText, QStringLiteral("00:00:00"));
    }

    void nonAktifUnknownKindWritesNothing()
    {
        // An unknown kind is rejected before the first row: the message names the kind, the flag
        // stays 9, and not even the first log line is written.
        TestEnv env;
        addObject(env, QStringLiteral("010"), QStringLiteral("0001"));
        Run r;
        Controls c;
        c.jenis = QStringLiteral("MENARA");
        run(env, ImportCategory::NonAktif, makeGrid({{"010", "001", "003", "0001", "0", "X"}}), r, c);
        QVERIFY(r.error.contains(QLatin1String("MENARA")));
        QCOMPARE(::ftwr(env, QStringLiteral("0001")), QStringLiteral("9"));
        QVERIFY(r.sink.lines.isEmpty());
    }

    // ------------------------------------------------------------------ MSK INDIVIDU

    // A building with a value gets all eight value columns replaced (still one row); new
    // buildings get a row; every listed object is flagged individual whatever cb_Twr shows,
    // and without "Langsung SPPT" no bill is made.
    void mskIndividuInsertsAndReplaces()
    {
        // Objects 0001 to 0003 exist; 0003 stays unlisted to show that only listed objects get the
        // individual flag.
        TestEnv env;
        addObject(env, QStringLiteral("010"), QStringLiteral("0001"));
        addObject(env, QStringLiteral("010"), QStringLiteral("0002"));
        addObject(env, QStringLiteral("010"), QStringLiteral("0003"));
        // An old individual value for 0001 building 1, which the first sheet row replaces.
        env.national(QStringLiteral(
            "INSERT INTO PBB.DAT_NILAI_INDIVIDU "
            "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
            "NO_BNG,NO_FORMULIR_INDIVIDU,NILAI_INDIVIDU,TGL_PENILAIAN_INDIVIDU,NIP_PENILAI_INDIVIDU,TGL_"
            "PEMERIKSAAN_INDIVIDU,"
            "NIP_PEMERIKSA_INDIVIDU,TGL_REKAM_NILAI_INDIVIDU,NIP_PEREKAM_INDIVIDU) VALUES "
            "('35','19','010','001','003',"
            "'0001','0',1,'F-LAMA',10,'2020-01-01','LAMA1','2020-01-02','LAMA2','2020-01-03','LAMA3')"));
        // Columns F to J hold the building number, form number, value with a comma decimal mark,
        // date as dd/MM/yyyy, and NIP. The padded cells of row 1 check trimming; row 3 is blank;
        // row 4 has "-" for the value and no date.
        const SheetGrid grid = makeGrid({
            {"010", "001", "003", "0001", "0", " 1 ", " F-2025-1 ", "1234,5", "17/05/2024",
             " 198001012005011001 "},
            {"010", "001", "003", "0001", "0", "2", "F-2025-2", "800", "18/05/2024", "198001012005011002"},
            {},
            {"010", "001", "003", "0002", "0", "1", "F-2025-3", "-", "", "198001012005011003"},
        });
        Run r;
        run(env, ImportCategory::MskIndividu, grid, r);
        QCOMPARE(r.error, QString());

        // There are still two rows for 0001: building 1 was replaced in place and building 2 was
        // added.
        const Rows first = individualRows(env, QStringLiteral("0001"));
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.number(0, QStringLiteral("NO_BNG")), 1.0);
        QCOMPARE(first.text(0, QStringLiteral("NO_FORMULIR_INDIVIDU")), QStringLiteral("F-2025-1"));
        QCOMPARE(first.number(0, QStringLiteral("NILAI_INDIVIDU")), 1234.5);
        // The one sheet date fills all three date columns and the one NIP fills all three NIP
        // columns, so none of the old LAMA values remain.
        for (const char *col :
             {"TGL_PENILAIAN_INDIVIDU", "TGL_PEMERIKSAAN_INDIVIDU", "TGL_REKAM_NILAI_INDIVIDU"})
            QCOMPARE(first.value(0, QLatin1String(col)).toDate(), QDate(2024, 5, 17));
        for (const char *col : {"NIP_PENILAI_INDIVIDU", "NIP_PEMERIKSA_INDIVIDU", "NIP_PEREKAM_INDIVIDU"})
            QCOMPARE(first.text(0, QLatin1String(col)), QStringLiteral("198001012005011001"));
        QCOMPARE(first.number(1, QStringLiteral("NO_BNG")), 2.0);
        QCOMPARE(first.number(1, QStringLiteral("NILAI_INDIVIDU")), 800.0);
        QCOMPARE(first.value(1, QStringLiteral("TGL_REKAM_NILAI_INDIVIDU")).toDate(), QDate(2024, 5, 18));

        // "-" is no value, an empty date no date.
        const Rows second = individualRows(env, QStringLiteral("0002"));
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.number(0, QStringLiteral("NILAI_INDIVIDU")), 0.0);
        QVERIFY(second.value(0, QStringLiteral("TGL_PENILAIAN_INDIVIDU")).isNull());
        QCOMPARE(second.text(0, QStringLiteral("NIP_PEREKAM_INDIVIDU")),
                 QStringLiteral("198001012005011003"));

        // Both listed objects get FTWR 2 and 0003 keeps 9; with assess false, no bill exists
        // anywhere.
        QCOMPARE(::ftwr(env, QStringLiteral("0001")), QStringLiteral("2"));
        QCOMPARE(::ftwr(env, QStringLiteral("0002")), QStringLiteral("2"));
        QCOMPARE(::ftwr(env, QStringLiteral("0003")), QStringLiteral("9"));
        QCOMPARE(billCount(env), 0);
        // Each log line ends with the building number from column F, not a name.
        QCOMPARE(r.sink.lines, QStringList({QStringLiteral("Proses NOP.010.001.003.0001.0 - 1"),
                                            QStringLiteral("Proses NOP.010.001.003.0001.0 - 2"),
                                            QStringLiteral("Proses NOP.010.001.003.0002.0 - 1")}));
        QCOMPARE(r.listed, QList<int>({1, 2, 4}));
    }

    // "Cetak Format" of MSK INDIVIDU: the stored values by object and building, ready to be
    // corrected and imported again.
    void mskIndividuFormat()
    {
        TestEnv env;
        // An empty individual-value table yields no rows.
        QVERIFY(pbb::mskIndividuFormat(env.master()).rows.isEmpty());
        const QString insert = QStringLiteral(
            "INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
            "NO_URUT, KD_JNS_OP, NO_BNG, NO_FORMULIR_INDIVIDU, NILAI_INDIVIDU, TGL_PENILAIAN_INDIVIDU, "
            "NIP_PENILAI_INDIVIDU) VALUES ('35', '19', %1)");
        // Rows are inserted out of order, with padding in one form number and no date in another.
        env.national(insert.arg("'020', '001', '001', '0007', '0', 2, ' F-2 ', 1500.5, '2024-03-05', 'N2'"));
        env.national(insert.arg("'020', '001', '001', '0007', '0', 1, 'F-1', 900, NULL, 'N1'"));
        env.national(insert.arg("'010', '002', '003', '0004', '0', 1, 'F-3', 2000, '2023-12-31', 'N3'"));

        const ExportGrid grid = pbb::mskIndividuFormat(env.master());
        QStringList captions;
        for (const ExportColumn &c : grid.columns)
            captions << c.caption;
        // Exactly these ten columns are exported, in the same A to J order that the MSK INDIVIDU
        // import reads.
        QCOMPARE(captions, QStringList({"KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK", "NO_URUT", "KD_JNS_OP",
                                        "NO_BNG", "NO_FORMULIR_INDIVIDU", "NILAI_INDIVIDU",
                                        "TGL_PENILAIAN_INDIVIDU", "NIP_PENILAI_INDIVIDU"}));
        // NO_BNG is integer and the value a float, while the date column has kind Text even though
        // its cells hold QDate values.
        QVERIFY(grid.columns.at(5).kind == ExportColumn::Kind::Integer);
        QVERIFY(grid.columns.at(7).kind == ExportColumn::Kind::Float);
        QVERIFY(grid.columns.at(8).kind == ExportColumn::Kind::Text);

        // The 010 object comes first, and the 020 object's buildings follow in order 1, 2, the
        // reverse of their insert order.
        QCOMPARE(grid.rows.size(), 3);
        QCOMPARE(grid.rows.at(0).at(0).toString(), QStringLiteral("010"));
        QCOMPARE(grid.rows.at(1).at(5).toInt(), 1);
        QCOMPARE(grid.rows.at(2).at(5).toInt(), 2);
        // The padded form number comes back trimmed.
        QCOMPARE(grid.rows.at(2).at(6).toString(), QStringLiteral("F-2"));
        QCOMPARE(grid.rows.at(2).at(7).toDouble(), 1500.5);
        // The assessment date is a date however the store keeps it, and no date stays blank.
        QCOMPARE(grid.rows.at(2).at(8).typeId(), int(QMetaType::QDate));
        QCOMPARE(grid.rows.at(2).at(8).toDate(), QDate(2024, 3, 5));
        QCOMPARE(grid.rows.at(0).at(8).toDate(), QDate(2023, 12, 31));
        QVERIFY(grid.rows.at(1).at(8).toString().isEmpty());
    }

    // A cell that does not convert stops the run at its row, before that row writes anything.
    void mskIndividuStopsAtABadCell_data()
    {
        // Each case puts one bad cell into the second sheet row: a building number with a
        // fraction, a value that is not a number, or a date not in dd/MM/yyyy.
        QTest::addColumn<QString>("noBng");
        QTest::addColumn<QString>("nilai");
        QTest::addColumn<QString>("tanggal");
        QTest::newRow("building number") << "1,5"
                                         << "10"
                                         << "17/05/2024";
        QTest::newRow("value") << "1"
                               << "sepuluh"
                               << "17/05/2024";
        QTest::newRow("date") << "1"
                              << "10"
                              << "2024-05-17";
    }
    void mskIndividuStopsAtABadCell()
    {
        QFETCH(QString, noBng);
        QFETCH(QString, nilai);
        QFETCH(QString, tanggal);
        TestEnv env;
        addObject(env, QStringLiteral("010"), QStringLiteral("0001"));
        addObject(env, QStringLiteral("010"), QStringLiteral("0002"));
        const SheetGrid grid =
            makeGrid({{"010", "001", "003", "0001", "0", "1", "F1", "10", "17/05/2024", "NIP"},
                      {"010", "001", "003", "0002", "0", noBng, "F2", nilai, tanggal, "NIP"}});
        Run r;
        run(env, ImportCategory::MskIndividu, grid, r);
        QVERIFY(!r.error.isEmpty());
        // Row 1 stays fully written, both its value and its flag, so earlier rows are not rolled
        // back. Row 2 wrote neither its value nor its flag.
        QCOMPARE(individualRows(env, QStringLiteral("0001")).size(), 1);
        QCOMPARE(::ftwr(env, QStringLiteral("0001")), QStringLiteral("2"));
        QCOMPARE(individualRows(env, QStringLiteral("0002")).size(), 0);
        QCOMPARE(::ftwr(env, QStringLiteral("0002")), QStringLiteral("9"));
    }

    // With "Langsung SPPT Tahun :" checked the listed objects are assessed afterwards.
    void mskIndividuThenAssesses()
    {
        TestEnv env;
        addObject(env, QStringLiteral("010"), QStringLiteral("0001"));
        // The identifier is the one addObject builds for 0001, which gives the object a subject
        // with a name and NIK.
        env.national(QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,NIK) "
                                    "VALUES ('351901000100300010','SUPARMI','3519000000000001')"));
        // Seeded before the run so the assessment that follows the import finds a class, tariff
        // and minimum for 2025.
        seedAssessmentRules(env);
        Run r;
        Controls c;
        c.assess = true;
        run(env, ImportCategory::MskIndividu,
            makeGrid({{"010", "001", "003", "0001", "0", "1", "F1", "10", "17/05/2024", "NIP"}}), r, c);
        QCOMPARE(r.error, QString());
        QCOMPARE(individualRows(env, QStringLiteral("0001")).size(), 1);
        QCOMPARE(::ftwr(env, QStringLiteral("0001")), QStringLiteral("2"));
        // Exactly one bill exists for the object, in the year taken from Controls.
        QCOMPARE(
            nationalText(env, QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE KD_KECAMATAN='010' AND "
                                             "NO_URUT='0001' AND THN_PAJAK_SPPT='2025'")),
            QStringLiteral("1"));
        // FTTP was already 1 from addObject; the check shows it still reads 1 after the
        // assessment.
        QCOMPARE(
            nationalText(env, QStringLiteral("SELECT FTTP FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT='0001'")),
            QStringLiteral("1"));
    }

    // ------------------------------------------------------------------ NILAI BUMI / BANGUNAN

    // Only the land row with the lowest number is valued; a "-" zone and an object without
    // land are passed over; district "7" is valued with the zone values of 2013.
    void nilaiBumi()
    {
        TestEnv env;
        fx::fill(env.master().dbOra()); // 010.001.003.0012.0 land 1: zone AB, 100 m2
        // A second land row with a higher number, which must stay unvalued.
        addLand(env, QStringLiteral("010"), QStringLiteral("0012"), 2, QStringLiteral("AA"), 50);
        // Land with zone "-", which is passed over without an error.
        addLand(env, QStringLiteral("010"), QStringLiteral("0013"), 1, QStringLiteral("-"), 50);
        // District 7 is stored without padding, so the sheet cell " 7 " must match it after
        // trimming.
        addLand(env, QStringLiteral("7"), QStringLiteral("0001"), 1, QStringLiteral("AA"), 10);
        // Row 3 is blank, and 0099 has no land row at all.
        const SheetGrid grid = makeGrid({{"010", "001", "003", "0012", "0", " SUPARMI "},
                                         {"010", "001", "003", "0013", "0", "TANPA ZONA"},
                                         {},
                                         {"010", "001", "003", "0099", "0", "TANPA TANAH"},
                                         {" 7 ", "001", "003", "0001", "0", "KECAMATAN 7"}});
        Run r;
        run(env, ImportCategory::NilaiBumi, grid, r);
        // None of the passed-over cases is an error.
        QCOMPARE(r.error, QString());
        // Only land 1 of 0012 changes, and the other rows keep the -1 sentinel. The expected
        // figures follow from the zone values seeded by fx::fill.
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0012"), 1), 235.0);
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0012"), 2), -1.0);
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0013"), 1), -1.0);
        QCOMPARE(landValue(env, QStringLiteral("7"), QStringLiteral("0001"), 1), 5.0);
        // Every listed row is logged, including the passed-over ones, with the district trimmed to
        // "7".
        QCOMPARE(r.sink.lines, QStringList({QStringLiteral("Proses NOP.010.001.003.0012.0 - SUPARMI"),
                                            QStringLiteral("Proses NOP.010.001.003.0013.0 - TANPA ZONA"),
                                            QStringLiteral("Proses NOP.010.001.003.0099.0 - TANPA TANAH"),
                                            QStringLiteral("Proses NOP.7.001.003.0001.0 - KECAMATAN 7")}));
        // The gauge ends at 4, the number of data rows, not at 5, the last sheet row, unlike the
        // NON AKTIF run.
        QCOMPARE(r.sink.gaugeMax, 4);
        QCOMPARE(r.sink.gaugePos, 4);
        QCOMPARE(r.listed, QList<int>({1, 2, 4, 5}));
    }

    void nilaiBumiUsesTheYearField()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        addLand(env, QStringLiteral("010"), QStringLiteral("0014"), 1, QStringLiteral("AA"), 120);
        Run r;
        Controls c;
        // The year carries blanks that must be trimmed, and the expected value follows the 2024
        // zone values from fx::fill rather than the default year.
        c.year = QStringLiteral(" 2024 ");
        run(env, ImportCategory::NilaiBumi, makeGrid({{"010", "001", "003", "0014", "0", "X"}}), r, c);
        QCOMPARE(r.error, QString());
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0014"), 1), 108.0);
    }

    // An area with a fraction cannot be passed: the run stops there, earlier objects keep
    // their values.
    void nilaiBumiStopsAtAFractionalArea()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        // 0014 has a fractional area, and 0015 has a valid one after it.
        addLand(env, QStringLiteral("010"), QStringLiteral("0014"), 1, QStringLiteral("AA"), 120.5);
        addLand(env, QStringLiteral("010"), QStringLiteral("0015"), 1, QStringLiteral("AA"), 120);
        Run r;
        run(env, ImportCategory::NilaiBumi,
            makeGrid({{"010", "001", "003", "0012", "0", "A"},
                      {"010", "001", "003", "0014", "0", "B"},
                      {"010", "001", "003", "0015", "0", "C"}}),
            r);
        // The error names the area column.
        QVERIFY(r.error.contains(QLatin1String("LUAS_BUMI")));
        // 0012 before the bad row keeps its value, and 0014 and 0015 stay unvalued, so the run
        // stops there rather than skipping the row.
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0012"), 1), 235.0);
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0014"), 1), -1.0);
        QCOMPARE(landValue(env, QStringLiteral("010"), QStringLiteral("0015"), 1), -1.0);
        // There are two log lines: the failing row is logged before it fails, and the row after it
        // never is.
        QCOMPARE(r.sink.lines.size(), 2);
    }

    // Column F names the building; the other buildings of the object stay as they are.
    void nilaiBangunan()
    {
        TestEnv env;
        fx::fill(env.master().dbOra()); // 010.001.003.0012.0 building 1: code 02, 51 m2
        // Adds a second building for 0012 and a first one for 0013.
        addBuilding(env, QStringLiteral("0012"), 2, QStringLiteral("01"), 100, 1);
        addBuilding(env, QStringLiteral("0013"), 1, QStringLiteral("01"), 100, 2);
        // Row 2 names building 3, which 0013 does not have.
        const SheetGrid grid = makeGrid({{"010", "001", "003", "0012", "0", " 2 "},
                                         {"010", "001", "003", "0013", "0", "3"},
                                         {"010", "001", "003", "0013", "0", "1"}});
        Run r;
        run(env, ImportCategory::NilaiBangunan, grid, r);
        // A missing building is no error.
        QCOMPARE(r.error, QString());
        // Building 1 of 0012 is not named in the sheet, so it stays -1.
        QCOMPARE(buildingValue(env, QStringLiteral("0012"), 1), -1.0);
        QCOMPARE(buildingValue(env, QStringLiteral("0012"), 2), 313.0);
        // Row 3 values 0013 building 1 even though the row before it named a missing building.
        QCOMPARE(buildingValue(env, QStringLiteral("0013"), 1), 420.0);
        QCOMPARE(r.sink.lines, QStringList({QStringLiteral("Proses NOP.010.001.003.0012.0 - 2"),
                                            QStringLiteral("Proses NOP.010.001.003.0013.0 - 3"),
                                            QStringLiteral("Proses NOP.010.001.003.0013.0 - 1")}));
        QCOMPARE(r.sink.gaugePos, 3);
    }

    void emptyListDoesNothing()
    {
        TestEnv env;
        fx::fill(env.master().dbOra());
        // One environment serves all five categories, so each run also sees what earlier runs
        // left. With nothing listed, no run should write.
        for (ImportCategory cat :
             {ImportCategory::NilaiBumi, ImportCategory::NilaiBangunan, ImportCategory::NonAktif,
              ImportCategory::MskIndividu, ImportCategory::UpdateObjSbj}) {
            Run r;
            // A blank row and a row whose district is a single blank. dataRows counts 0, and no
            // category treats either as data, even with a value in column B.
            run(env, cat, makeGrid({{}, {" ", "001"}}), r);
            QCOMPARE(r.error, QString());
            QVERIFY(r.listed.isEmpty());
            // At most the finish line may appear; UPDATE OBJ/SBJ writes it at the end of a run.
            QVERIFY(r.sink.lines.isEmpty() || r.sink.lines == QStringList{QStringLiteral("PROSES FINIS...")});
        }
        // The fixture's land value is still the unvalued -1 after all five runs.
        QCOMPARE(fx::storedLand(env.master().dbOra()), -1.0);
    }

    // ------------------------------------------------------------------ UPDATE OBJ/SBJ

    // Every effect of one row, in the order its log lines tell.
    void updateObjSbj()
    {
        TestEnv env;
        seedUpdateTarget(env);
        Run r;
        // 26 columns, so the grid holds A to Z.
        run(env, ImportCategory::UpdateObjSbj, makeGrid({updateRow(QStringLiteral("0012"))}, 26), r);
        QCOMPARE(r.error, QString());

        // The tail is kSubject without its leading 3519, followed by the trimmed name from column
        // O.
        const QString tail = QStringLiteral("01000100300120 - NAMA BARU");
        // Subject, object and land are each written locally first, then nationally. The run closes
        // with the finish line, which also becomes the status text.
        QCOMPARE(r.sink.lines,
                 QStringList({QStringLiteral("Proses NOP.010.001.003.0012.0 - NAMA BARU"),
                              QStringLiteral("Subjek Pajak BASDAT.") + tail,
                              QStringLiteral("Subjek Pajak SISMIOP.") + tail,
                              QStringLiteral("Objek Pajak BASDAT.") + tail,
                              QStringLiteral("Objek Pajak SISMIOP.") + tail,
                              QStringLiteral("OP Bumi BASDAT.") + tail,
                              QStringLiteral("OP Bumi SISMIOP.") + tail, QStringLiteral("PROSES FINIS...")}));
        QCOMPARE(r.sink.statusText, QStringLiteral("PROSES FINIS..."));
        QCOMPARE(r.sink.pumps, 4); // staging, local subject, local object, local land
        QCOMPARE(r.listed, QList<int>({1}));
        // The gauge maximum is 3 for a single loaded row, so this category does not size the gauge
        // by the loaded row count.
        QCOMPARE(r.sink.gaugeMax, 3);

        // The staging journal.
        const Rows journal =
            env.master().transfer().select(Statement{QStringLiteral("SELECT * FROM SPPT_LSPOP_UPDATE")});
        // One journal row per sheet row.
        QCOMPARE(journal.size(), 1);
        // Texts as written to the journal: trimmed bundle and district, the subject identifier
        // without 3519, and "-" for both the input NIP and the user.
        const QList<QPair<const char *, QString>> journalTexts{{"BUNDEL_URUT", "00070012"},
                                                               {"THN_PAJAK_SPPT", "2025"},
                                                               {"KD_PROPINSI", "35"},
                                                               {"KD_DATI2", "19"},
                                                               {"KD_KECAMATAN", "010"},
                                                               {"KD_KELURAHAN", "001"},
                                                               {"KD_BLOK", "003"},
                                                               {"NO_URUT", "0012"},
                                                               {"KD_JNS_OP", "0"},
                                                               {"SUBJEK_PAJAK_ID", "01000100300120"},
                                                               {"NO_FORMULIR_SPOP", "20240007012"},
                                                               {"THN_PELAYANAN", "2024"},
                                                               {"BUNDEL_PELAYANAN", "0007"},
                                                               {"NO_URUT_PELAYANAN", "0012"},
                                                               {"ST_WP", "1"},
                                                               {"STATUS_PEKERJAAN_WP", "2"},
                                                               {"NM_WP", "NAMA BARU"},
                                                               {"JALAN_WP", "JL. MELATI 4"},
                                                               {"RW_WP", "004"},
                                                               {"RT_WP", "011"},
                                                               {"KELURAHAN_WP", "SUMBERSARI"},
                                                               {"KOTA_WP", "TORVAN"},
                                                               {"JALAN_OP", "JL. KENANGA"},
                                                               {"RW_OP", "005"},
                                                               {"RT_OP", "012"},
                                                               {"JNS_TNH", "2"},
                                                               {"NIP_INPUT", "-"},
                                                               {"IDUSER", "-"}};
        // QVERIFY2 carries the column name, so a failure says which column differs.
        for (const auto &[col, want] : journalTexts)
            QVERIFY2(journal.text(0, QLatin1String(col)) == want, col);
        // "1234,567" is read with a comma decimal mark and stored with two decimals as 1234.57;
        // the building count arrives as a number.
        QCOMPARE(journal.number(0, QStringLiteral("TOTAL_LUAS_BUMI")), 1234.57);
        QCOMPARE(journal.number(0, QStringLiteral("JML_BNG")), 3.0);

        // Subjects: the local one by its key, the national ones by the pattern.
        const QString subjectCols =
            QStringLiteral("SELECT SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,"
                           "STATUS_PEKERJAAN_WP FROM ");
        const QStringList renamed{QStringLiteral("NAMA BARU"),  QStringLiteral("JL. MELATI 4"),
                                  QStringLiteral("004"),        QStringLiteral("011"),
                                  QStringLiteral("SUMBERSARI"), QStringLiteral("TORVAN"),
                                  QStringLiteral("2")};
        // Compares every column after the identifier, trimmed, against the new sheet values.
        auto subjectValues = [](const Rows &rows, int r) {
            QStringList v;
            for (int c = 1; c < rows.columnCount(); ++c)
                v << rows.value(r, c).toString().trimmed();
            return v;
        };
        const Rows local = localRows(env, subjectCols + QStringLiteral("DAT_SUBJEK_PAJAK"));
        QCOMPARE(local.size(), 1);
        QCOMPARE(local.text(0, QStringLiteral("SUBJEK_PAJAK_ID")), kSubject);
        QCOMPARE(subjectValues(local, 0), renamed);
        // Ordered by identifier, so the padded kSubject comes before OTHER.
        const Rows national =
            nationalRows(env, subjectCols + QStringLiteral("PBB.DAT_SUBJEK_PAJAK ORDER BY SUBJEK_PAJAK_ID"));
        QCOMPARE(national.size(), 2);
        // The pattern reaches the padded identifier and writes it back without the blanks.
        QCOMPARE(national.value(0, QStringLiteral("SUBJEK_PAJAK_ID")).toString(), kSubject);
        QCOMPARE(subjectValues(national, 0), renamed);
        // OTHER keeps its old name, so the pattern does not reach unrelated subjects.
        QCOMPARE(national.text(1, QStringLiteral("SUBJEK_PAJAK_ID")), QStringLiteral("OTHER"));
        QCOMPARE(national.text(1, QStringLiteral("NM_WP")), QStringLiteral("NAMA LAMA"));

        // Objects: the NIPs come from the national object; only the national one loses FTTP.
        const QString objectCols =
            QStringLiteral("SELECT SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP,JALAN_OP,RW_OP,RT_OP,TOTAL_LUAS_BUMI,"
                           "NIP_PENDATA,NIP_PEMERIKSA_OP,NIP_PEREKAM_OP FROM ");
        // The local and national objects end with the same values. The local NIPs L1 to L3 are
        // replaced by the national object's NIPs, not by anything from the sheet.
        for (const Rows &o : {localRows(env, objectCols + QStringLiteral("DAT_OBJEK_PAJAK")),
                              nationalRows(env, objectCols + QStringLiteral("PBB.DAT_OBJEK_PAJAK"))}) {
            QCOMPARE(o.size(), 1);
            QCOMPARE(o.text(0, QStringLiteral("SUBJEK_PAJAK_ID")), kSubject);
            QCOMPARE(o.text(0, QStringLiteral("NO_FORMULIR_SPOP")), QStringLiteral("20240007012"));
            QCOMPARE(o.text(0, QStringLiteral("JALAN_OP")), QStringLiteral("JL. KENANGA"));
            QCOMPARE(o.text(0, QStringLiteral("RW_OP")), QStringLiteral("005"));
            QCOMPARE(o.text(0, QStringLiteral("RT_OP")), QStringLiteral("012"));
            QCOMPARE(o.number(0, QStringLiteral("TOTAL_LUAS_BUMI")), 1234.57);
            QCOMPARE(o.text(0, QStringLiteral("NIP_PENDATA")), QStringLiteral("NIP-PENDATA"));
            QCOMPARE(o.text(0, QStringLiteral("NIP_PEMERIKSA_OP")), QStringLiteral("NIP-PEMERIKSA"));
            QCOMPARE(o.text(0, QStringLiteral("NIP_PEREKAM_OP")), QStringLiteral("NIP-PEREKAM"));
        }
        // Only one national object exists, so this reads the flag of 0012, which dropped from 1 to
        // 0.
        QCOMPARE(nationalText(env, QStringLiteral("SELECT FTTP FROM PBB.DAT_OBJEK_PAJAK")),
                 QStringLiteral("0"));

        // Land: row 1 in both takes the national zone, the area and the kind; row 2 stays.
        const QString landCols = QStringLiteral("SELECT NO_BUMI,KD_ZNT,LUAS_BUMI,JNS_BUMI FROM ");
        // In both stores, land 1 takes zone AB from the national row (the local row had XX), the
        // sheet area, and JNS_BUMI 2 from column Y. Land 2 keeps its area, 5 nationally and 100
        // locally, and kind 1.
        for (const Rows &l :
             {localRows(env, landCols + QStringLiteral("DAT_OP_BUMI ORDER BY NO_BUMI")),
              nationalRows(env, landCols + QStringLiteral("PBB.DAT_OP_BUMI ORDER BY NO_BUMI"))}) {
            QCOMPARE(l.size(), 2);
            QCOMPARE(l.text(0, QStringLiteral("KD_ZNT")), QStringLiteral("AB"));
            QCOMPARE(l.number(0, QStringLiteral("LUAS_BUMI")), 1234.57);
            QCOMPARE(l.text(0, QStringLiteral("JNS_BUMI")), QStringLiteral("2"));
            QVERIFY(l.number(1, QStringLiteral("LUAS_BUMI")) != 1234.57);
            QCOMPARE(l.text(1, QStringLiteral("JNS_BUMI")), QStringLiteral("1"));
        }
    }

    // "-" or an empty cell is 0 for the land area and the number of buildings.
    void updateObjSbjDashIsZero()
    {
        TestEnv env;
        seedUpdateTarget(env);
        Run r;
        // Column X holds "-" and column Z is empty.
        run(env, ImportCategory::UpdateObjSbj,
            makeGrid({updateRow(QStringLiteral("0012"), QStringLiteral("-"), QString())}, 26), r);
        QCOMPARE(r.error, QString());
        const Rows journal = env.master().transfer().select(
            Statement{QStringLiteral("SELECT TOTAL_LUAS_BUMI, JML_BNG FROM SPPT_LSPOP_UPDATE")});
        // Zero reaches the journal, the national object's total area, and land 1 in both stores.
        QCOMPARE(journal.number(0, QStringLiteral("TOTAL_LUAS_BUMI")), 0.0);
        QCOMPARE(journal.number(0, QStringLiteral("JML_BNG")), 0.0);
        QCOMPARE(
            nationalText(env, QStringLiteral("SELECT TOTAL_LUAS_BUMI FROM PBB.DAT_OBJEK_PAJAK")).toDouble(),
            0.0);
        QCOMPARE(nationalText(env, QStringLiteral("SELECT LUAS_BUMI FROM PBB.DAT_OP_BUMI WHERE NO_BUMI=1"))
                     .toDouble(),
                 0.0);
        QCOMPARE(localRows(env, QStringLiteral("SELECT LUAS_BUMI FROM DAT_OP_BUMI WHERE NO_BUMI=1"))
                     .number(0, QStringLiteral("LUAS_BUMI")),
                 0.0);
    }

    // An object missing from the national schema still gets the journal row and both subject
    // updates, addressed by its NOP; object and land are left alone.
    void updateObjSbjMissingObject()
    {
        TestEnv env;
        seedUpdateTarget(env);
        // The identifier addObject's rule would build for 0099. It is seeded as a subject in both
        // stores, although no object 0099 exists.
        const QString nopId = QStringLiteral("351901000100300990");
        env.national(
            QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP) VALUES ('%1','LAMA')")
                .arg(nopId));
        env.local(QStringLiteral("INSERT INTO DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP) VALUES ('%1','LAMA')")
                      .arg(nopId));
        Run r;
        // The same update row as before, but for 0099.
        run(env, ImportCategory::UpdateObjSbj, makeGrid({updateRow(QStringLiteral("0099"))}, 26), r);
        QCOMPARE(r.error, QString());
        const QString tail = QStringLiteral("01000100300990 - NAMA BARU");
        // Only the two subject steps are logged; with no national object there is no object or
        // land step.
        QCOMPARE(r.sink.lines, QStringList({QStringLiteral("Proses NOP.010.001.003.0099.0 - NAMA BARU"),
                                            QStringLiteral("Subjek Pajak BASDAT.") + tail,
                                            QStringLiteral("Subjek Pajak SISMIOP.") + tail,
                                            QStringLiteral("PROSES FINIS...")}));
        // The journal row is still written, with the NOP-built identifier minus 3519.
        QCOMPARE(env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT SUBJEK_PAJAK_ID FROM SPPT_LSPOP_UPDATE")})
                     .toString()
                     .trimmed(),
                 QStringLiteral("01000100300990"));
        QCOMPARE(nationalText(
                     env, QStringLiteral("SELECT NM_WP FROM PBB.DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID='%1'")
                              .arg(nopId)),
                 QStringLiteral("NAMA BARU"));
        QCOMPARE(
            localRows(
                env,
                QStringLiteral("SELECT NM_WP FROM DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID='%1'").arg(nopId))
                .text(0, QStringLiteral("NM_WP")),
            QStringLiteral("NAMA BARU"));
        // The existing object 0012 and its subject are untouched.
        QCOMPARE(
            nationalText(
                env, QStringLiteral("SELECT NM_WP FROM PBB.DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID LIKE '%1%'")
                         .arg(kSubject)),
            QStringLiteral("NAMA LAMA"));
        // The only national object, 0012, keeps FTTP 1.
        QCOMPARE(nationalText(env, QStringLiteral("SELECT FTTP FROM PBB.DAT_OBJEK_PAJAK")),
                 QStringLiteral("1"));
    }

    // An object without a subject identifier is addressed by its NOP too: an empty pattern
    // would reach every national subject.
    void updateObjSbjEmptySubjectIdentifier()
    {
        TestEnv env;
        seedUpdateTarget(env);
        // Adds object 0013, then clears its subject identifier nationally.
        addObject(env, QStringLiteral("010"), QStringLiteral("0013"));
        env.national(
            QStringLiteral("UPDATE PBB.DAT_OBJEK_PAJAK SET SUBJEK_PAJAK_ID='' WHERE NO_URUT='0013'"));
        Run r;
        run(env, ImportCategory::UpdateObjSbj, makeGrid({updateRow(QStringLiteral("0013"))}, 26), r);
        QCOMPARE(r.error, QString());
        // No national subject took the new name, neither kSubject nor OTHER, so the empty
        // identifier did not match every subject.
        QCOMPARE(nationalText(env, QStringLiteral(
                                       "SELECT COUNT(*) FROM PBB.DAT_SUBJEK_PAJAK WHERE NM_WP='NAMA BARU'")),
                 QStringLiteral("0"));
        // The object now carries the identifier built from its NOP.
        QCOMPARE(
            nationalText(
                env, QStringLiteral("SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT='0013'")),
            QStringLiteral("351901000100300130"));
    }

    // A bad number stops the run at its row before the row's first write; the rows before it
    // stay written.
    void updateObjSbjStopsAtABadNumber()
    {
        TestEnv env;
        seedUpdateTarget(env);
        // Row 1 lists the valid 0013; row 2 carries the area "12a" for 0012.
        addObject(env, QStringLiteral("010"), QStringLiteral("0013"));
        Run r;
        run(env, ImportCategory::UpdateObjSbj,
            makeGrid(
                {updateRow(QStringLiteral("0013")), updateRow(QStringLiteral("0012"), QStringLiteral("12a"))},
                26),
            r);
        // The error message quotes the bad cell.
        QVERIFY(r.error.contains(QLatin1String("12a")));
        // Only row 1's journal row exists.
        QCOMPARE(env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP_UPDATE")})
                     .toInt(),
                 1);
        // Row 1 cleared FTTP on 0013, and 0012 keeps 1, so row 2 wrote nothing before it failed.
        QCOMPARE(
            nationalText(env, QStringLiteral("SELECT FTTP FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT='0013'")),
            QStringLiteral("0"));
        // The last log line also shows that row 2 left no log line of its own and that the stopped
        // run wrote no finish line.
        QCOMPARE(
            nationalText(env, QStringLiteral("SELECT FTTP FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT='0012'")),
            QStringLiteral("1"));
        // Object 0013 has no land row: its last step is the national object.
        QCOMPARE(r.sink.lines.last(), QStringLiteral("Objek Pajak SISMIOP.01000100300130 - NAMA BARU"));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestNationalRuns)
#include "test_nationalruns.moc"
