// The sample workbooks of the categories on existing objects: their layout read back with the
// program's own reader, and each one loaded and run on an office that holds the listed objects.
#include "../assessment/valuationfixture.h"
#include "commadecimallocale.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "samplebooks_other.h"
#include "testenv.h"
#include "workbookreader.h"

#include <QTemporaryDir>
#include <QTest>
#include <clocale>

using namespace pbb;
using pbb::test::TestEnv;
namespace fx = pbb::test::valuation;

namespace {

// Builds count objects in the same block (35/19/010/001/003, type 0), serials running from 1 and
// padded to four digits, so i = 7 gives "0007". The sample books share out these serials in order,
// and the assertions below expect exactly that.
QList<Nop> makeNops(int count)
{
    QList<Nop> out;
    for (int i = 1; i <= count; ++i)
        out << Nop::make(QStringLiteral("35"), QStringLiteral("19"), QStringLiteral("010"),
                         QStringLiteral("001"), QStringLiteral("003"),
                         QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("0"));
    return out;
}

// Every cell of one row in column order, so a whole heading or data row can be checked with a
// single comparison.
QStringList rowTexts(const SheetGrid &g, int row)
{
    QStringList out;
    for (int c = 0; c < g.columnCount(); ++c)
        out << g.cell(row, c);
    return out;
}

// Counts the rows after heading row 0 whose column A is non-blank after trimming, so a row with
// only spaces in A is not counted. The result is passed to the import as loadedRowCount.
int dataRows(const SheetGrid &g)
{
    int n = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        n += g.cell(r, 0).trimmed().isEmpty() ? 0 : 1;
    return n;
}

// Reads only the first sheet and runs the category's import for year 2025, recording into the
// shared sink. jenis defaults to "STANDARD" and assessment is off unless asked for.
void runBook(TestEnv &env, ImportCategory category, const QString &path, RecordingSink &sink,
             const QString &jenis = QStringLiteral("STANDARD"), bool assess = false)
{
    const SheetGrid grid = WorkbookReader::readFirstSheet(path);
    // Designated initializers must follow the member order of ImportContext, or the code does not
    // compile.
    ImportContext ctx{.master = env.master(),
                      .grid = grid,
                      .loadedRowCount = dataRows(grid),
                      .year = QStringLiteral("2025"),
                      .assess = assess,
                      .jenis = jenis,
                      .sink = sink,
                      .currentRow = {}};
    runImport(category, ctx);
}

// Reads one value from the Oracle connection as trimmed text, so counts are compared as strings
// such as "5".
QString scalarText(TestEnv &env, const QString &sql)
{
    return env.master().dbOra().scalar(Statement{sql}).toString().trimmed();
}

} // namespace

class TestSampleBooksOther : public QObject
{
    Q_OBJECT

private slots:
    // With 40 objects, each book takes the next block of serials: non-aktif 0001 to 0005, individu
    // from 0006, update from 0011, and land values from 0016. Each file name is the folder, the
    // category and the year.
    void layout()
    {
        QTemporaryDir dir;
        const OtherSampleBooks books =
            writeOtherSampleBooks(dir.path(), makeNops(40), QStringLiteral("2025"));
        QCOMPARE(books.nonAktif, dir.path() + QStringLiteral("/NON_AKTIF_2025.xlsx"));
        QCOMPARE(books.updateObjSbj, dir.path() + QStringLiteral("/UPDATE_OBJ_SBJ_2025.xlsx"));

        const SheetGrid nonAktif = WorkbookReader::readFirstSheet(books.nonAktif);
        // A heading plus five objects.
        QCOMPARE(nonAktif.rowCount(), 6);
        QCOMPARE(rowTexts(nonAktif, 0), QStringList({"KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK", "NO_URUT",
                                                     "KD_JNS_OP", "NM_WP", "NJOP_BUMI", "NJOP_BNG"}));
        QCOMPARE(rowTexts(nonAktif, 1),
                 QStringList({"010", "001", "003", "0001", "0", "CONTOH 010.001.003.0001.0", "0", "0"}));
        QCOMPARE(nonAktif.cell(5, 3), QStringLiteral("0005"));

        const SheetGrid individu = WorkbookReader::readFirstSheet(books.mskIndividu);
        QCOMPARE(individu.rowCount(), 6);
        QCOMPARE(rowTexts(individu, 1), QStringList({"010", "001", "003", "0006", "0", "1", "IND20250001",
                                                     "250000,5", "15/06/2024", "198001012005011001"}));
        QCOMPARE(individu.cell(2, 7), QStringLiteral("262500,5"));

        const SheetGrid update = WorkbookReader::readFirstSheet(books.updateObjSbj);
        QCOMPARE(update.rowCount(), 6);
        // The update layout spans 26 columns, A to Z.
        QCOMPARE(update.columnCount(), 26);
        QCOMPARE(update.cell(1, 0), QStringLiteral("2025"));
        QCOMPARE(update.cell(1, 9), QStringLiteral("0011"));
        QCOMPARE(update.cell(1, 11), QStringLiteral("20240001001"));
        QCOMPARE(update.cell(1, 14), QStringLiteral("SUGENG SANTOSO"));
        QCOMPARE(update.cell(2, 23), QStringLiteral("175"));
        QCOMPARE(update.cell(2, 25), QStringLiteral("1"));

        const SheetGrid bumi = WorkbookReader::readFirstSheet(books.nilaiBumi);
        // A heading plus 20 rows; the land, building and assessment books are longer than the
        // other three.
        QCOMPARE(bumi.rowCount(), 21);
        QCOMPARE(bumi.cell(1, 3), QStringLiteral("0016"));
        const SheetGrid bangunan = WorkbookReader::readFirstSheet(books.nilaiBangunan);
        QCOMPARE(bangunan.cell(0, 5), QStringLiteral("NO_BNG"));
        QCOMPARE(bangunan.cell(20, 5), QStringLiteral("1"));
        QCOMPARE(WorkbookReader::readFirstSheet(books.penetapan).rowCount(), 21);
    }

    // Under the office's comma-decimal locale the numbers must still be written as numbers.
    void commaDecimalLocale()
    {
        // If the comma-decimal locale is not installed, the test fails with the helper's message
        // instead of running under the wrong locale.
        const test::CommaDecimalLocale commaLocale;
        QVERIFY2(commaLocale.active(), test::CommaDecimalLocale::missing);
        QCOMPARE(std::localeconv()->decimal_point[0], ',');
        QTemporaryDir dir;
        const OtherSampleBooks books =
            writeOtherSampleBooks(dir.path(), makeNops(12), QStringLiteral("2025"));
        // Writing the books must leave the process locale as it was.
        QCOMPARE(std::localeconv()->decimal_point[0], ',');
        // The files are read back under the C locale, so the expected comma in "262500,5" comes
        // from the reader's own number format and not from the locale that was active while
        // writing.
        std::setlocale(LC_ALL, "C.UTF-8");
        QCOMPARE(WorkbookReader::readFirstSheet(books.mskIndividu).cell(2, 7), QStringLiteral("262500,5"));
        QCOMPARE(WorkbookReader::readFirstSheet(books.updateObjSbj).cell(1, 23), QStringLiteral("150"));
    }

    // A short list is used as far as it goes, without listing an object twice in a book.
    void shortList()
    {
        QTemporaryDir dir;
        // With only three objects, each book lists every object once: the individu book gets three
        // rows, in the order 0003, 0001, 0002.
        const OtherSampleBooks books = writeOtherSampleBooks(dir.path(), makeNops(3), QStringLiteral("2025"));
        const SheetGrid individu = WorkbookReader::readFirstSheet(books.mskIndividu);
        QCOMPARE(individu.rowCount(), 4);
        QCOMPARE(QStringList({individu.cell(1, 3), individu.cell(2, 3), individu.cell(3, 3)}),
                 QStringList({"0003", "0001", "0002"}));
        QCOMPARE(WorkbookReader::readFirstSheet(books.penetapan).rowCount(), 4);
    }

    void errors()
    {
        QTemporaryDir dir;
        // An empty object list throws an Error, and so does a target folder that does not exist.
        QVERIFY_THROWS_EXCEPTION(Error, writeOtherSampleBooks(dir.path(), {}, QStringLiteral("2025")));
        QVERIFY_THROWS_EXCEPTION(Error, writeOtherSampleBooks(dir.path() + QStringLiteral("/missing"),
                                                              makeNops(2), QStringLiteral("2025")));
    }

    // Every book loads and runs as it is on an office that holds its objects.
    void booksRun()
    {
        QTemporaryDir dir;
        // Every object is inserted with its full number as the subject id and FTWR '0', so the
        // status changes below can be counted.
        const QList<Nop> nops = makeNops(20);
        const OtherSampleBooks books = writeOtherSampleBooks(dir.path(), nops, QStringLiteral("2025"));
        TestEnv env;
        Connection &ora = env.master().dbOra();
        fx::fill(ora);
        for (const Nop &nop : nops) {
            Statement obj{QStringLiteral(
                "INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                "KD_BLOK,NO_URUT,KD_JNS_OP,SUBJEK_PAJAK_ID,FTWR) "
                "VALUES ('35','19','010','001','003',:U,'0',:S,'0')")};
            obj.bind(QStringLiteral("U"), nop.urut).bind(QStringLiteral("S"), nop.full());
            ora.exec(obj);
            if (nop.urut == QLatin1String("0012"))
                continue; // the data set's own land row
            // The land value is set to -1 as a marker; the count of values below zero after the
            // land book shows whether every row was revalued.
            Statement land{
                QStringLiteral("INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                               "KD_BLOK,NO_URUT,KD_JNS_OP,NO_BUMI,KD_ZNT,LUAS_BUMI,NILAI_SISTEM_BUMI) "
                               "VALUES ('35','19','010','001','003',:U,'0',1,'AA',100,-1)")};
            land.bind(QStringLiteral("U"), nop.urut);
            ora.exec(land);
        }

        RecordingSink sink;
        // The non-aktif book runs with jenis "HAPUS" and marks its five objects with FTWR '3'.
        runBook(env, ImportCategory::NonAktif, books.nonAktif, sink, QStringLiteral("HAPUS"));
        QCOMPARE(scalarText(env, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK WHERE FTWR='3'")),
                 QStringLiteral("5"));

        // The individu book writes five value rows and marks the same five objects with FTWR '2'.
        // The text date 15/06/2024 of its first row (0006) is stored as a real date.
        runBook(env, ImportCategory::MskIndividu, books.mskIndividu, sink);
        QCOMPARE(scalarText(env, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_NILAI_INDIVIDU")),
                 QStringLiteral("5"));
        QCOMPARE(scalarText(env, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OBJEK_PAJAK WHERE FTWR='2'")),
                 QStringLiteral("5"));
        QCOMPARE(
            env.master()
                .dbOra()
                .scalar(Statement{QStringLiteral("SELECT TGL_PENILAIAN_INDIVIDU FROM PBB.DAT_NILAI_INDIVIDU "
                                                 "WHERE NO_URUT='0006'")})
                .toDate(),
            QDate(2024, 6, 15));

        // The update book also puts five rows into SPPT_LSPOP_UPDATE on the transfer connection,
        // not on Oracle.
        runBook(env, ImportCategory::UpdateObjSbj, books.updateObjSbj, sink);
        QCOMPARE(scalarText(env, QStringLiteral(
                                     "SELECT TOTAL_LUAS_BUMI FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT='0012'"))
                     .toDouble(),
                 175.0); // the second row of the book
        QCOMPARE(env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP_UPDATE")})
                     .toInt(),
                 5);

        runBook(env, ImportCategory::NilaiBumi, books.nilaiBumi, sink);
        QCOMPARE(scalarText(env, QStringLiteral(
                                     "SELECT NILAI_SISTEM_BUMI FROM PBB.DAT_OP_BUMI WHERE NO_URUT='0001'"))
                     .toDouble(),
                 110.0); // 100 m2 x 1.1
        // No row is left at -1. This includes the land row the data set already holds for 0012, so
        // the land book reached every object.
        QCOMPARE(
            scalarText(env, QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_OP_BUMI WHERE NILAI_SISTEM_BUMI<0")),
            QStringLiteral("0"));

        runBook(env, ImportCategory::NilaiBangunan, books.nilaiBangunan, sink);
        QCOMPARE(scalarText(env, QStringLiteral(
                                     "SELECT NILAI_SISTEM_BNG FROM PBB.DAT_OP_BANGUNAN WHERE NO_URUT='0012'"))
                     .toDouble(),
                 64.0); // building 1 of the data set: code 02, 51 m2
    }
};

QTEST_MAIN(TestSampleBooksOther)
#include "test_samplebooks_other.moc"
