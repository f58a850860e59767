/*
 * Tests the demo office builder by building one office of 1600 objects in a temporary folder in
 * initTestCase, then opening an IBMaster over its INI that every later slot shares for reads from
 * the national store (dbOra) and the local one (basdat). The slots check table counts, joins
 * between objects, subjects, land and buildings, the bills of two years, payments, tax rule
 * lookups, books, zone values, a fresh assessment against the stored bills, and the sample
 * workbooks. QtTest runs the slots in declaration order, so secondRunChangesNothing rebuilds into
 * the shared folder only after the read-only checks. Slots that need a different office build it
 * in their own QTemporaryDir, which leaves the shared one untouched.
 */
#include "demooffice.h"

#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "inifile.h"
#include "penetapan.h"
#include "runsink.h"
#include "settings.h"
#include "sheetgrid.h"
#include "taxrules.h"
#include "workbookreader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace pbb;

namespace {

// Bills are written for kYear - 1 and kYear, and zone values reach kYear + 1. Several queries
// below spell these years as the literals '2024', '2025' and '2026', so changing kYear means
// changing those literals too.
constexpr int kYear = 2025;
// 25 villages with two blocks each give the 50 blocks counted in tableCounts, so 1600 objects are
// 32 per block.
constexpr int kObjects = 1600; // two blocks in every village

// Every office the tests build uses these options: the INI sits inside `folder`, and 50 samples
// give the SPOP sheet its 51 rows, one header and 50 forms. Callers that need a small or
// sample-free office lower objects or sampleObjects on the returned copy.
DemoOptions options(const QString &folder)
{
    DemoOptions o;
    o.iniPath = folder + QStringLiteral("/pbb-import.ini");
    o.thisYear = kYear;
    o.objects = kObjects;
    o.sampleObjects = 50;
    return o;
}

// Gives the SHA-256 of the whole file, or an empty array when the file cannot be opened, so a
// before/after comparison also holds when the file never existed.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Slots share the office built once in initTestCase, and all except the last three read from it
// through m_master.
class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void iniNamesTheFolder();
    void tableCounts_data();
    void tableCounts();
    void everyObjectHasSubjectAndLand();
    void billsOfBothYears();
    void paymentsMarkTheirBills();
    void ruleLookups_data();
    void ruleLookups();
    void booksCoverEveryAmount();
    void zoneValuesForEveryLand();
    void billsAgreeWithTheAssessment();
    void samplesAreNewSerialsOrResurveys();
    void secondRunChangesNothing();
    void sameOptionsGiveTheSameOffice();
    void partlyFilledDatabaseIsLeftAlone();
    void unnamedDatabasesStayInTheDemoFolder();

private:
    // Runs a single-value query and reads it as an int, which suits the COUNT(*) queries used
    // throughout.
    int count(Connection &c, const QString &sql);
    // Hashes a fixed set of ordered national rows of the office in `folder`, so two offices can be
    // compared by content.
    QByteArray officeDigest(const QString &folder);

    // Holds the shared office; the folder lives as long as the test object.
    QTemporaryDir m_dir;
    // Summary of the first build, kept for the file lists and the totals that the second run must
    // repeat.
    DemoSummary m_first;
    // Created only after the build succeeds, and released in cleanupTestCase.
    std::unique_ptr<IBMaster> m_master;
};

void TestDemo::initTestCase()
{
    // The folder must exist before anything is written into it.
    QVERIFY(m_dir.isValid());
    RecordingSink sink;
    try {
        // An Error from the builder ends the whole run with its message, because every later slot
        // depends on this office.
        m_first = buildDemoOffice(options(m_dir.path()), sink);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    // A fresh folder holds no office yet, so the builder must report that it created the data.
    QVERIFY(!m_first.dataExisted);
    // The INI and a program path both inside the shared folder, so the connections resolve the
    // databases the builder just wrote.
    m_master = std::make_unique<IBMaster>(m_dir.path() + QStringLiteral("/pbb-import.ini"),
                                          m_dir.path() + QStringLiteral("/pbb-import"));
}

void TestDemo::cleanupTestCase()
{
    // Releases the master's connections before the test object and its temporary folder are
    // destroyed.
    m_master.reset();
}

int TestDemo::count(Connection &c, const QString &sql)
{
    return c.scalar(Statement{sql}).toInt();
}

void TestDemo::iniNamesTheFolder()
{
    // Reads the INI the builder wrote and checks that every database path points into the shared
    // folder.
    const Settings s =
        Settings::load(m_dir.path() + QStringLiteral("/pbb-import.ini"), m_dir.path() + QStringLiteral("/x"));
    QVERIFY(s.oracleEnabled());
    QCOMPARE(s.nationalDriver, QStringLiteral("QSQLITE"));
    QCOMPARE(s.basdat, m_dir.path() + QStringLiteral("/PBB-IMPORT.GDB"));
    // The transfer and dereviv paths both point to the same local database file as basdat.
    QCOMPARE(s.transfer, s.basdat);
    QCOMPARE(s.dereviv, s.basdat);
    QCOMPARE(s.nationalDatabase, m_dir.path() + QStringLiteral("/PBB-NASIONAL.DB"));
    QCOMPARE(s.cetak, m_dir.path() + QStringLiteral("/CETAK PELAYANAN"));
    // The print folder must exist as a directory, not just be named in the INI.
    QVERIFY(QFileInfo(s.cetak).isDir());
    QVERIFY(m_first.filesWritten.contains(m_dir.path() + QStringLiteral("/pbb-import.ini")));
    // Every report template the program carries is in the print folder.
    for (const QString &name :
         {QStringLiteral("SPPT_1_A.FR3"), QStringLiteral("SPPT_1_B.FR3"), QStringLiteral("SPPT_2_A.FR3"),
          QStringLiteral("SPPT_2_B.FR3"), QStringLiteral("SPPT_DEMO.FR3")})
        QCOMPARE(QFileInfo::exists(s.cetak + QLatin1Char('/') + name),
                 QFileInfo::exists(QStringLiteral(":/templates/") + name));
}

// Each row names the store (true for the national one, whose tables carry the PBB. prefix), a
// table and its expected row count after the first build.
void TestDemo::tableCounts_data()
{
    QTest::addColumn<bool>("national");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("expected");
    QTest::newRow("objects") << true << "PBB.DAT_OBJEK_PAJAK" << kObjects;
    QTest::newRow("subjects") << true << "PBB.DAT_SUBJEK_PAJAK" << kObjects;
    QTest::newRow("land") << true << "PBB.DAT_OP_BUMI" << kObjects;
    QTest::newRow("districts") << true << "PBB.REF_KECAMATAN" << 5;
    QTest::newRow("villages") << true << "PBB.REF_KELURAHAN" << 25;
    // 25 villages × 2 blocks.
    QTest::newRow("blocks") << true << "PBB.DAT_PETA_BLOK" << 50;
    QTest::newRow("sectors") << true << "PBB.REF_JNS_SEKTOR" << 5;
    QTest::newRow("tariff bands") << true << "PBB.TARIF" << 2;
    QTest::newRow("minimum tax years") << true << "PBB.PBB_MINIMAL" << 3;
    QTest::newRow("allowance") << true << "PBB.NJOPTKP" << 1;
    QTest::newRow("land classes") << true << "PBB.KELAS_TANAH" << 50;
    QTest::newRow("building classes") << true << "PBB.KELAS_BANGUNAN" << 40;
    QTest::newRow("local objects") << false << "DAT_OBJEK_PAJAK" << kObjects;
    QTest::newRow("local subjects") << false << "DAT_SUBJEK_PAJAK" << kObjects;
    QTest::newRow("local land") << false << "DAT_OP_BUMI" << kObjects;
    QTest::newRow("local districts") << false << "REF_KECAMATAN" << 5;
    QTest::newRow("local villages") << false << "REF_KELURAHAN" << 25;
    QTest::newRow("books") << false << "REF_BUKU" << 5;
    QTest::newRow("stimulus") << false << "STIMULUS" << 1;
    QTest::newRow("users") << false << "ASPASS" << 6;
    QTest::newRow("service kinds") << false << "REF_JNS_PELAYANAN" << 16;
    QTest::newRow("fields") << false << "PST_BIDANG" << 4;
    // Nothing is staged in this table by the builder, so it must stay empty.
    QTest::newRow("nothing staged") << false << "SPPT_LSPOP" << 0;
}

void TestDemo::tableCounts()
{
    QFETCH(bool, national);
    QFETCH(QString, table);
    QFETCH(int, expected);
    // Picks the store from the row's flag; the table name goes straight into the SQL text.
    Connection &c = national ? m_master->dbOra() : m_master->basdat();
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM ") + table), expected);
}

void TestDemo::everyObjectHasSubjectAndLand()
{
    Connection &ora = m_master->dbOra();
    Connection &loc = m_master->basdat();
    // A LEFT JOIN that finds no subject leaves B's key NULL, so a zero count means every object
    // has its subject.
    QCOMPARE(count(ora, QStringLiteral(
                            "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK A LEFT JOIN PBB.DAT_SUBJEK_PAJAK B "
                            "ON A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID WHERE B.SUBJEK_PAJAK_ID IS NULL")),
             0);
    QCOMPARE(
        count(loc, QStringLiteral("SELECT COUNT(*) FROM DAT_OBJEK_PAJAK A LEFT JOIN DAT_SUBJEK_PAJAK B "
                                  "ON A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID WHERE B.SUBJEK_PAJAK_ID IS NULL")),
        0);
    // The object's totals are the sums of its land and buildings, in both stores.
    QCOMPARE(
        count(
            ora,
            QStringLiteral(
                "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK A WHERE A.NJOP_BUMI <> "
                "(SELECT SUM(B.NILAI_SISTEM_BUMI) FROM PBB.DAT_OP_BUMI B WHERE B.KD_KECAMATAN=A.KD_KECAMATAN "
                "AND B.KD_KELURAHAN=A.KD_KELURAHAN AND B.KD_BLOK=A.KD_BLOK AND B.NO_URUT=A.NO_URUT)")),
        0);
    // COALESCE turns the missing sum of an object without buildings into 0, so such objects must
    // carry a total building area of 0.
    QCOMPARE(
        count(ora,
              QStringLiteral(
                  "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK A WHERE A.TOTAL_LUAS_BNG <> "
                  "COALESCE((SELECT SUM(B.LUAS_BNG) FROM PBB.DAT_OP_BANGUNAN B WHERE "
                  "B.KD_KECAMATAN=A.KD_KECAMATAN "
                  "AND B.KD_KELURAHAN=A.KD_KELURAHAN AND B.KD_BLOK=A.KD_BLOK AND B.NO_URUT=A.NO_URUT), 0)")),
        0);
    // With 1600 objects the count must lie strictly between 800 and 1920 (1600 × 12 / 10), and the
    // local store must hold exactly the same number.
    const int buildings = count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OP_BANGUNAN"));
    QVERIFY2(buildings > kObjects / 2 && buildings < kObjects * 12 / 10,
             qPrintable(QString::number(buildings)));
    // The local store must have the same number of building rows as the national one.
    QCOMPARE(count(loc, QStringLiteral("SELECT COUNT(*) FROM DAT_OP_BANGUNAN")), buildings);
    // Objects with a building are registered for the allowance, the others are not.
    QCOMPARE(count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP")),
             count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK WHERE TOTAL_LUAS_BNG > 0")));
    // Subject identifiers are the 18-character NOP texts.
    QCOMPARE(
        count(ora, QStringLiteral(
                       "SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK WHERE SUBJEK_PAJAK_ID <> "
                       "KD_PROPINSI||KD_DATI2||KD_KECAMATAN||KD_KELURAHAN||KD_BLOK||NO_URUT||KD_JNS_OP")),
        0);
}

void TestDemo::billsOfBothYears()
{
    Connection &ora = m_master->dbOra();
    Connection &loc = m_master->basdat();
    // Both last year's and this year's bills must exist in both stores, one per object.
    for (int year : {kYear - 1, kYear}) {
        const QString y = QString::number(year);
        QCOMPARE(count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='%1'").arg(y)),
                 kObjects);
        QCOMPARE(count(loc, QStringLiteral("SELECT COUNT(*) FROM SPPT WHERE THN_PAJAK_SPPT='%1'").arg(y)),
                 kObjects);
        // Every bill reaches at least the minimum tax and falls due on 30 September.
        QCOMPARE(count(ora, QStringLiteral(
                                "SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='%1' AND "
                                "(PBB_YG_HARUS_DIBAYAR_SPPT < 10000 OR TGL_JATUH_TEMPO_SPPT <> '%1-09-30')")
                                .arg(y)),
                 0);
        // Sums the amounts due in each store; the national total must exceed 1600 × 10000, the
        // minimum times the object count.
        const double national =
            ora.scalar(Statement{QStringLiteral("SELECT SUM(PBB_YG_HARUS_DIBAYAR_SPPT) FROM PBB.SPPT "
                                                "WHERE THN_PAJAK_SPPT='%1'")
                                     .arg(y)})
                .toDouble();
        const double local =
            loc.scalar(Statement{QStringLiteral("SELECT SUM(PBB_YG_HARUS_DIBAYAR_SPPT) FROM SPPT "
                                                "WHERE THN_PAJAK_SPPT='%1'")
                                     .arg(y)})
                .toDouble();
        QVERIFY(national > kObjects * 10000.0);
        // QCOMPARE on doubles compares fuzzily, so the two stores' sums may differ only by
        // rounding.
        QCOMPARE(local, national);
    }
    // The zone values rise from last year to this year, and so do the bills.
    const double last =
        ora.scalar(Statement{QStringLiteral(
                       "SELECT SUM(NJOP_BUMI_SPPT) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2024'")})
            .toDouble();
    const double now =
        ora.scalar(Statement{QStringLiteral(
                       "SELECT SUM(NJOP_BUMI_SPPT) FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2025'")})
            .toDouble();
    QVERIFY(now > last);
    // Both tariff bands and the stimulus band are in use.
    QVERIFY(count(ora, QStringLiteral(
                           "SELECT COUNT(*) FROM PBB.SPPT WHERE NJOP_SPPT - NJOPTKP_SPPT > 1000000000")) > 0);
    QVERIFY(count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE STX > 0")) > 0);
    // Objects without building area carry no building class.
    QVERIFY(count(ora, QStringLiteral(
                           "SELECT COUNT(*) FROM PBB.SPPT WHERE LUAS_BNG_SPPT = 0 AND KD_KLS_BNG IS NULL")) >
            0);
}

void TestDemo::paymentsMarkTheirBills()
{
    Connection &ora = m_master->dbOra();
    // Some but not all of last year's bills are paid: between 800 and 1600 payments, both
    // exclusive.
    const int paid =
        count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.PEMBAYARAN_SPPT WHERE THN_PAJAK_SPPT='2024'"));
    QVERIFY2(paid > kObjects / 2 && paid < kObjects, qPrintable(QString::number(paid)));
    QVERIFY(count(ora, QStringLiteral(
                           "SELECT COUNT(*) FROM PBB.PEMBAYARAN_SPPT WHERE THN_PAJAK_SPPT='2025'")) > 0);
    // Exactly the bills with a payment are marked paid, and each payment covers its bill.
    QCOMPARE(count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE STATUS_PEMBAYARAN_SPPT='1'")),
             count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.PEMBAYARAN_SPPT")));
    // Joins each payment to its bill on the full object key and year; the payment minus its
    // penalty must equal the amount due within 0.001 for every payment.
    QCOMPARE(
        count(
            ora,
            QStringLiteral(
                "SELECT COUNT(*) FROM PBB.PEMBAYARAN_SPPT P INNER JOIN PBB.SPPT S "
                "ON S.KD_KECAMATAN=P.KD_KECAMATAN AND S.KD_KELURAHAN=P.KD_KELURAHAN AND S.KD_BLOK=P.KD_BLOK "
                "AND S.NO_URUT=P.NO_URUT AND S.KD_JNS_OP=P.KD_JNS_OP AND S.THN_PAJAK_SPPT=P.THN_PAJAK_SPPT "
                "WHERE S.STATUS_PEMBAYARAN_SPPT='1' AND "
                "ABS(P.JML_SPPT_YG_DIBAYAR - P.DENDA_SPPT - S.PBB_YG_HARUS_DIBAYAR_SPPT) < 0.001")),
        count(ora, QStringLiteral("SELECT COUNT(*) FROM PBB.PEMBAYARAN_SPPT")));
}

// Each row gives a rule kind, a year, an input amount and the value LiHaT_TaRiF must return.
void TestDemo::ruleLookups_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("year");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");
    QTest::newRow("low band") << "tarif"
                              << "2025" << 500000000.0 << 0.1;
    // Exactly 1,000,000,000 still gets 0.1, so the lower band includes its upper bound.
    QTest::newRow("one milliard takes the lower tariff") << "tarif"
                                                         << "2025" << 1000000000.0 << 0.1;
    QTest::newRow("high band") << "tarif"
                               << "2025" << 1500000000.0 << 0.2;
    QTest::newRow("next year") << "tarif"
                               << "2026" << 2000.0 << 0.1;
    // A negative base matches no band and gives 0.0.
    QTest::newRow("negative base") << "tarif"
                                   << "2025" << -100.0 << 0.0;
    // For MINIMAL, 2500 is raised to 10000, while 12345.5 is returned unchanged.
    QTest::newRow("raised to the minimum") << "MINIMAL"
                                           << "2025" << 2500.0 << 10000.0;
    QTest::newRow("above the minimum") << "MINIMAL"
                                       << "2024" << 12345.5 << 12345.5;
    // Rules also cover the year after the last billed one.
    QTest::newRow("minimum next year") << "MINIMAL"
                                       << "2026" << 0.0 << 10000.0;
}

void TestDemo::ruleLookups()
{
    QFETCH(QString, kind);
    QFETCH(QString, year);
    QFETCH(double, amount);
    QFETCH(double, expected);
    // Built per row over the shared master.
    TaxRules rules(*m_master);
    QCOMPARE(rules.LiHaT_TaRiF(kind, year, amount), expected);
    // sTiMuLuS gives 20 for 2,000,000,000 and 0 for 1,000,000,000, whatever the row; the check
    // repeats for each row.
    QCOMPARE(rules.sTiMuLuS(QStringLiteral("stimulus"), 2000000000.0), 20.0);
    QCOMPARE(rules.sTiMuLuS(QStringLiteral("stimulus"), 1000000000.0), 0.0);
    // The allowance row covering 2025 must hold 10000.
    const double njoptkp =
        m_master->dbOra()
            .scalar(Statement{QStringLiteral(
                "SELECT NILAI_NJOPTKP FROM PBB.NJOPTKP WHERE THN_AWAL<='2025' AND THN_AKHIR>='2025'")})
            .toDouble();
    QCOMPARE(njoptkp, 10000.0);
}

void TestDemo::booksCoverEveryAmount()
{
    // Ordered by code so that row r holds book r + 1.
    const Rows books = m_master->basdat().select(Statement{
        QStringLiteral("SELECT KD_BUKU, NILAI_MIN_BUKU, NILAI_MAX_BUKU FROM REF_BUKU ORDER BY KD_BUKU")});
    QCOMPARE(books.size(), 5);
    // The first book starts at 0, and each next one starts 1 above the previous maximum, so the
    // five books cover amounts from 0 to book 5's maximum without gaps.
    QCOMPARE(books.number(0, QStringLiteral("NILAI_MIN_BUKU")), 0.0);
    for (int r = 0; r < books.size(); ++r) {
        QCOMPARE(books.text(r, QStringLiteral("KD_BUKU")), QString::number(r + 1));
        QVERIFY(books.number(r, QStringLiteral("NILAI_MAX_BUKU")) >
                books.number(r, QStringLiteral("NILAI_MIN_BUKU")));
        if (r > 0)
            QCOMPARE(books.number(r, QStringLiteral("NILAI_MIN_BUKU")),
                     books.number(r - 1, QStringLiteral("NILAI_MAX_BUKU")) + 1);
    }
    // Every bill of the demo falls into some book.
    const double highest =
        m_master->dbOra()
            .scalar(Statement{QStringLiteral("SELECT MAX(PBB_YG_HARUS_DIBAYAR_SPPT) FROM PBB.SPPT")})
            .toDouble();
    // Row 4 is the last book, whose maximum must cover the highest bill of any year.
    QVERIFY(highest <= books.number(4, QStringLiteral("NILAI_MAX_BUKU")));
}

void TestDemo::zoneValuesForEveryLand()
{
    Connection &ora = m_master->dbOra();
    // Every land parcel's zone needs a positive value in 2025 and in 2026, the year the samples
    // are assessed.
    for (const QString &year : {QStringLiteral("2025"), QStringLiteral("2026")})
        QCOMPARE(
            count(ora,
                  QStringLiteral(
                      "SELECT COUNT(*) FROM PBB.DAT_OP_BUMI B WHERE NOT EXISTS (SELECT 1 FROM PBB.DAT_NIR N "
                      "WHERE N.KD_KECAMATAN=B.KD_KECAMATAN AND N.KD_KELURAHAN=B.KD_KELURAHAN "
                      "AND N.KD_ZNT=B.KD_ZNT AND N.THN_NIR_ZNT='%1' AND N.NIR > 0)")
                      .arg(year)),
            0);
    // This year's land value of every object is its area at this year's zone value.
    QCOMPARE(
        count(ora,
              QStringLiteral(
                  "SELECT COUNT(*) FROM PBB.DAT_OP_BUMI B INNER JOIN PBB.DAT_NIR N "
                  "ON N.KD_KECAMATAN=B.KD_KECAMATAN AND N.KD_KELURAHAN=B.KD_KELURAHAN AND N.KD_ZNT=B.KD_ZNT "
                  "AND N.THN_NIR_ZNT='2025' WHERE ABS(B.NILAI_SISTEM_BUMI - B.LUAS_BUMI * N.NIR) > 0.001")),
        0);
}

void TestDemo::billsAgreeWithTheAssessment()
{
    // Assessing unpaid objects of this year again gives the bills the demo wrote.
    Connection &ora = m_master->dbOra();
    // The first 40 unpaid 2025 bills by KNOP, with the six columns the assessment grid needs, in
    // grid column order.
    const Rows pick = ora.select(Statement{QStringLiteral(
        "SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP_SPPT FROM PBB.SPPT "
        "WHERE THN_PAJAK_SPPT='2025' AND STATUS_PEMBAYARAN_SPPT='0' ORDER BY KNOP LIMIT 40")});
    // The demo must have at least 40 unpaid bills this year.
    QCOMPARE(pick.size(), 40);
    const QString columns = QStringLiteral(
        "KD_KLS_TANAH, KD_KLS_BNG, LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT, NJOP_BNG_SPPT, "
        "NJOP_SPPT, NJOPTKP_SPPT, PBB_TERHUTANG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT, STX, STX_RP, "
        "NIK, KNOP, QR2CODE, NM_WP_SPPT, NIP_PENCETAK_SPPT");
    // The same filter and order as `pick`, so `before` and `after` line up row for row with the
    // grid's objects.
    const Statement bills{QStringLiteral("SELECT ") + columns +
                          QStringLiteral(" FROM PBB.SPPT WHERE THN_PAJAK_SPPT='2025' AND "
                                         "STATUS_PEMBAYARAN_SPPT='0' ORDER BY KNOP LIMIT 40")};
    const Rows before = ora.select(bills);

    // Row 0 is left for the header, and the objects fill rows 1 to 40.
    SheetGrid grid(pick.size() + 1, 6);
    for (int r = 0; r < pick.size(); ++r)
        for (int c = 0; c < 6; ++c)
            grid.setCell(r + 1, c, pick.value(r, c).toString());
    RecordingSink sink;
    // The temporary's constructor runs the assessment of these rows for 2025, writing through the
    // master and reporting to the sink.
    Penetapan(*m_master, grid, pick.size(), QStringLiteral("2025"), sink);
    // One "INSERT SPPT." line per assessed row.
    QCOMPARE(sink.lines.filter(QStringLiteral("INSERT SPPT.")).size(), 40);

    const Rows after = ora.select(bills);
    QCOMPARE(after.size(), before.size());
    for (int r = 0; r < before.size(); ++r)
        for (int c = 0; c < before.columnCount(); ++c) {
            const QVariant a = after.value(r, c), b = before.value(r, c);
            // A double on either side is compared within 1e-6; everything else is compared as
            // trimmed text, so padding differences between the stored and the new values are
            // ignored.
            if (b.typeId() == QMetaType::Double || a.typeId() == QMetaType::Double)
                QVERIFY2(qAbs(a.toDouble() - b.toDouble()) < 1e-6,
                         qPrintable(QStringLiteral("%1 row %2: %3 <> %4")
                                        .arg(before.columns().at(c))
                                        .arg(r)
                                        .arg(a.toString(), b.toString())));
            else
                QVERIFY2(a.toString().trimmed() == b.toString().trimmed(),
                         qPrintable(QStringLiteral("%1 row %2: %3 <> %4")
                                        .arg(before.columns().at(c))
                                        .arg(r)
                                        .arg(a.toString(), b.toString())));
        }
}

void TestDemo::samplesAreNewSerialsOrResurveys()
{
    // Both sample workbooks must be among the files the first build reported writing.
    const QString spop = m_dir.path() + QStringLiteral("/SPOP_2026.xlsx");
    const QString lspop = m_dir.path() + QStringLiteral("/LSPOP_2026.xlsx");
    QVERIFY(m_first.filesWritten.contains(spop));
    QVERIFY(m_first.filesWritten.contains(lspop));
    const SheetGrid grid = WorkbookReader::readFirstSheet(spop);
    // 51 rows: the header and the 50 samples.
    QCOMPARE(grid.rowCount(), 51);
    int kec = -1, kel = -1, blok = -1, urut = -1, zone = -1, note = -1;
    // Locates columns by their header text, so the check does not depend on column order; all six
    // must be found.
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QString h = grid.cell(0, c).trimmed();
        if (h == QLatin1String("KETERANGAN"))
            note = c;
        if (h == QLatin1String("KD_KECAMATAN"))
            kec = c;
        if (h == QLatin1String("KD_KELURAHAN"))
            kel = c;
        if (h == QLatin1String("KD_BLOK"))
            blok = c;
        if (h == QLatin1String("NO_URUT"))
            urut = c;
        if (h == QLatin1String("ZNT"))
            zone = c;
    }
    QVERIFY(kec >= 0 && kel >= 0 && blok >= 0 && urut >= 0 && zone >= 0 && note >= 0);
    Connection &ora = m_master->dbOra();
    int resurveyed = 0;
    // Row 0 is the header; each later row is one sample form.
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(r, note) == QLatin1String("SURVEI ULANG")) {
            // Every fourth form re-surveys an existing object that has a bill this year.
            QCOMPARE(r % 4, 0);
            ++resurveyed;
            Statement bill{
                QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE KD_KECAMATAN=:P1 AND KD_KELURAHAN=:P2 "
                               "AND KD_BLOK=:P3 AND NO_URUT=:P4 AND THN_PAJAK_SPPT='2025'")};
            bill.bind(QStringLiteral(":P1"), grid.cell(r, kec))
                .bind(QStringLiteral(":P2"), grid.cell(r, kel));
            bill.bind(QStringLiteral(":P3"), grid.cell(r, blok))
                .bind(QStringLiteral(":P4"), grid.cell(r, urut));
            // A resurveyed object must match exactly one 2025 bill.
            QVERIFY2(ora.scalar(bill).toInt() == 1, "a re-surveyed object has its bill of this year");
            continue;
        }
        // The other samples are new objects: their block must already exist, and their serial must
        // exceed the block's largest.
        Statement block{QStringLiteral("SELECT COUNT(*) AS N, MAX(NO_URUT) AS LAST FROM PBB.DAT_OBJEK_PAJAK "
                                       "WHERE KD_KECAMATAN=:P1 AND KD_KELURAHAN=:P2 AND KD_BLOK=:P3")};
        block.bind(QStringLiteral(":P1"), grid.cell(r, kec));
        block.bind(QStringLiteral(":P2"), grid.cell(r, kel));
        block.bind(QStringLiteral(":P3"), grid.cell(r, blok));
        const Rows b = ora.select(block);
        QVERIFY2(b.number(0, QStringLiteral("N")) > 0, "the sample's block exists");
        // Compares serials as integers, so leading zeros in the text do not matter.
        QVERIFY2(grid.cell(r, urut).toInt() > b.text(0, QStringLiteral("LAST")).toInt(),
                 "a new serial after the block's last");
        // The new object's zone needs exactly one value for 2026.
        Statement nir{
            QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_NIR WHERE KD_KECAMATAN=:P1 AND KD_KELURAHAN=:P2 "
                           "AND KD_ZNT=:P3 AND THN_NIR_ZNT='2026'")};
        nir.bind(QStringLiteral(":P1"), grid.cell(r, kec));
        nir.bind(QStringLiteral(":P2"), grid.cell(r, kel));
        nir.bind(QStringLiteral(":P3"), grid.cell(r, zone));
        QVERIFY2(ora.scalar(nir).toInt() == 1, "the sample's zone has a value next year");
    }
    // Rows 4 to 48 in steps of 4 give 12 resurveys.
    QCOMPARE(resurveyed, 12);
}

void TestDemo::secondRunChangesNothing()
{
    // Row counts of these national and local tables, taken before and after the second build, must
    // not change.
    const QStringList tables{QStringLiteral("PBB.DAT_OBJEK_PAJAK"),
                             QStringLiteral("PBB.DAT_SUBJEK_PAJAK"),
                             QStringLiteral("PBB.SPPT"),
                             QStringLiteral("PBB.PEMBAYARAN_SPPT"),
                             QStringLiteral("PBB.DAT_NIR"),
                             QStringLiteral("PBB.TARIF"),
                             QStringLiteral("PBB.DBKB_JPB"),
                             QStringLiteral("PBB.DAT_OP_BANGUNAN")};
    const QStringList localTables{QStringLiteral("DAT_OBJEK_PAJAK"), QStringLiteral("SPPT"),
                                  QStringLiteral("REF_BUKU"),        QStringLiteral("ASPASS"),
                                  QStringLiteral("NPWPD"),           QStringLiteral("PBB_NPWPD")};
    QList<int> before;
    for (const QString &t : tables)
        before << count(m_master->dbOra(), QStringLiteral("SELECT COUNT(*) FROM ") + t);
    for (const QString &t : localTables)
        before << count(m_master->basdat(), QStringLiteral("SELECT COUNT(*) FROM ") + t);
    const QString ini = m_dir.path() + QStringLiteral("/pbb-import.ini");
    // The INI and the SPOP workbook must also keep their exact bytes.
    const QByteArray iniHash = fileHash(ini),
                     spopHash = fileHash(m_dir.path() + QStringLiteral("/SPOP_2026.xlsx"));

    RecordingSink sink;
    // Same options on the same folder as the first build.
    const DemoSummary again = buildDemoOffice(options(m_dir.path()), sink);
    QVERIFY(again.dataExisted);
    // When the data exists, no file is written; the message lists any that were.
    QVERIFY2(again.filesWritten.isEmpty(), qPrintable(again.filesWritten.join(QLatin1Char(' '))));
    // The summary reports the existing office's totals rather than zeros.
    QCOMPARE(again.objects, m_first.objects);
    QCOMPARE(again.billsLastYear, m_first.billsLastYear);
    QCOMPARE(again.payments, m_first.payments);
    // The exact line the builder sends to the sink when it leaves the databases alone.
    QVERIFY(sink.lines.contains(QStringLiteral("Data kantor sudah ada, database tidak diubah")));

    QList<int> after;
    for (const QString &t : tables)
        after << count(m_master->dbOra(), QStringLiteral("SELECT COUNT(*) FROM ") + t);
    for (const QString &t : localTables)
        after << count(m_master->basdat(), QStringLiteral("SELECT COUNT(*) FROM ") + t);
    QCOMPARE(after, before);
    QCOMPARE(fileHash(ini), iniHash);
    QCOMPARE(fileHash(m_dir.path() + QStringLiteral("/SPOP_2026.xlsx")), spopHash);
}

QByteArray TestDemo::officeDigest(const QString &folder)
{
    const Settings s =
        Settings::load(folder + QStringLiteral("/pbb-import.ini"), folder + QStringLiteral("/x"));
    // The connection name includes the folder, so the digests of two offices use separate
    // connections.
    Connection c(QStringLiteral("digest-") + folder, IBMaster::nationalParams(s));
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Each query has a full ORDER BY, so the digest depends on content only, not on storage order;
    // the values are joined with '|' separators.
    for (const QString &sql :
         {QStringLiteral(
              "SELECT KNOP, THN_PAJAK_SPPT, NM_WP_SPPT, JLN_WP_SPPT, KD_KLS_TANAH, KD_KLS_BNG, "
              "PBB_YG_HARUS_DIBAYAR_SPPT, STX_RP, QR2CODE FROM PBB.SPPT ORDER BY KNOP, THN_PAJAK_SPPT"),
          QStringLiteral(
              "SELECT SUBJEK_PAJAK_ID, NIK, NAMA_LGKP FROM PBB.DAT_SUBJEK_PAJAK ORDER BY SUBJEK_PAJAK_ID"),
          QStringLiteral("SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, NO_BNG, KD_JPB, LUAS_BNG "
                         "FROM PBB.DAT_OP_BANGUNAN ORDER BY 1, 2, 3, 4, 5")}) {
        const Rows rows = c.select(Statement{sql});
        for (int r = 0; r < rows.size(); ++r)
            for (const QVariant &v : rows.row(r))
                h.addData(v.toString().toUtf8() + '|');
    }
    return h.result();
}

void TestDemo::sameOptionsGiveTheSameOffice()
{
    // A second office from the same options, apart from the samples, in its own folder.
    QTemporaryDir other;
    RecordingSink sink;
    DemoOptions o = options(other.path());
    // With no samples no SPOP workbook is written.
    o.sampleObjects = 0;
    buildDemoOffice(o, sink);
    QVERIFY(!QFileInfo::exists(other.path() + QStringLiteral("/SPOP_2026.xlsx")));
    // The hashed bills, subjects and buildings must match the shared office, so the build is
    // repeatable and the samples do not change these tables.
    QCOMPARE(officeDigest(other.path()), officeDigest(m_dir.path()));
}

void TestDemo::partlyFilledDatabaseIsLeftAlone()
{
    // A national store emptied by hand while the local database still holds the office: the
    // builder refuses to fill one side only and adds nothing.
    QTemporaryDir dir;
    DemoOptions o = options(dir.path());
    // A small office keeps this slot fast.
    o.objects = 30;
    o.sampleObjects = 0;
    {
        RecordingSink sink;
        buildDemoOffice(o, sink);
    }
    const Settings s = Settings::load(o.iniPath, dir.path() + QStringLiteral("/x"));
    Connection national(QStringLiteral("partly-national"), IBMaster::nationalParams(s));
    // Empties two national tables by hand while the bills and the local database stay filled.
    national.exec(Statement{QStringLiteral("DELETE FROM PBB.DAT_OBJEK_PAJAK")});
    national.exec(Statement{QStringLiteral("DELETE FROM PBB.REF_KECAMATAN")});
    const int bills = count(national, QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT"));
    RecordingSink sink;
    // The builder must throw instead of refilling only the national side.
    QVERIFY_THROWS_EXCEPTION(Error, buildDemoOffice(o, sink));
    // Nothing has been added: the objects stay at 0 and the bill count is unchanged.
    QCOMPARE(count(national, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK")), 0);
    QCOMPARE(count(national, QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT")), bills);
}

void TestDemo::unnamedDatabasesStayInTheDemoFolder()
{
    // An office's INI that names no databases, and the program in another folder (installed:
    // /usr/bin): the databases and the print folder go beside the INI, nothing beside the program.
    QTemporaryDir dir;
    // The INI's folder and the program's folder are siblings, so anything written beside the
    // program is easy to detect.
    const QString folder = dir.path() + QStringLiteral("/demo");
    const QString program = dir.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(program));
    DemoOptions o = options(folder);
    // Puts the program in a separate folder from the INI.
    o.executablePath = program + QStringLiteral("/pbb-import");
    o.objects = 30;
    o.sampleObjects = 0;
    {
        QFile ini(o.iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // An INI with only an office section, and no Database section.
        ini.write("[Office]\nKD_PROPINSI=35\nKD_DATI2=19\n");
    }
    RecordingSink sink;
    buildDemoOffice(o, sink);
    // Reads the INI back from disk, so it checks what the builder actually saved.
    IniFile back(o.iniPath);
    back.load();
    // The builder writes database and print paths beside the INI.
    QCOMPARE(back.value(QStringLiteral("Database"), QStringLiteral("BASDAT")),
             folder + QStringLiteral("/PBB-IMPORT.GDB"));
    QCOMPARE(back.value(QStringLiteral("Database"), QStringLiteral("Cetak")),
             folder + QStringLiteral("/CETAK PELAYANAN"));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/PBB-IMPORT.GDB")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/PBB-NASIONAL.DB")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/CETAK PELAYANAN/SPPT_1_A.FR3")));
    // The program's folder must stay empty.
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Runs without a GUI; the moc include is needed because TestDemo's Q_OBJECT is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
