// The three staging imports (SPOP, LSPOP, LSPOP THOK) against a fresh embedded database:
// every column they write is read back and compared with the values the office prescribes.
// Built a second time with PBB_NATIONAL_PG, the national schema (LSPOP THOK's look-up) lives
// on the PostgreSQL server of PBB_PG_HOST; built with PBB_NATIONAL_ODBC, on that server through
// QODBC and PostgreSQL's ODBC driver.
#include "commadecimallocale.h"
#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "retainingsession.h"
#include "samplebooks.h"
#include "sheetrows.h"
#include "stagingimport.h"
#include "testenv.h"
#include "transferrun.h"
#include "workbookreader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <functional>
#include <utility>

using namespace pbb;
using namespace pbb::test;

namespace {

using Expect = QList<QPair<QString, QVariant>>; // column -> value that must be staged

// Tax year of the sample workbooks. The transfer run in samplesImportedTwiceThenProcessedAsOnce
// filters on it and also runs for it, so the generated sheets and the transfer must agree on this
// one value.
const QString kYear = QStringLiteral("2025");

// Picks where the national schema lives from the build macro: PostgreSQL, ODBC, or neither, which
// leaves the TestEnv::Options defaults. Tests that need more, such as forcedWrites or
// firebirdServer, start from this result and add to it, so every test follows the build's choice
// of backend.
TestEnv::Options envOptions()
{
    TestEnv::Options o;
#if defined(PBB_NATIONAL_PG)
    o.postgres = true;
#elif defined(PBB_NATIONAL_ODBC)
    o.odbc = true;
#endif
    return o;
}

// Columns the procedure fills by itself; every other column comes from the caller.
const QStringList kProcedureColumns{
    QStringLiteral("SNOP"),      QStringLiteral("WAKTU"),  QStringLiteral("TANGGAL"),
    QStringLiteral("F1"),        QStringLiteral("F2"),     QStringLiteral("F3"),
    QStringLiteral("F4"),        QStringLiteral("F5"),     QStringLiteral("FX"),
    QStringLiteral("FDATA"),     QStringLiteral("FTTP"),   QStringLiteral("FUPD"),
    QStringLiteral("FVER"),      QStringLiteral("S_JPB1"), QStringLiteral("S_JPB2"),
    QStringLiteral("S_JPB3"),    QStringLiteral("S_JPB4"), QStringLiteral("S_JPB5"),
    QStringLiteral("R_JPB1"),    QStringLiteral("R_JPB2"), QStringLiteral("R_JPB3"),
    QStringLiteral("R_JPB4"),    QStringLiteral("R_JPB5"), QStringLiteral("KNIK"),
    QStringLiteral("KNAMA_LGKP")};

// A full SPOP row; blanks around some cells check that every cell is trimmed, and column AA,
// which the import does not read, holds text.
Cells spopRow(const QString &urut, const Cells &overrides = {})
{
    return withCells(
        withCells(distinctSpopCells(urut),
                  {{"G", " 010"}, {"I", "003 "}, {"O", " SITI RAHAYU "}, {"AA", "tidak dibaca"}}),
        overrides);
}

// A full LSPOP row for the object of spopRow(urut), with text in column M, which is not read.
Cells lspopRow(const QString &urut, const Cells &overrides = {})
{
    // Column L holds a name that differs from the staged taxpayer name. This lets the LSPOP tests
    // show that the logged name comes from the staged row and not from this sheet cell. Overrides
    // are applied last, as in spopRow.
    return withCells(withCells(distinctLspopCells(urut), {{"L", "NAMA DI SHEET"}, {"M", "x"}}), overrides);
}

// Grid row 0 is the heading; an empty Cells is a blank sheet row.
SheetGrid makeGrid(const QList<Cells> &rows)
{
    // Data row i of the list becomes grid row i + 1. Errors count sheet rows from the heading as
    // 1, so the third data row is reported as "Baris 4". The heading text is passed to cellsGrid
    // as the label of the first column.
    return cellsGrid(rows, QStringLiteral("THN_PAJAK"));
}

// Collects what one import run produced. sink holds the log lines, pump count and gauge values.
// listedRows holds the grid rows reported through currentRow. error holds the message of a thrown
// Error and stays empty when the run finished.
struct RunResult
{
    RecordingSink sink;
    QList<int> listedRows;
    QString error;
};

// Turns a thrown pbb::Error into out.error, so a test can still inspect the rows staged before the
// failure. Exceptions of other types are not caught here and reach QTest. The currentRow callback
// captures out by reference; that is sound only because runImport returns before out goes away.
void runCategory(TestEnv &env, ImportCategory category, const SheetGrid &grid, RunResult &out)
{
    ImportContext ctx{.master = env.master(), .grid = grid, .sink = out.sink};
    ctx.currentRow = [&out](int row) { out.listedRows << row; };
    try {
        runImport(category, ctx);
    } catch (const Error &e) {
        out.error = e.message();
    }
}

// Reads the staging table through the transfer connection. `where` is spliced between the SELECT
// and the ORDER BY part, so it must be empty or begin with WHERE. The order (year first, then
// object key, then building number) gives stable row indices. Example: in
// thokTakesTheNationalObject the 2024 land row sorts before the 2025 building row.
Rows staged(TestEnv &env, const QString &where = {})
{
    return env.master().transfer().select(Statement{
        QStringLiteral("SELECT * FROM SPPT_LSPOP ") + where,
        QStringLiteral("ORDER BY THN_PAJAK_SPPT, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, NO_BNG")});
}

// The type of each expected value chooses the comparison. Strings are compared after trimming the
// staged side only, so padded CHAR columns match while expected strings must already be trimmed.
// Dates are compared by the date part of the staged timestamp. Every other type is compared as a
// number within 1e-6. Returns one message per mismatched column, so an empty list means the row
// matches.
QStringList compareRow(const Rows &rows, int r, const Expect &expect)
{
    QStringList diffs;
    // Expected ints such as 0 fall to the numeric branch, so a staged text '0' and a staged number
    // 0 both pass there. The string branch, by contrast, needs an exact text match.
    for (const auto &[column, want] : expect) {
        const QVariant got = rows.value(r, column);
        switch (want.typeId()) {
        case QMetaType::QString:
            // `want` is not trimmed. An expectation carrying blanks, such as a raw sheet cell,
            // would never match a trimmed staged value.
            if (got.toString().trimmed() != want.toString())
                diffs << QStringLiteral("%1: '%2' != '%3'")
                             .arg(column, got.toString().trimmed(), want.toString());
            break;
        case QMetaType::QDate:
            if (got.toDateTime().date() != want.toDate())
                diffs << QStringLiteral("%1: %2 != %3").arg(column, got.toString(), want.toDate().toString());
            break;
        default:
            if (qAbs(got.toDouble() - want.toDouble()) > 0.000001)
                diffs << QStringLiteral("%1: %2 != %3").arg(column, got.toString(), want.toString());
        }
    }
    return diffs;
}

// Every column of the staging table is either expected or filled by the procedure.
QStringList uncovered(const Rows &rows, const Expect &expect)
{
    // Lists the staging-table columns that neither the expectation nor kProcedureColumns names. A
    // column added to the table therefore fails every full-row test until some expectation covers
    // it. The procedure list is matched by upper-casing the column name; expectation names are
    // matched without regard to case.
    QStringList out;
    for (const QString &col : rows.columns()) {
        bool found = kProcedureColumns.contains(col.toUpper());
        for (const auto &e : expect)
            found = found || e.first.compare(col, Qt::CaseInsensitive) == 0;
        if (!found)
            out << col;
    }
    return out;
}

// If the column is already in the list, its value is replaced in place and its position kept;
// otherwise the pair is appended. Later calls therefore override earlier ones. This lets
// spopExpect serve as the base that setBuilding and thokExpect overwrite. Names match
// case-sensitively, so a differently cased name would add a second entry.
void set(Expect &e, const QString &column, const QVariant &value)
{
    for (auto &p : e)
        if (p.first == column) {
            p.second = value;
            return;
        }
    e.append({column, value});
}

// The staged land row of an SPOP row.
Expect spopExpect(const Cells &c, double luas, const QDate &date)
{
    // Trims each cell as the import does. A cell absent from the row gives an empty string.
    const auto t = [&](const char *col) { return c.value(QLatin1String(col)).trimmed(); };
    // The subject id and NO_REG are the five key cells concatenated. Example: for spopRow("0045")
    // the pieces "010", "002", "003", "0045" and "0" make "01000200300450", fourteen characters,
    // which spopStagesEveryColumn also checks by length.
    const QString compact = t("G") + t("H") + t("I") + t("J") + t("K");
    // Takes the three characters after the first of the trimmed D cell. Example: "0123" gives
    // "123", while a three-character "012" gives only "12". The "three-character D" data row
    // checks this shorter form.
    const QString urutForm = t("D").mid(1, 3);
    const QString dash = QStringLiteral("-");
    // Values listed as literals here are written the same way whatever the sheet holds. The
    // remaining values come from trimmed cells, from the luas argument or from the date argument.
    // The date is expected in all three survey-date columns alike.
    Expect e{{"JNS_FORM", "01"},
             {"JNS_TRANSAKSI_OP", "1"},
             {"BUNDEL_URUT", t("C") + urutForm},
             {"THN_PAJAK_SPPT", t("A")},
             {"KD_PROPINSI", "35"},
             {"KD_DATI2", "19"},
             {"SUBJEK_PAJAK_ID", compact},
             {"NO_FORMULIR_SPOP", t("L")},
             {"THN_PELAYANAN", t("B")},
             {"BUNDEL_PELAYANAN", t("C")},
             {"NO_URUT_PELAYANAN", urutForm},
             {"NIK", t("AE")},
             {"STATUS_PEKERJAAN_WP", t("N")},
             {"NPWPD", dash},
             {"JALAN_WP", t("P")},
             {"RW_WP", t("Q")},
             {"RT_WP", t("R")},
             {"KOTA_WP", t("T")},
             {"NM_WP", t("O")},
             {"TELP_WP", dash},
             {"BLOK_KAV_NO_WP", dash},
             {"KELURAHAN_WP", t("S")},
             {"KD_POS_WP", dash},
             {"NO_PERSIL", dash},
             {"BLOK_KAV_NO_OP", dash},
             {"JALAN_OP", t("U")},
             {"RW_OP", t("V")},
             {"RT_OP", t("W")},
             {"KD_STATUS_CABANG", 0},
             {"KD_STATUS_WP", t("M")},
             {"JNS_BUMI", t("Z")},
             {"TOTAL_LUAS_BUMI", luas},
             {"ZNT", t("Y")},
             {"JNS_TNH", t("Z")},
             {"KD_KLS_TANAH", dash},
             {"NJOP_BUMI", 0},
             {"TGL_PENDATAAN_OP", date},
             {"TGL_PEMERIKSAAN_OP", date},
             {"TGL_PEREKAMAN_OP", date},
             {"NIP_PENDATA", t("AC")},
             {"NIP_PEMERIKSA_OP", t("AD")},
             {"NIP_PEREKAM_OP", t("AD")},
             {"BNG_KE", "0"},
             {"KD_JPB", dash},
             {"LUAS_BNG", 0},
             {"JML_LANTAI_BNG", 0},
             {"LISTRIK", 0},
             {"NO_BNG", 0},
             {"NO_REG", compact},
             {"KD_MAC", dash},
             {"NIP_INPUT", dash},
             {"IDUSER", dash}};
    // The object key is staged three times: plain, with _A and with _B. All three copies come from
    // the same cells G to K.
    for (const char *suffix : {"", "_A", "_B"}) {
        const QString s = QLatin1String(suffix);
        set(e, "KD_KECAMATAN" + s, t("G"));
        set(e, "KD_KELURAHAN" + s, t("H"));
        set(e, "KD_BLOK" + s, t("I"));
        set(e, "NO_URUT" + s, t("J"));
        set(e, "KD_JNS_OP" + s, t("K"));
    }
    // A land-only row has no building, so these building text columns hold a dash. setBuilding
    // overwrites some of them for a building row.
    for (const char *col :
         {"THN_DIBANGUN_BNG", "THN_RENOVASI_BNG", "KONDISI_BNG", "JNS_KONSTRUKSI_BNG", "JNS_ATAP_BNG",
          "KD_DINDING", "KD_LANTAI", "KD_LANGIT_LANGIT", "FS_KOLAM", "BHN_PGR", "KD_KLS_BNG"})
        set(e, col, dash);
    // Numeric building and valuation columns are zero on a land row. Because they take the numeric
    // branch of compareRow, a staged 0 or 0.00 both match.
    for (const char *col :
         {"AC_SPLIT",       "AC_WINDOW",      "LS_KOLAM",       "LS_KRS_RNG",     "LS_KRS_SDG",
          "LS_KRS_BRT",     "LS_KRS_TTP",     "LS_TNS_BTN_LMP", "LS_TNS_ASP_LMP", "LS_TNS_TNH_LMP",
          "LS_TNS_BTN_NON", "LS_TNS_ASP_NON", "LS_TNS_TNH_NON", "LIFT_PNP",       "LIFT_KPS",
          "LIFT_BRG",       "TGG_80",         "TGG_70",         "PAGAR",          "PABX",
          "SUMUR",          "TOTAL_LUAS_BNG", "NJOP_BNG",       "NJOP",           "NILAI_SISTEM_BNG",
          "NJOPTKP",        "STATUS_PETA_OP"})
        set(e, col, 0);
    // These four columns are expected as the text "0", not a number. compareRow therefore requires
    // the trimmed staged value to be exactly "0".
    for (const char *col : {"AC_CENTRAL", "FS_HDR", "FS_SPR", "FS_FIRE"})
        set(e, col, "0");
    set(e, "JNS_TRANSAKSI_BNG", "1");
    // The _A and _B copies of the tax figures repeat the subject, year, name and zone. The land
    // area goes into both copies. Building area and both values stay zero until a caller sets
    // them.
    for (const char *suffix : {"_A", "_B"}) {
        const QString s = QLatin1String(suffix);
        set(e, "SUBJEK_PAJAK_ID" + s, compact);
        set(e, "THN_PAJAK_SPPT" + s, t("A"));
        set(e, "NM_WP_SPPT" + s, t("O"));
        set(e, "ZNT" + s, t("Y"));
        set(e, "KD_KLS_TANAH" + s, dash);
        set(e, "LUAS_BUMI_SPPT" + s, luas);
        set(e, "KD_KLS_BNG" + s, dash);
        set(e, "LUAS_BNG_SPPT" + s, 0);
        set(e, "NJOP_BUMI_SPPT" + s, 0);
        set(e, "NJOP_BNG_SPPT" + s, 0);
    }
    return e;
}

// The building columns of an LSPOP row over the object's land and taxpayer columns.
void setBuilding(Expect &e, const Cells &b, const QString &jpb, double luasBng, int floors, double listrik)
{
    // Writes the building columns over an expectation that already carries the object's land and
    // taxpayer columns. BNG_KE is the trimmed N text and NO_BNG its integer; for example N "2"
    // gives "2" and 2. The caller supplies area, floors and power as the import should convert P,
    // Q and T. Example: "-" or a blank cell gives 0, as the second row of
    // lspopBuildsOnTheStagedObject expects.
    const auto t = [&](const char *col) { return b.value(QLatin1String(col)).trimmed(); };
    set(e, "BNG_KE", t("N"));
    set(e, "NO_BNG", t("N").toInt());
    set(e, "KD_JPB", jpb);
    set(e, "LUAS_BNG", luasBng);
    set(e, "JML_LANTAI_BNG", floors);
    set(e, "THN_DIBANGUN_BNG", t("R"));
    set(e, "THN_RENOVASI_BNG", t("S"));
    set(e, "LISTRIK", listrik);
    set(e, "KONDISI_BNG", t("U"));
    set(e, "JNS_KONSTRUKSI_BNG", t("V"));
    set(e, "JNS_ATAP_BNG", t("W"));
    set(e, "KD_DINDING", t("X"));
    set(e, "KD_LANTAI", t("Y"));
    set(e, "KD_LANGIT_LANGIT", t("Z"));
}

// A national object 010.002.003.<urut>.0 with its taxpayer and land number `noBumi`.
void addNationalObject(TestEnv &env, const QString &urut, int noBumi = 1)
{
    // thokExpect builds the same subject id, so the two must change together. The id is the fixed
    // prefix, then urut, then "0".
    const QString subjek = QStringLiteral("3519010002003") + urut + QStringLiteral("0");
    // Runs on the national schema of whichever backend envOptions chose. The taxpayer name carries
    // a trailing blank, and thokExpect expects it staged without that blank.
    env.national(QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID, NM_WP, JALAN_WP, "
                                "BLOK_KAV_NO_WP, RW_WP, RT_WP, "
                                "KELURAHAN_WP, KOTA_WP, KD_POS_WP, TELP_WP, NPWP, STATUS_PEKERJAAN_WP, NIK, "
                                "NAMA_LGKP) VALUES ('%1', "
                                "'HARYANTO WIBOWO ', 'JL. SUDIRMAN 5', 'B/7', '002', '003', 'NGASEM', "
                                "'TORVAN', '63111', '0351-123', "
                                "'01.234.567.8-901', '3', '3519010101700001', 'HARYANTO WIBOWO SE')")
                     .arg(subjek));
    // The object's dates, officer numbers, areas and values are written here. thokExpect expects
    // them again verbatim, so a change here must be mirrored there.
    env.national(QStringLiteral(
                     "INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, "
                     "KD_BLOK, NO_URUT, "
                     "KD_JNS_OP, SUBJEK_PAJAK_ID, NO_FORMULIR_SPOP, NO_PERSIL, JALAN_OP, BLOK_KAV_NO_OP, "
                     "RW_OP, RT_OP, "
                     "KD_STATUS_CABANG, KD_STATUS_WP, TOTAL_LUAS_BUMI, TOTAL_LUAS_BNG, NJOP_BUMI, NJOP_BNG, "
                     "STATUS_PETA_OP, "
                     "JNS_TRANSAKSI_OP, TGL_PENDATAAN_OP, NIP_PENDATA, TGL_PEMERIKSAAN_OP, NIP_PEMERIKSA_OP, "
                     "TGL_PEREKAMAN_OP, NIP_PEREKAM_OP, FTTP, FTWR) VALUES ('35', '19', '010', '002', '003', "
                     "'%1', '0', "
                     "'%2', '20190001001', '12A', 'JL. BRAWIJAYA', 'KAV 9', '006', '001', 0, '2', 512.25, "
                     "90, 76837.5, "
                     "45000, 0, '1', '2019-03-04', '196801011990031001', '2019-03-11', '197002021995032002', "
                     "'2019-03-18', "
                     "'197503031999031003', 0, '0')")
                     .arg(urut, subjek));
    // The land row takes NO_BUMI from noBumi. thokPassesOverObjectsTheNationalSchemaLacks passes 2
    // to get an object without land number 1, which LSPOP THOK must pass over.
    env.national(
        QStringLiteral("INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, "
                       "KD_BLOK, NO_URUT, KD_JNS_OP, NO_BUMI, KD_ZNT, LUAS_BUMI, JNS_BUMI) VALUES ('35', "
                       "'19', '010', '002', '003', '%1', '0', %2, 'AC', 512.25, '1')")
            .arg(urut)
            .arg(noBumi));
}

// The building row LSPOP THOK stages for addNationalObject(urut) and a sheet row.
Expect thokExpect(const QString &urut, const Cells &b)
{
    // Starts from spopExpect of the default SPOP row with area 0, then overwrites the object and
    // taxpayer columns with the national values from addNationalObject. Only the form fields come
    // from the building sheet's A to D cells. Those cells are read untrimmed here. Example: B
    // "2024", C "0003", D "0104" give BUNDEL_URUT "00030104" and NO_FORMULIR_SPOP "20240003104".
    const QString subjek = QStringLiteral("3519010002003") + urut + QStringLiteral("0");
    Expect e = spopExpect(spopRow(urut), 0, QDate(2019, 3, 4));
    const QString dash = QStringLiteral("-");
    set(e, "BUNDEL_URUT", b.value("C") + b.value("D"));
    set(e, "THN_PAJAK_SPPT", b.value("A"));
    set(e, "SUBJEK_PAJAK_ID", subjek);
    // B + C + D has twelve digits; the table keeps eleven (the year, the bundle and the last
    // three digits of the serial), as it does for the serial part itself.
    set(e, "NO_FORMULIR_SPOP", b.value("B") + b.value("C") + b.value("D").right(3));
    set(e, "THN_PELAYANAN", b.value("B"));
    set(e, "BUNDEL_PELAYANAN", b.value("C"));
    set(e, "NO_URUT_PELAYANAN", b.value("D").right(3));
    set(e, "NIK", "3519010101700001");
    set(e, "STATUS_PEKERJAAN_WP", "3");
    set(e, "NPWPD", "01.234.567.8-901");
    set(e, "JALAN_WP", "JL. SUDIRMAN 5");
    set(e, "RW_WP", "002");
    set(e, "RT_WP", "003");
    set(e, "KOTA_WP", "TORVAN");
    set(e, "NM_WP", "HARYANTO WIBOWO");
    set(e, "TELP_WP", "0351-123");
    set(e, "BLOK_KAV_NO_WP", "B/7");
    set(e, "KELURAHAN_WP", "NGASEM");
    set(e, "KD_POS_WP", "63111");
    set(e, "NO_PERSIL", "12A");
    set(e, "BLOK_KAV_NO_OP", "KAV 9");
    set(e, "JALAN_OP", "JL. BRAWIJAYA");
    set(e, "RW_OP", "006");
    set(e, "RT_OP", "001");
    set(e, "KD_STATUS_WP", "2");
    set(e, "JNS_BUMI", "1");
    set(e, "TOTAL_LUAS_BUMI", 512.25);
    set(e, "ZNT", "AC");
    set(e, "JNS_TNH", "1");
    set(e, "KD_KLS_TANAH", dash);
    set(e, "NJOP_BUMI", 76837.5);
    set(e, "TGL_PENDATAAN_OP", QDate(2019, 3, 4));
    set(e, "TGL_PEMERIKSAAN_OP", QDate(2019, 3, 11));
    set(e, "TGL_PEREKAMAN_OP", QDate(2019, 3, 18));
    set(e, "NIP_PENDATA", "196801011990031001");
    set(e, "NIP_PEMERIKSA_OP", "197002021995032002");
    set(e, "NIP_PEREKAM_OP", "197503031999031003");
    set(e, "NO_REG", QStringLiteral("010002003") + urut + QStringLiteral("0"));
    // Both SPPT copies take the national land area and values. LUAS_BNG_SPPT keeps the zero from
    // spopExpect unless the caller sets it, as thokTakesTheNationalObject does with 72.5.
    for (const char *suffix : {"_A", "_B"}) {
        const QString s = QLatin1String(suffix);
        set(e, "SUBJEK_PAJAK_ID" + s, subjek);
        set(e, "THN_PAJAK_SPPT" + s, b.value("A"));
        set(e, "NM_WP_SPPT" + s, "HARYANTO WIBOWO");
        set(e, "ZNT" + s, "AC");
        set(e, "KD_KLS_TANAH" + s, dash);
        set(e, "LUAS_BUMI_SPPT" + s, 512.25);
        set(e, "KD_KLS_BNG" + s, dash);
        set(e, "NJOP_BUMI_SPPT" + s, 76837.5);
        set(e, "NJOP_BNG_SPPT" + s, 45000);
    }
    return e;
}

} // namespace

// Each slot builds its own TestEnv, so every test starts on a fresh database and no test relies on
// rows left by another.
class TestStagingImports : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function. In the PostgreSQL and ODBC builds it stops at once with a
    // clear message when no server is configured, instead of failing later inside TestEnv.
    void init()
    {
#if defined(PBB_NATIONAL_PG) || defined(PBB_NATIONAL_ODBC)
        if (test::pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: the pg tests need the socket folder of a PostgreSQL server");
#endif
    }

    // ---------------------------------------------------------------- cell conversions
    void cellNumbers_data()
    {
        // cellNumber accepts a dash or blanks as 0 and reads a comma as the decimal separator. It
        // rounds to two places: "10,127" becomes 10.13. Anything else, or a value too large, sets
        // the flag false.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("dash") << "-" << true << 0.0;
        QTest::newRow("blank") << "  " << true << 0.0;
        QTest::newRow("decimal comma") << "1234,56" << true << 1234.56;
        QTest::newRow("rounded to two places") << "10,127" << true << 10.13;
        QTest::newRow("whole") << " 250 " << true << 250.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("two dashes") << "--" << false << 0.0;
        // NUMERIC(18,2) holds sixteen digits before the point; larger values would be stored wrong.
        QTest::newRow("sixteen digits") << "1234567890123456" << true << 1234567890123456.0;
        QTest::newRow("seventeen digits") << "10000000000000000" << false << 0.0;
        QTest::newRow("exponent too large") << "1e20" << false << 0.0;
    }
    // Each data row either checks the converted number or, when ok is false, only checks that the
    // flag was cleared.
    void cellNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // The flag starts at the opposite of the expected result. A cellNumber that never wrote it
        // would fail the QCOMPARE in both directions.
        bool good = !ok;
        const double v = SheetRow::cellNumber(text, &good);
        QCOMPARE(good, ok);
        if (ok)
            QCOMPARE(v, value);
    }

    // twoDigitJpb pads a whole number of one or two digits, surrounding blanks allowed, to two
    // digits. Three digits, a sign, a fraction, a letter or an empty cell give an empty string.
    void jpbCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("5") << "5"
                           << "05";
        QTest::newRow("05") << "05"
                            << "05";
        QTest::newRow("12") << "12"
                            << "12";
        QTest::newRow("blanks") << " 7 "
                                << "07";
        QTest::newRow("three digits") << "100"
                                      << "";
        QTest::newRow("negative") << "-1"
                                  << "";
        QTest::newRow("decimal") << "1,5"
                                 << "";
        QTest::newRow("letter") << "A"
                                << "";
        QTest::newRow("blank") << ""
                               << "";
    }
    void jpbCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(SheetRow::twoDigitJpb(text), code);
    }

    // ---------------------------------------------------------------- SPOP
    void spopStagesEveryColumn_data()
    {
        QTest::addColumn<Cells>("overrides");
        QTest::addColumn<double>("luas");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << Cells{} << 1234.56 << QDate(2024, 5, 17);
        QTest::newRow("area dash") << Cells{{"X", "-"}} << 0.0 << QDate(2024, 5, 17);
        QTest::newRow("area blank") << Cells{{"X", ""}} << 0.0 << QDate(2024, 5, 17);
        QTest::newRow("area rounded") << Cells{{"X", "10,127"}} << 10.13 << QDate(2024, 5, 17);
        QTest::newRow("four-character D") << Cells{{"D", "0123"}} << 1234.56 << QDate(2024, 5, 17);
        QTest::newRow("three-character D") << Cells{{"D", "012"}} << 1234.56 << QDate(2024, 5, 17);
        QTest::newRow("one-digit day and month") << Cells{{"AB", "5/3/2024"}} << 1234.56 << QDate(2024, 3, 5);
    }
    // One SPOP row is imported and the staged row is checked column by column. The data rows vary
    // the area cell X, the D cell and the date cell AB. The expected area and date follow each
    // variation; for example, "5/3/2024" is read day first and becomes 5 March 2024.
    void spopStagesEveryColumn()
    {
        QFETCH(Cells, overrides);
        QFETCH(double, luas);
        QFETCH(QDate, date);
        TestEnv env(envOptions());
        // Serial 0045 is used so the log line can be compared in full.
        const Cells row = spopRow(QStringLiteral("0045"), overrides);
        const SheetGrid grid = makeGrid({row});
        RunResult run;
        runCategory(env, ImportCategory::Spop, grid, run);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));

        const Rows rows = staged(env);
        // Exactly one staged row proves that one sheet row stages one land row.
        QCOMPARE(rows.size(), 1);
        const Expect expect = spopExpect(row, luas, date);
        // The coverage check runs before the value comparison, so a new table column is reported
        // by name rather than passing unnoticed.
        QVERIFY2(uncovered(rows, expect).isEmpty(), qPrintable(uncovered(rows, expect).join(", ")));
        const QStringList diffs = compareRow(rows, 0, expect);
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join("\n")));
        // Fresh rows are unprocessed, untransferred and dated today.
        QCOMPARE(rows.number(0, "FTTP"), 0.0);
        QCOMPARE(rows.number(0, "FUPD"), 0.0);
        QCOMPARE(rows.number(0, "FVER"), 0.0);
        QCOMPARE(rows.value(0, "TANGGAL").toDate(), QDate::currentDate());
        // The subject id is the fourteen-character concatenation of the key cells, as traced in
        // spopExpect.
        QCOMPARE(rows.text(0, "SUBJEK_PAJAK_ID").size(), 14);

        QCOMPARE(run.sink.lines, QStringList{QStringLiteral("Proses NOP.010.002.003.0045.0 - SITI RAHAYU")});
        QCOMPARE(run.sink.pumps, 1);
        QCOMPARE(run.sink.gaugeMin, 0);
        // The grid holds the heading plus one data row, so rowCount() is 2 and the gauge must end
        // at its maximum of 3.
        QCOMPARE(run.sink.gaugeMax, grid.rowCount() + 1);
        QCOMPARE(run.sink.gaugePos, grid.rowCount() + 1);
        // The elapsed time must look like hh:mm:ss, two digits each.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(run.sink.elapsedText)
                    .hasMatch());
    }

    // Rows without an A cell are skipped: the empty rows and the row holding only B. The three
    // full rows are staged.
    void spopSkipsBlankRowsAndStagesOnce()
    {
        TestEnv env(envOptions());
        const SheetGrid grid =
            makeGrid({spopRow("0001"), {}, {{"B", "column A blank"}}, spopRow("0002"), {}, spopRow("0003")});
        RunResult first;
        runCategory(env, ImportCategory::Spop, grid, first);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(staged(env).size(), 3);
        QCOMPARE(first.sink.lines, (QStringList{"Proses NOP.010.002.003.0001.0 - SITI RAHAYU",
                                                "Proses NOP.010.002.003.0002.0 - SITI RAHAYU",
                                                "Proses NOP.010.002.003.0003.0 - SITI RAHAYU"}));
        // Only the grid rows actually processed are reported through currentRow, so the blank rows
        // 2, 3 and 5 are missing.
        QCOMPARE(first.listedRows, (QList<int>{1, 4, 6}));
        // One pump per staged row.
        QCOMPARE(first.sink.pumps, 3);

        // The same sheet again replaces the rows still waiting for the transfer.
        RunResult second;
        // Running the same grid again must not double the rows.
        runCategory(env, ImportCategory::Spop, grid, second);
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));
        const Rows rows = staged(env);
        // The count stays 3 because untransferred rows are replaced.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(second.sink.lines, first.sink.lines); // the log starts afresh
        // Every row is still a land row with BNG_KE "0".
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(rows.text(r, "BNG_KE"), QStringLiteral("0"));
    }

    // Each data row puts one bad value into the third data row. The cases are an area that is not
    // a number, an impossible date, a date in a format other than day/month/year, and a missing
    // date.
    void spopBadCellStopsAtItsRow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("area not a number") << "X"
                                           << "12a";
        QTest::newRow("no such date") << "AB"
                                      << "31/02/2024";
        QTest::newRow("date in another format") << "AB"
                                                << "2024-05-17";
        QTest::newRow("date missing") << "AB"
                                      << "";
    }
    void spopBadCellStopsAtItsRow()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        TestEnv env(envOptions());
        QList<Cells> rows;
        // Serials 0001 to 0005 are staged in order; only the third row carries the bad cell.
        for (int i = 1; i <= 5; ++i)
            rows << spopRow(QStringLiteral("000%1").arg(i), i == 3 ? Cells{{column, value}} : Cells{});
        RunResult run;
        runCategory(env, ImportCategory::Spop, makeGrid(rows), run);

        // Data row 3 is sheet row 4 (the heading is row 1).
        QVERIFY2(run.error.contains(QStringLiteral("Baris 4")), qPrintable(run.error));
        QVERIFY2(run.error.contains(QStringLiteral("kolom ") + column), qPrintable(run.error));
        QVERIFY2(run.error.contains(QLatin1Char('"') + value + QLatin1Char('"')), qPrintable(run.error));
        // Rows before the bad one stay staged. Rows after it are never reached, so exactly 0001
        // and 0002 remain.
        const Rows staged = ::staged(env);
        QCOMPARE(staged.size(), 2);
        QCOMPARE(staged.text(0, "NO_URUT"), QStringLiteral("0001"));
        QCOMPARE(staged.text(1, "NO_URUT"), QStringLiteral("0002"));
        QCOMPARE(run.sink.pumps, 2);
        // The third log line is the one announcing the failing row.
        QCOMPARE(run.sink.lines.size(), 3); // the failing row's line says where it stopped
    }

    // Here the sheet cells all convert. The third row's name is longer than the staging column
    // holds, so the database rejects it. The import must stop on that error with the two earlier
    // rows kept.
    void spopProcedureErrorStopsAtItsRow()
    {
        TestEnv env(envOptions());
        QList<Cells> rows;
        for (int i = 1; i <= 5; ++i)
            rows << spopRow(QStringLiteral("000%1").arg(i),
                            i == 3
                                ? Cells{{"O", QStringLiteral("NAMA YANG JAUH LEBIH PANJANG DARI TIGA PULUH")}}
                                : Cells{});
        RunResult run;
        runCategory(env, ImportCategory::Spop, makeGrid(rows), run);
        QVERIFY2(!run.error.isEmpty(), "a name longer than the column must fail");
        const Rows staged = ::staged(env);
        QCOMPARE(staged.size(), 2);
        QCOMPARE(staged.text(1, "NO_URUT"), QStringLiteral("0002"));
        // The run's own attachment is gone: a new run stages on.
        RunResult again;
        // A further run on the same environment must still stage. Serial 0009 sorts after the rows
        // kept from the failed run, and the count rises to 3.
        runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0009")}), again);
        QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
        QCOMPARE(::staged(env).size(), 3);
    }

    // ---------------------------------------------------------------- LSPOP
    void lspopBuildsOnTheStagedObject_data()
    {
        QTest::addColumn<QString>("jpbCell");
        QTest::addColumn<QString>("jpb");
        QTest::newRow("5") << "5"
                           << "05";
        QTest::newRow("12") << "12"
                            << "12";
        QTest::newRow("05") << "05"
                            << "05";
    }
    // SPOP first stages the land row of object 0045. Two LSPOP rows then build on it. The first
    // uses the default cells with a building-use code from the data row. The second uses building
    // number 2, code 3, a dash area, blank floors and a dash power, all expected as 0 with code
    // "03".
    void lspopBuildsOnTheStagedObject()
    {
        QFETCH(QString, jpbCell);
        QFETCH(QString, jpb);
        TestEnv env(envOptions());
        const Cells object = spopRow("0045");
        RunResult spop;
        runCategory(env, ImportCategory::Spop, makeGrid({object}), spop);
        QVERIFY2(spop.error.isEmpty(), qPrintable(spop.error));

        // Only the building-use cell O varies across the data rows; "5" and "05" must both become
        // "05".
        const Cells first = lspopRow("0045", {{"O", jpbCell}});
        Cells second = lspopRow(
            "0045",
            {{"N", "2"}, {"O", "3"}, {"P", "-"}, {"Q", ""}, {"R", "2010"}, {"T", "-"}, {"L", "NAMA LAIN"}});
        second.remove("S"); // a cell that was never written is staged as an empty text
        RunResult run;
        runCategory(env, ImportCategory::Lspop, makeGrid({first, second}), run);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));

        // The first building removed the land row, the second found nothing to remove.
        const Rows rows = staged(env);
        // The land row is gone and one row per building remains; staged() orders them by building
        // number.
        QCOMPARE(rows.size(), 2);
        Expect one = spopExpect(object, 1234.56, QDate(2024, 5, 17));
        setBuilding(one, first, jpb, 72.5, 2, 1300);
        Expect two = spopExpect(object, 1234.56, QDate(2024, 5, 17));
        setBuilding(two, second, "03", 0, 0, 0);
        QVERIFY2(uncovered(rows, one).isEmpty(), qPrintable(uncovered(rows, one).join(", ")));
        QStringList diffs = compareRow(rows, 0, one);
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join("\n")));
        diffs = compareRow(rows, 1, two);
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join("\n")));
        // Both new rows are unprocessed and untransferred.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(rows.number(r, "FTTP"), 0.0);
            QCOMPARE(rows.number(r, "FUPD"), 0.0);
        }
        // The name comes from the staged row, not from the sheet.
        QCOMPARE(run.sink.lines, (QStringList{"Proses NOP.010.002.003.0045.0 - SITI RAHAYU",
                                              "Proses NOP.010.002.003.0045.0 - SITI RAHAYU"}));
        QCOMPARE(run.sink.pumps, 4); // each call and each delete committed on its own
    }

    // Only object 0001 for the staged year exists. The LSPOP rows are another serial, the right
    // serial under 2024, and a third unstaged serial whose bad area "abc" would fail the run if it
    // were read.
    void lspopPassesOverObjectsNotStaged()
    {
        TestEnv env(envOptions());
        RunResult spop;
        runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0001")}), spop);
        QVERIFY2(spop.error.isEmpty(), qPrintable(spop.error));

        // Another serial, and the right serial for another year; a bad cell there is never read.
        const SheetGrid grid =
            makeGrid({lspopRow("0009"), lspopRow("0001", {{"A", "2024"}}), lspopRow("0008", {{"P", "abc"}})});
        RunResult run;
        runCategory(env, ImportCategory::Lspop, grid, run);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // No row matched, so nothing is logged or pumped. Every row is still listed, and the gauge
        // still runs to its end.
        QVERIFY(run.sink.lines.isEmpty());
        QCOMPARE(run.sink.pumps, 0);
        QCOMPARE(run.listedRows, (QList<int>{1, 2, 3}));
        QCOMPARE(run.sink.gaugePos, grid.rowCount() + 1);
        const Rows rows = staged(env);
        // The land row is untouched.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.text(0, "BNG_KE"), QStringLiteral("0"));
    }

    // Two objects get one building each. Running the same LSPOP sheet twice must replace the
    // building rows rather than add a second set.
    void lspopTwiceStagesOnce()
    {
        TestEnv env(envOptions());
        RunResult spop;
        runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0001"), spopRow("0002")}), spop);
        const SheetGrid grid = makeGrid({lspopRow("0001"), lspopRow("0002")});
        RunResult first, second;
        runCategory(env, ImportCategory::Lspop, grid, first);
        runCategory(env, ImportCategory::Lspop, grid, second);
        QVERIFY2(first.error.isEmpty() && second.error.isEmpty(), qPrintable(first.error + second.error));
        const Rows rows = staged(env);
        QCOMPARE(rows.size(), 2);
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(rows.text(r, "BNG_KE"), QStringLiteral("1"));
            // The land area taken from the SPOP row survives both runs.
            QCOMPARE(rows.number(r, "TOTAL_LUAS_BUMI"), 1234.56);
        }
        // The second run still processes and logs both rows.
        QCOMPARE(second.sink.lines.size(), 2);
    }

    // Bad values in the building-use code, area, floors, power and building-number columns. Each
    // must stop the run at the third data row, sheet row 4.
    void lspopBadCellStopsAtItsRow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("building-use code a letter") << "O"
                                                    << "A";
        QTest::newRow("building-use code a fraction") << "O"
                                                      << "1,5";
        QTest::newRow("building-use code blank") << "O"
                                                 << "";
        QTest::newRow("area") << "P"
                              << "abc";
        QTest::newRow("floors") << "Q"
                                << "dua";
        QTest::newRow("power") << "T"
                               << "9k";
        QTest::newRow("building number") << "N"
                                         << "x";
    }
    void lspopBadCellStopsAtItsRow()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        TestEnv env(envOptions());
        QList<Cells> objects, buildings;
        // Five objects are staged, and each gets a building row; the third building carries the
        // bad value.
        for (int i = 1; i <= 5; ++i) {
            objects << spopRow(QStringLiteral("000%1").arg(i));
            buildings << lspopRow(QStringLiteral("000%1").arg(i), i == 3 ? Cells{{column, value}} : Cells{});
        }
        RunResult spop;
        runCategory(env, ImportCategory::Spop, makeGrid(objects), spop);
        RunResult run;
        runCategory(env, ImportCategory::Lspop, makeGrid(buildings), run);

        QVERIFY2(run.error.contains(QStringLiteral("Baris 4")), qPrintable(run.error));
        QVERIFY2(run.error.contains(QStringLiteral("kolom ") + column), qPrintable(run.error));
        QVERIFY2(run.error.contains(QLatin1Char('"') + value + QLatin1Char('"')), qPrintable(run.error));
        // Objects 1 and 2 have their building; 3 (the failing row) to 5 keep their land rows.
        const Rows rows = staged(env);
        QCOMPARE(rows.size(), 5);
        // Expected BNG_KE per staged row in serial order: rows 1 and 2 were replaced by buildings,
        // rows 3 to 5 are still land rows.
        const QStringList bngKe{"1", "1", "0", "0", "0"};
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(rows.text(r, "NO_URUT"), QStringLiteral("000%1").arg(r + 1));
            QCOMPARE(rows.text(r, "BNG_KE"), bngKe.at(r));
        }
    }

    // Rows that end after the commit interval hand their group to a background commit and the
    // next rows go on in the session's other transaction: each row still sees every row staged
    // before it, and a failing row keeps the rows before it.
    void rowsSeeEarlierRowsWhileTheirGroupCommits()
    {
        // Forced writes on: a commit then lasts long enough for the next row to run meanwhile.
        TestEnv::Options o = envOptions();
        // With forced writes the commit is slow, so the next row can run while a group is still
        // committing.
        o.forcedWrites = true;
        TestEnv env(o);
        RunResult spop;
        runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0001"), spopRow("0002")}), spop);
        QVERIFY2(spop.error.isEmpty(), qPrintable(spop.error));

        // Every row lasts longer than the commit interval, so every row ends a group.
        struct SlowRows : RecordingSink
        {
            // slow is set by currentRow when a row starts. The first pump after that sleeps past
            // the commit interval, and std::exchange clears the flag, so each row sleeps once.
            bool slow = false;
            void pumpEvents() override
            {
                RecordingSink::pumpEvents();
                if (std::exchange(slow, false))
                    QThread::msleep(RetainingSession::kCommitInterval + 20);
            }
        } sink;
        // Five building rows. The last one fails on its area "abc". The middle rows depend on rows
        // staged just before them.
        const SheetGrid grid = makeGrid({
            lspopRow("0001"),                            // removes the land row
            lspopRow("0001", {{"P", "99"}}),             // replaces the row just staged
            lspopRow("0001", {{"N", "2"}, {"P", "40"}}), // builds on the first building's row
            lspopRow("0002"),                            // committed when the next row fails
            lspopRow("0001", {{"N", "3"}, {"P", "abc"}}),
        });
        ImportContext ctx{.master = env.master(), .grid = grid, .sink = sink};
        // Every row sets the flag, so every row lasts longer than the commit interval.
        ctx.currentRow = [&sink](int) { sink.slow = true; };
        QString error;
        try {
            runImport(ImportCategory::Lspop, ctx);
        } catch (const Error &e) {
            error = e.message();
        }
        // The fifth data row is sheet row 6.
        QVERIFY2(error.contains(QStringLiteral("Baris 6")), qPrintable(error));

        const Rows rows = staged(env);
        // Expected rows: object 0001 building 1 with area 99 (the second row replaced the first's
        // 72.5), building 2 with area 40, and object 0002 building 1 with area 72.5. The failing
        // row left nothing.
        QCOMPARE(rows.size(), 3);
        const QStringList urut{"0001", "0001", "0002"};
        const QStringList bngKe{"1", "2", "1"};
        const QList<double> luasBng{99, 40, 72.5};
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(rows.text(r, "NO_URUT"), urut.at(r));
            QCOMPARE(rows.text(r, "BNG_KE"), bngKe.at(r));
            QCOMPARE(rows.number(r, "LUAS_BNG"), luasBng.at(r));
            QCOMPARE(rows.number(r, "TOTAL_LUAS_BUMI"), 1234.56);
        }
        // Each of the five rows, the failing one included, logged its line.
        QCOMPARE(sink.lines.size(), 5);
    }

    // ---------------------------------------------------------------- LSPOP THOK
    void thokTakesTheNationalObject()
    {
        // The national object 0045 has land number 1, so LSPOP THOK can find it.
        TestEnv env(envOptions());
        addNationalObject(env, "0045");
        // A land row staged by SPOP for the same object: this year's goes, last year's stays.
        RunResult spop;
        // Two land rows for 0045 are staged: one for the sheet's default year and one for 2024.
        runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0045"), spopRow("0045", {{"A", "2024"}})}),
                    spop);
        QVERIFY2(spop.error.isEmpty(), qPrintable(spop.error));

        // The serial is given with blanks around it and must still find 0045. Cells B, C and D
        // give the form numbers traced in thokExpect.
        const Cells building = lspopRow(" 0045 ", {{"B", "2024"}, {"C", "0003"}, {"D", "0104"}});
        RunResult run;
        runCategory(env, ImportCategory::LspopThok, makeGrid({building}), run);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));

        const Rows rows = staged(env);
        // The 2024 land row stays, and the default year's land row is replaced by the building row
        // built from national data.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.text(0, "THN_PAJAK_SPPT"), QStringLiteral("2024"));
        QCOMPARE(rows.text(0, "BNG_KE"), QStringLiteral("0"));
        Expect expect = thokExpect("0045", building);
        // Building values as for the default LSPOP row: code "05", area 72.5, two floors, power
        // 1300. The building area is also expected in both SPPT copies.
        setBuilding(expect, building, "05", 72.5, 2, 1300);
        set(expect, "LUAS_BNG_SPPT_A", 72.5);
        set(expect, "LUAS_BNG_SPPT_B", 72.5);
        QVERIFY2(uncovered(rows, expect).isEmpty(), qPrintable(uncovered(rows, expect).join(", ")));
        // The building row sorts second, after the 2024 land row.
        const QStringList diffs = compareRow(rows, 1, expect);
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join("\n")));
        QCOMPARE(run.sink.lines, QStringList{"Proses NOP.010.002.003.0045.0 - HARYANTO WIBOWO"});
        // Two pumps for the single sheet row: one for the call and one for the delete of the land
        // row, as in the LSPOP tests.
        QCOMPARE(run.sink.pumps, 2);
    }

    // Object 0046 exists nationally but lacks land number 1, and 0047 does not exist at all. Both
    // must be passed over without an error.
    void thokPassesOverObjectsTheNationalSchemaLacks()
    {
        TestEnv env(envOptions());
        addNationalObject(env, "0046", 2); // an object without land number 1
        const SheetGrid grid = makeGrid({lspopRow("0046"), lspopRow("0047")});
        RunResult run;
        runCategory(env, ImportCategory::LspopThok, grid, run);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QVERIFY(run.sink.lines.isEmpty());
        QCOMPARE(run.listedRows, (QList<int>{1, 2}));
        // Nothing is staged even though both rows were listed.
        QCOMPARE(staged(env).size(), 0);
    }

    // Three national objects are set up. The second sheet row's area "7O" has a letter O instead
    // of a zero and must stop the run.
    void thokBadCellStopsAtItsRow()
    {
        TestEnv env(envOptions());
        for (const char *urut : {"0001", "0002", "0003"})
            addNationalObject(env, urut);
        const SheetGrid grid =
            makeGrid({lspopRow("0001"), lspopRow("0002", {{"P", "7O"}}), lspopRow("0003")});
        RunResult run;
        runCategory(env, ImportCategory::LspopThok, grid, run);
        // The second data row is sheet row 3. The message must carry the column and the quoted
        // value exactly in this form.
        QVERIFY2(run.error.contains(QStringLiteral("Baris 3 kolom P: \"7O\"")), qPrintable(run.error));
        const Rows rows = staged(env);
        // Only the first row was staged before the stop.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.text(0, "NO_URUT"), QStringLiteral("0001"));
    }

    // The configuration file is rewritten so the national store cannot be reached. LSPOP THOK must
    // then throw before writing anything to the staging table.
    void thokWithoutNationalSessionWritesNothing()
    {
        TestEnv env(envOptions());
        // The national store moves to a folder that does not exist: the session cannot open.
        QFile ini(env.iniPath());
        // The whole file is read once and kept in `before`, so the rewrite can be checked for
        // having changed something.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString before = QString::fromUtf8(ini.readAll());
        ini.close();
        QString text = before;
#if defined(PBB_NATIONAL_PG)
        text.replace(QStringLiteral("NATIONAL HOST=") + test::pgHost(),
                     QStringLiteral("NATIONAL HOST=") + env.dir() + QStringLiteral("/missing"));
#elif defined(PBB_NATIONAL_ODBC)
        text.replace(QStringLiteral("NATIONAL DATABASE=") + test::odbcDataSource(),
                     QStringLiteral("NATIONAL DATABASE=NO_SUCH_SOURCE"));
#else
        text.replace(env.nationalDb(), env.dir() + QStringLiteral("/missing/folder/PBB.DB"));
#endif
        // If no replacement matched, the store would still be reachable and the test would prove
        // nothing.
        QVERIFY(text != before);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        // A new IBMaster reads the changed file; the message callback ignores what it is given.
        IBMaster master(env.iniPath(), env.executablePath(), [](const QString &) {});

        RecordingSink sink;
        const SheetGrid grid = makeGrid({lspopRow("0001")});
        ImportContext ctx{.master = master, .grid = grid, .sink = sink};
        // The failure must surface as a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, runImport(ImportCategory::LspopThok, ctx));
        QVERIFY(sink.lines.isEmpty());
        // The count through the transfer connection must show that no row was staged.
        QCOMPARE(master.transfer().scalar(Statement{"SELECT COUNT(*) FROM SPPT_LSPOP"}).toInt(), 0);
    }

    // ---------------------------------------------------------------- repeated and stopped runs
    void repeatedImportsLeaveOneRowPerBuilding_data()
    {
        // Steps: S = the SPOP sheet, L = the LSPOP sheet, s = the SPOP sheet with a bad cell in
        // its third row (the run stops there), l = the LSPOP sheet stopping at its second row.
        QTest::addColumn<QString>("steps");
        // `once` is the plan whose single run gives the final table expected of the longer plan in
        // `steps`.
        QTest::addColumn<QString>("once");
        QTest::newRow("SPOP twice") << "SS"
                                    << "S";
        QTest::newRow("SPOP stopped, run again") << "sS"
                                                 << "S";
        QTest::newRow("both twice, in turn") << "SLSL"
                                             << "SL";
        QTest::newRow("both twice, each repeated") << "SSLL"
                                                   << "SL";
        QTest::newRow("LSPOP stopped, run again") << "SlL"
                                                  << "SL";
    }
    void repeatedImportsLeaveOneRowPerBuilding()
    {
        QFETCH(QString, steps);
        QFETCH(QString, once);
        // Four objects with two sheet variants. The broken SPOP sheet has area "12a" in its third
        // row. The LSPOP sheet has building 1 of 0001, building 2 of 0001 with area 40, and a
        // building of 0003; its broken variant has a letter code in the second row.
        const QList<Cells> objects{spopRow("0001"), spopRow("0002"), spopRow("0003"), spopRow("0004")};
        QList<Cells> broken = objects;
        broken[2]["X"] = QStringLiteral("12a");
        const QList<Cells> buildings{lspopRow("0001"), lspopRow("0001", {{"N", "2"}, {"P", "40"}}),
                                     lspopRow("0003")};
        QList<Cells> brokenBuildings = buildings;
        brokenBuildings[1]["O"] = QStringLiteral("x");
        // An upper-case step is a complete run. A lower-case step uses the broken sheet and must
        // end with an error, and nothing else may fail. S and s choose SPOP, every other letter
        // LSPOP.
        const auto run = [&](TestEnv &env, const QString &plan) {
            for (const QChar step : plan) {
                RunResult r;
                const bool spop = step.toUpper() == u'S';
                const bool stops = step.isLower();
                runCategory(
                    env, spop ? ImportCategory::Spop : ImportCategory::Lspop,
                    makeGrid(spop ? (stops ? broken : objects) : (stops ? brokenBuildings : buildings)), r);
                QCOMPARE(r.error.isEmpty(), !stops);
            }
        };
        // Every column but the staging time, in a fixed order.
        const auto table = [](TestEnv &env) {
            const Rows rows = staged(env);
            QStringList out;
            for (int r = 0; r < rows.size(); ++r) {
                QStringList cells;
                for (int c = 0; c < rows.columnCount(); ++c)
                    if (rows.columns().at(c).compare(QLatin1String("WAKTU"), Qt::CaseInsensitive) != 0)
                        cells << rows.value(r, c).toString().trimmed();
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        // Two separate environments: one runs the repeated plan, one the single plan.
        TestEnv repeated(envOptions()), single(envOptions());
        run(repeated, steps);
        run(single, once);
        QCOMPARE(table(repeated), table(single));
        // With LSPOP there are three building rows, plus the land rows of 0002 and 0004, which
        // have no building: five rows in all. SPOP alone leaves four land rows.
        const int buildingRows = once.contains(u'L') ? 3 : 0;
        QCOMPARE(staged(repeated).size(), once.contains(u'L') ? buildingRows + 2 : 4);
    }

    // FUPD '1' marks a row already transferred. Staging the same sheet again must leave that row
    // alone and add a new untransferred row for 0001, while 0002, still untransferred, is
    // replaced.
    void transferredRowsStayWhenStagedAgain()
    {
        TestEnv env(envOptions());
        const SheetGrid grid = makeGrid({spopRow("0001"), spopRow("0002")});
        RunResult first, second;
        runCategory(env, ImportCategory::Spop, grid, first);
        // The first object went to the master database already; a new survey of it is a new
        // staged row, not a change of the one transferred.
        env.master().transfer().exec(
            Statement{QStringLiteral("UPDATE SPPT_LSPOP SET FUPD='1' WHERE NO_URUT='0001'")});
        runCategory(env, ImportCategory::Spop, grid, second);
        QVERIFY2(first.error.isEmpty() && second.error.isEmpty(), qPrintable(first.error + second.error));
        QCOMPARE(staged(env, QStringLiteral("WHERE NO_URUT='0001' AND FUPD='1'")).size(), 1);
        QCOMPARE(staged(env, QStringLiteral("WHERE NO_URUT='0001' AND FUPD='0'")).size(), 1);
        QCOMPARE(staged(env, QStringLiteral("WHERE NO_URUT='0002'")).size(), 1);
    }

    // ---------------------------------------------------------------- several workstations
    void otherWorkstationDuringTheRun_data()
    {
        // The same scenario runs against the embedded database and against a server.
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("fbserver") << true;
    }
    void otherWorkstationDuringTheRun()
    {
        QFETCH(bool, server);
        TestEnv::Options o = envOptions();
        o.firebirdServer = server;
        // The server variant needs a running server named in PBB_FB_SERVER and fails without it.
        if (server && qEnvironmentVariable("PBB_FB_SERVER").isEmpty())
            QFAIL("PBB_FB_SERVER is not set: start a Firebird server (scripts/fbserver.sh start) and set it");
        TestEnv env(o);
        // Objects 1 and 3 are staged before the building run starts; object 2 only while it runs.
        RunResult before;
        // Objects 1 and 3 are staged before the building run.
        runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0001"), spopRow("0003")}), before);
        QVERIFY2(before.error.isEmpty(), qPrintable(before.error));

        // The other workstation works on its own attachments between the first and the second
        // building row, when the run's transaction is open and has no reason to commit.
        struct OtherWorkstation : RecordingSink
        {
            std::function<void()> work;
            // Gauge position 2 is taken as the point between the first and second building row.
            // std::exchange empties work before calling it, so the other workstation acts exactly
            // once.
            void gaugePosition(int pos) override
            {
                RecordingSink::gaugePosition(pos);
                if (pos == 2 && work)
                    std::exchange(work, {})();
            }
        } sink;
        QString otherError;
        // The other workstation stages object 2 in a run of its own. It then changes the land
        // value of object 3 through the transfer connection. Any error of that run is kept for the
        // check after the main run.
        sink.work = [&] {
            RunResult other;
            runCategory(env, ImportCategory::Spop, makeGrid({spopRow("0002")}), other);
            otherError = other.error;
            env.master().transfer().exec(Statement{
                QStringLiteral("UPDATE SPPT_LSPOP SET NJOP_BUMI=4321 WHERE NO_URUT='0003' AND BNG_KE='0'")});
        };
        // Three building rows. The second needs the object staged by the other workstation, and
        // the third reads the land row it changed.
        const SheetGrid grid = makeGrid({lspopRow("0001"), lspopRow("0002"), lspopRow("0003")});
        ImportContext ctx{.master = env.master(), .grid = grid, .sink = sink};
        try {
            runImport(ImportCategory::Lspop, ctx);
        } catch (const Error &e) {
            // Any Error ends the test with its message.
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QCOMPARE(sink.lines.size(), 3);
        const Rows rows = staged(env);
        QCOMPARE(rows.size(), 3);
        for (int r = 0; r < rows.size(); ++r) {
            // All three objects now carry building 1, in serial order.
            QCOMPARE(rows.text(r, "NO_URUT"), QStringLiteral("000%1").arg(r + 1));
            QCOMPARE(rows.text(r, "BNG_KE"), QStringLiteral("1"));
        }
        // The land row changed elsewhere was read as committed and deleted without a conflict.
        QCOMPARE(rows.number(2, "NJOP_BUMI"), 4321.0);
    }

    void otherWorkstationSeesStagedRowsPromptly()
    {
        // Four objects are staged while a watcher counts the staged rows, as seen through the
        // transfer connection, at every pump.
        TestEnv env(envOptions());
        QList<Cells> objects;
        for (int i = 1; i <= 4; ++i)
            objects << spopRow(QStringLiteral("000%1").arg(i));
        struct Watcher : RecordingSink
        {
            std::function<void(int)> atPump;
            // atPump receives the pump count after the base class has counted the pump, so the
            // first call sees 1.
            void pumpEvents() override
            {
                RecordingSink::pumpEvents();
                atPump(pumps);
            }
        } sink;
        QList<int> seen;
        // Counts the staged rows visible through the transfer connection at that moment.
        const auto count = [&] {
            return env.master()
                .transfer()
                .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                .toInt();
        };
        // At the second pump the run sleeps past the commit interval, so the group holding rows 1
        // and 2 is due for commit. At the third pump the watcher polls for up to one second until
        // at least two rows are visible.
        sink.atPump = [&](int row) {
            int n = count();
            // The group is committed in the background while the run goes on: give it the
            // moment a commit takes.
            for (QDeadlineTimer deadline(1000); row == 3 && n < 2 && !deadline.hasExpired(); n = count())
                QThread::msleep(5);
            seen << n;
            if (row == 2)
                QThread::msleep(RetainingSession::kCommitInterval + 50);
        };
        const SheetGrid grid = makeGrid(objects);
        ImportContext ctx{.master = env.master(), .grid = grid, .sink = sink};
        // No try block here: an Error thrown by the run fails the test through QTest.
        runImport(ImportCategory::Spop, ctx);
        QCOMPARE(seen.size(), 4);
        // A row in progress is nobody else's business; the rows that ended longer than the
        // commit interval before are there for everybody.
        QCOMPARE(seen.at(0), 0);
        // Rows 1 and 2 must be visible by the third pump.
        QVERIFY2(seen.at(2) >= 2, qPrintable(QString::number(seen.at(2))));
        // All four rows are staged at the end.
        QCOMPARE(staged(env).size(), 4);
    }

    // ---------------------------------------------------------------- sample workbooks
    void sampleWorkbooksImport()
    {
        TestEnv env(envOptions());
        QTemporaryDir dir;
        SurveySampleOptions o;
        o.folder = dir.path();
        o.year = kYear;
        // Forty objects are spread over two blocks. The first block's serials start at 120 and use
        // zone AB; the second block uses the generator's defaults.
        o.objects = 40;
        o.blocks = {SurveyBlock{"010", "002", "003", "Sumbersari", 120, {"AB"}},
                    SurveyBlock{"020", "001", "001", QString(), 0, {}}};
        const SurveySampleBooks books = writeSurveySampleBooks(o);
        QCOMPARE(books.objects, 40);
        QVERIFY(books.buildings > 0 && books.landOnly > 0);

        const SheetGrid spopGrid = WorkbookReader::readFirstSheet(books.spopPath);
        const SheetGrid lspopGrid = WorkbookReader::readFirstSheet(books.lspopPath);
        // One sheet row per object plus the heading, and one LSPOP row per building plus the
        // heading.
        QCOMPARE(spopGrid.rowCount(), books.objects + 1);
        QCOMPARE(lspopGrid.rowCount(), books.buildings + 1);
        // Codes keep their leading zeros; the first block's serials start where it was told.
        QCOMPARE(spopGrid.cell(1, "G"), QStringLiteral("010"));
        // The first block's serial 120 appears as the four-character text "0120". The second
        // block's first serial is 5001.
        QCOMPARE(spopGrid.cell(1, "J"), QStringLiteral("0120"));
        QCOMPARE(spopGrid.cell(2, "G"), QStringLiteral("020"));
        QCOMPARE(spopGrid.cell(2, "J"), QStringLiteral("5001"));
        // The block name arrives upper-cased in column S.
        QCOMPARE(spopGrid.cell(1, "S"), QStringLiteral("SUMBERSARI"));
        QCOMPARE(spopGrid.cell(1, "Y"), QStringLiteral("AB"));

        RunResult spop;
        runCategory(env, ImportCategory::Spop, spopGrid, spop);
        QVERIFY2(spop.error.isEmpty(), qPrintable(spop.error));
        QCOMPARE(spop.sink.lines.size(), books.objects);
        // The first object staged exactly as its cells say (the date cell arrives as dd/MM/yyyy).
        Cells first;
        // Copies the first data row into Cells by column name, so spopExpect can build its
        // expectation from the same cells the import read.
        for (int c = 0; c < spopGrid.columnCount(); ++c)
            first.insert(SheetGrid::columnName(c), spopGrid.cell(1, c));
        bool ok = false;
        // The area is converted with the import's own cellNumber, so the expectation uses the same
        // rounding.
        const double luas = SheetRow::cellNumber(first.value("X"), &ok);
        QVERIFY(ok && luas > 0);
        const QDate date = QDate::fromString(first.value("AB"), QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(date.isValid(), qPrintable(first.value("AB")));
        // Picks the first block's first object by its serial and district.
        const Rows objects = staged(env, QStringLiteral("WHERE NO_URUT='0120' AND KD_KECAMATAN='010'"));
        QCOMPARE(objects.size(), 1);
        const QStringList diffs = compareRow(objects, 0, spopExpect(first, luas, date));
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join("\n")));

        RunResult lspop;
        runCategory(env, ImportCategory::Lspop, lspopGrid, lspop);
        QVERIFY2(lspop.error.isEmpty(), qPrintable(lspop.error));
        QCOMPARE(lspop.sink.lines.size(), books.buildings);
        // Each building replaces or adds a row for its object. Objects without a building keep one
        // land row each, and only those have BNG_KE 0.
        QCOMPARE(staged(env).size(), books.buildings + books.landOnly);
        QCOMPARE(staged(env, QStringLiteral("WHERE BNG_KE=0")).size(), books.landOnly);
    }

    void samplesImportedTwiceThenProcessedAsOnce()
    {
        QTemporaryDir dir;
        SurveySampleOptions o;
        o.folder = dir.path();
        o.year = kYear;
        // Sixteen objects in one block, so both databases together hold 32 rows.
        o.objects = 16;
        o.blocks = {SurveyBlock{"010", "002", "003", "Sumbersari", 120, {"AB"}}};
        const SurveySampleBooks books = writeSurveySampleBooks(o);
        QVERIFY(books.buildings > 0);
        const SheetGrid spopGrid = WorkbookReader::readFirstSheet(books.spopPath);
        const SheetGrid lspopGrid = WorkbookReader::readFirstSheet(books.lspopPath);
        // Errors from every import and transfer across both calls of figures are collected here
        // and checked once at the end.
        QStringList errors;
        // The objects' land and building areas in both databases after `times` imports of both
        // sheets and one transfer run.
        const auto figures = [&](int times) {
            // Each call builds a fresh environment, imports both sheets `times` times, runs one
            // transfer for kYear with the terpilih filter, and reads the object areas from both
            // databases.
            TestEnv env(envOptions());
            for (int i = 0; i < times; ++i)
                for (const auto &[category, grid] : {std::pair{ImportCategory::Spop, &spopGrid},
                                                     std::pair{ImportCategory::Lspop, &lspopGrid}}) {
                    RunResult r;
                    runCategory(env, category, *grid, r);
                    if (!r.error.isEmpty())
                        errors << r.error;
                }
            RecordingSink sink;
            TransferRun run(env.master(), sink);
            TransferRun::Options t;
            t.filter.terpilih = true;
            t.filter.year = kYear;
            t.year = kYear;
            try {
                run.run(t);
            } catch (const Error &e) {
                errors << e.message();
            }
            const Statement areas{
                QStringLiteral("SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, "
                               "TOTAL_LUAS_BUMI, TOTAL_LUAS_BNG FROM DAT_OBJEK_PAJAK"),
                QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP")};
            QStringList out;
            // The query runs once on basdat and once on dbOra. Every object therefore appears
            // twice in the result.
            for (Connection *c : {&env.master().basdat(), &env.master().dbOra()}) {
                Statement st = areas;
                // For dbOra only the first line of the statement is rewritten, putting "PBB."
                // before the table name. The ORDER BY line is kept.
                if (c == &env.master().dbOra())
                    st = Statement{QString(areas.lines().at(0))
                                       .replace(QStringLiteral("FROM "), QStringLiteral("FROM PBB.")),
                                   areas.lines().at(1)};
                const Rows rows = c->select(st);
                for (int r = 0; r < rows.size(); ++r) {
                    QStringList cells;
                    for (int col = 0; col < rows.columnCount(); ++col)
                        cells << rows.value(r, col).toString().trimmed();
                    out << cells.join(QLatin1Char('|'));
                }
            }
            return out;
        };
        const QStringList once = figures(1);
        const QStringList twice = figures(2);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // Two database copies per object.
        QCOMPARE(once.size(), 2 * books.objects);
        QCOMPARE(twice, once);
        // Some objects have buildings, so a doubled area would show.
        QVERIFY(std::any_of(once.begin(), once.end(),
                            [](const QString &l) { return l.section(u'|', 6).toDouble() > 0; }));
    }

    void sampleWorkbooksUnderCommaDecimalLocale()
    {
        // The office's own C locale writes numbers with a comma; the workbook must not.
        const test::CommaDecimalLocale commaLocale;
        // The test fails with the message held in CommaDecimalLocale::missing when the comma
        // locale cannot be set.
        QVERIFY2(commaLocale.active(), test::CommaDecimalLocale::missing);
        QTemporaryDir dir;
        SurveySampleOptions o;
        o.folder = dir.path();
        o.year = kYear;
        o.objects = 30;
        o.blocks = {SurveyBlock{"010", "002", "003", QString(), 0, {}}};
        const SurveySampleBooks books = writeSurveySampleBooks(o);
        const SheetGrid spop = WorkbookReader::readFirstSheet(books.spopPath);
        const SheetGrid lspop = WorkbookReader::readFirstSheet(books.lspopPath);
        bool halves = false;
        for (int r = 1; r < spop.rowCount(); ++r) {
            bool ok = false;
            const double luas = SheetRow::cellNumber(spop.cell(r, "X"), &ok);
            // Every area must convert through cellNumber to a value from 60 up to, but not
            // including, 1460.5.
            QVERIFY2(ok && luas >= 60 && luas < 1460.5, qPrintable(spop.cell(r, "X")));
            // At least one area must end in ",5". This shows that fractions are written with a
            // comma even though the process's C locale also uses one.
            halves = halves || spop.cell(r, "X").endsWith(QLatin1String(",5"));
        }
        QVERIFY2(halves, "some areas carry half metres");
        for (int r = 1; r < lspop.rowCount(); ++r) {
            bool ok = false;
            // Every building area must convert and exceed 20.
            QVERIFY(SheetRow::cellNumber(lspop.cell(r, "P"), &ok) > 20 && ok);
        }
        // Writing the workbooks must not have reset the process locale.
        QCOMPARE(std::localeconv()->decimal_point[0], ',');
    }

    void sampleWorkbooksAreDeterministic()
    {
        // The same options are written into two folders and must give identical cells.
        QTemporaryDir a, b;
        SurveySampleOptions o;
        o.year = kYear;
        o.objects = 25;
        o.blocks = {SurveyBlock{"010", "002", "003", "Ngasem", 0, {}}};
        o.folder = a.path();
        const SurveySampleBooks first = writeSurveySampleBooks(o);
        o.folder = b.path();
        const SurveySampleBooks again = writeSurveySampleBooks(o);
        const auto cells = [](const QString &path) {
            const SheetGrid g = WorkbookReader::readFirstSheet(path);
            QStringList out;
            // Every cell, the heading included, in row-major order.
            for (int r = 0; r < g.rowCount(); ++r)
                for (int c = 0; c < g.columnCount(); ++c)
                    out << g.cell(r, c);
            return out;
        };
        QCOMPARE(cells(again.spopPath), cells(first.spopPath));
        QCOMPARE(cells(again.lspopPath), cells(first.lspopPath));
        // Changing the seed must change the SPOP sheet.
        o.seed += 1;
        const SurveySampleBooks other = writeSurveySampleBooks(o);
        QVERIFY(cells(other.spopPath) != cells(first.spopPath));

        o.blocks = {};
        // A request with no blocks must throw.
        QVERIFY_THROWS_EXCEPTION(Error, writeSurveySampleBooks(o));
        // A serial start of 9990 with 25 objects would need serials past 9999, more than the
        // four-character serial holds, and the call must throw.
        o.blocks = {SurveyBlock{"010", "002", "003", QString(), 9990, {}}};
        QVERIFY_THROWS_EXCEPTION(Error, writeSurveySampleBooks(o));
    }
};

// Runs the test class with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestStagingImports)
#include "test_stagingimports.moc"
