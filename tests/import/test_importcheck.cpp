// The check before an import against the runs themselves: every row the check refuses is fed
// to the category's run on a fresh office and must stop it; every row it lets through (with or
// without a warning) must go through the run without an error.
#include "errors.h"
#include "ibmaster.h"
#include "importcheck.h"
#include "importruns.h"
#include "sheetrows.h"
#include "testenv.h"

#include <QTest>

using namespace pbb;
using namespace pbb::test;

namespace {

// A well-formed row of each layout; the NOPs match the objects seed() makes.
Cells baseRow(ImportCategory category)
{
    switch (category) {
    case ImportCategory::Spop:
        return distinctSpopCells(QStringLiteral("0012"));
    case ImportCategory::Lspop:
    case ImportCategory::LspopThok:
        return distinctLspopCells(QStringLiteral("0012"));
    case ImportCategory::UpdateObjSbj:
        // The correction row repeats the seeded NOP (C, D, E, F) and a serial J of 0012. X uses a
        // comma as the decimal separator. L has eleven digits: the row at 228 shows that twelve
        // are refused for this category.
        return {{"A", "2025"},        {"B", "2024"}, {"C", "0007"},       {"D", "0012"},
                {"E", "35"},          {"F", "19"},   {"G", "010"},        {"H", "002"},
                {"I", "003"},         {"J", "0012"}, {"K", "0"},          {"L", "20240007012"},
                {"M", "1"},           {"N", "2"},    {"O", "NAMA BARU"},  {"P", "JL. MELATI 4"},
                {"Q", "004"},         {"R", "011"},  {"S", "SUMBERSARI"}, {"T", "TORVAN"},
                {"U", "JL. KENANGA"}, {"V", "005"},  {"W", "012"},        {"X", "1234,5"},
                {"Y", "2"},           {"Z", "3"}};
    case ImportCategory::MskIndividu:
        return {
            {"A", "010"}, {"B", "002"},    {"C", "003"},    {"D", "0012"},       {"E", "0"},
            {"F", "1"},   {"G", "IND-01"}, {"H", "1500,5"}, {"I", "17/05/2024"}, {"J", "198001012005011001"}};
    // Any category not named above gets only the six NOP cells A to F. In the tests these are
    // NonAktif, NilaiBumi, NilaiBangunan and Penetapan.
    default:
        return {{"A", "010"}, {"B", "002"}, {"C", "003"}, {"D", "0012"}, {"E", "0"}, {"F", "1"}};
    }
}

// One row below the heading.
SheetGrid makeGrid(const Cells &cells)
{
    return cellsGrid({cells});
}

// The object 010.002.003.0012.0 as each category needs it: staged for LSPOP, national (with
// subject and land 1) for LSPOP THOK and the correction, local master rows for the correction.
void seed(TestEnv &env, ImportCategory category)
{
    // An LSPOP row needs its object staged first, so the SPOP run stages the same NOP into a
    // throwaway sink. Nothing catches an Error here, so a failing SPOP run fails the test inside
    // seed. Unlike runRow, this context leaves loadedRowCount and year at their defaults.
    if (category == ImportCategory::Lspop) {
        RecordingSink sink;
        const SheetGrid grid = makeGrid(baseRow(ImportCategory::Spop));
        ImportContext ctx{.master = env.master(), .grid = grid, .sink = sink};
        runImport(ImportCategory::Spop, ctx);
    }
    // Only LSPOP THOK and the correction go on to seed national rows. Every other category runs
    // against an unseeded office.
    if (category != ImportCategory::LspopThok && category != ImportCategory::UpdateObjSbj)
        return;
    // The subject id ties the national and local subject rows to the object rows that reference
    // it.
    const QString subjek = QStringLiteral("351901000200300120");
    env.national(
        QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID, NM_WP, JALAN_WP, RW_WP, RT_WP, "
                       "KELURAHAN_WP, KOTA_WP, STATUS_PEKERJAAN_WP, NIK) VALUES ('%1', 'NAMA LAMA', "
                       "'JL. LAMA', '001', '001', 'LAMA', 'KOTA LAMA', '5', '3519010101700001')")
            .arg(subjek));
    // The national object starts with land area 500 and building area 90. The grouped-number test
    // later expects the correction to overwrite the 500 with 1000.
    env.national(QStringLiteral("INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, "
                                "KD_KELURAHAN, KD_BLOK, NO_URUT, "
                                "KD_JNS_OP, SUBJEK_PAJAK_ID, NO_FORMULIR_SPOP, JALAN_OP, RW_OP, RT_OP, "
                                "TOTAL_LUAS_BUMI, TOTAL_LUAS_BNG, "
                                "NJOP_BUMI, NJOP_BNG, TGL_PENDATAAN_OP, NIP_PENDATA, TGL_PEMERIKSAAN_OP, "
                                "NIP_PEMERIKSA_OP, TGL_PEREKAMAN_OP, "
                                "NIP_PEREKAM_OP, FTTP, FTWR) VALUES ('35', '19', '010', '002', '003', "
                                "'0012', '0', '%1', '20190001001', "
                                "'JL. LAMA', '006', '001', 500, 90, 70000, 45000, '2019-03-04', 'N1', "
                                "'2019-03-11', 'N2', '2019-03-18', "
                                "'N3', 0, '0')")
                     .arg(subjek));
    // Land record 1 carries the same 500 as the object's total land area.
    env.national(
        QStringLiteral("INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, "
                       "KD_BLOK, NO_URUT, KD_JNS_OP, NO_BUMI, KD_ZNT, LUAS_BUMI, JNS_BUMI) VALUES ('35', "
                       "'19', '010', '002', '003', '0012', '0', 1, 'AC', 500, '1')"));
    // Only the correction also needs the object in the local master tables.
    if (category != ImportCategory::UpdateObjSbj)
        return;
    env.local(
        QStringLiteral("INSERT INTO DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID, NM_WP, JALAN_WP, RW_WP, RT_WP, "
                       "KELURAHAN_WP, KOTA_WP, STATUS_PEKERJAAN_WP) VALUES ('%1', 'NAMA LAMA', 'JL. LAMA', "
                       "'001', '001', 'LAMA', 'KOTA LAMA', '5')")
            .arg(subjek));
    // The local object's form number is 'LAMA', unlike the national '20190001001'.
    env.local(QStringLiteral(
                  "INSERT INTO DAT_OBJEK_PAJAK (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
                  "NO_URUT, KD_JNS_OP, SUBJEK_PAJAK_ID, NO_FORMULIR_SPOP, JALAN_OP, RW_OP, RT_OP, "
                  "TOTAL_LUAS_BUMI, NIP_PENDATA, NIP_PEMERIKSA_OP, NIP_PEREKAM_OP) VALUES ('35', '19', "
                  "'010', '002', '003', '0012', '0', '%1', 'LAMA', 'JL. LAMA', '001', '001', 500, 'N1', "
                  "'N2', 'N3')")
                  .arg(subjek));
    env.local(
        QStringLiteral("INSERT INTO DAT_OP_BUMI (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
                       "NO_URUT, KD_JNS_OP, NO_BUMI, KD_ZNT, LUAS_BUMI, JNS_BUMI) VALUES ('35', '19', '010', "
                       "'002', '003', '0012', '0', 1, 'AC', 500, '1')"));
}

struct Outcome
{
    // The message of the Error the run raised. It stays empty when the run finishes.
    QString error;
    bool logged = false; // the run named the row's object ("Proses NOP.")
};

// Each call builds a new sink and a context for one loaded row in year 2025, then runs the
// category. Only Error is caught, so any other exception escapes and fails the test rather than
// counting as a refusal.
Outcome runRow(TestEnv &env, ImportCategory category, const SheetGrid &grid)
{
    RecordingSink sink;
    ImportContext ctx{.master = env.master(),
                      .grid = grid,
                      .loadedRowCount = 1,
                      .year = QStringLiteral("2025"),
                      .sink = sink};
    Outcome out;
    try {
        runImport(category, ctx);
    } catch (const Error &e) {
        out.error = e.message();
    }
    // The flag turns true as soon as any log line starts with the marker. Later lines cannot clear
    // it.
    for (const QString &line : sink.lines)
        out.logged = out.logged || line.startsWith(QLatin1String("Proses NOP."));
    return out;
}

// Gathers the column of every finding whose rejected flag matches. The list is sorted so expected
// lists can be written in any fixed order, and duplicates are kept. For example, a finding on X
// and one on AB compare as {"AB", "X"}.
QStringList columnsOf(const ImportCheck &check, bool rejected)
{
    QStringList out;
    for (const CheckFinding &f : check.findings)
        if (f.rejected == rejected)
            out << f.column;
    out.sort();
    return out;
}

} // namespace

class TestImportCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each row: what the check says about a cell, and what the run does with the same row.
    void agreement_data()
    {
        // The category is stored as int and cast back to ImportCategory in the test.
        QTest::addColumn<int>("category");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QStringList>("rejected");
        QTest::addColumn<QStringList>("warned");
        QTest::addColumn<bool>("logged"); // for rows let through: the run worked on the row

        // Omitted arguments mean no warnings and a run that logs "Proses NOP.". Rows where the run
        // works silently must pass false explicitly.
        const auto row = [](const char *name, ImportCategory c, const Cells &cells,
                            const QStringList &rejected, const QStringList &warned = {}, bool logged = true) {
            QTest::newRow(name) << int(c) << cells << rejected << warned << logged;
        };
        using C = ImportCategory;
        // Empty overrides leave the base row untouched, so each clean row checks that baseRow and
        // seed agree.
        row("spop clean", C::Spop, {}, {});
        row("spop area not a number", C::Spop, {{"X", "12a"}}, {"X"});
        // Thousands separators between groups of three are grouping; any other use is no number.
        row("spop area with grouping", C::Spop, {{"X", "1.234,5"}}, {});
        row("spop area grouped twice", C::Spop, {{"X", "1.000.000,5"}}, {});
        row("spop area separator not between thousands", C::Spop, {{"X", "1.25"}}, {"X"});
        row("spop area group of two", C::Spop, {{"X", "1.000.00"}}, {"X"});
        row("spop area separator after the decimals", C::Spop, {{"X", "1.000,5.0"}}, {"X"});
        row("spop area two decimal separators", C::Spop, {{"X", "1,5,0"}}, {"X"});
        row("spop area negative", C::Spop, {{"X", "-250"}}, {"X"});
        row("spop area dash and blank are 0", C::Spop, {{"X", "-"}}, {});
        // 31/02/2024 has the right shape but no such day, so the check reads the date rather than
        // matching a pattern.
        row("spop date unreadable", C::Spop, {{"AB", "31/02/2024"}}, {"AB"});
        row("spop date in another format", C::Spop, {{"AB", "2024-05-17"}}, {"AB"});
        // An empty date refuses an SPOP row, while the individual-value row at 237 lets an empty
        // date through.
        row("spop date empty", C::Spop, {{"AB", ""}}, {"AB"});
        row("spop date one-digit day and month", C::Spop, {{"AB", "5/3/2024"}}, {});
        // Both bad cells are reported for the one row, sorted as AB before X.
        row("spop two bad cells", C::Spop, {{"X", "x"}, {"AB", "x"}}, {"AB", "X"});
        row("spop district too long", C::Spop, {{"G", "0101"}}, {"G"});
        // A short district is only warned about, while one digit too many at 177 is refused.
        row("spop district short", C::Spop, {{"G", "10"}}, {}, {"G"});
        row("spop serial not digits", C::Spop, {{"J", "00A2"}}, {}, {"J"});
        row("spop name empty", C::Spop, {{"O", ""}}, {}, {"O"});
        row("spop name too long", C::Spop, {{"O", QString(31, QLatin1Char('N'))}}, {"O"});
        // The width counts characters, not bytes: thirty É pass although each takes two bytes in
        // UTF-8.
        row("spop name of 30 letters beyond ASCII", C::Spop, {{"O", QString(30, QChar(0x00C9))}}, {});
        // Twelve digits fit the SPOP form number, but the correction at 228 refuses the same
        // value.
        row("spop form number of twelve digits", C::Spop, {{"L", "202400070012"}}, {});
        row("spop form number of twelve other characters", C::Spop, {{"L", "2024-0007-12"}}, {"L"});

        row("lspop clean", C::Lspop, {}, {});
        row("lspop building number not whole", C::Lspop, {{"N", "1a"}}, {"N"});
        row("lspop building number of three digits", C::Lspop, {{"N", "100"}}, {"N"});
        row("lspop use code out of range", C::Lspop, {{"O", "100"}}, {"O"});
        row("lspop use code not a number", C::Lspop, {{"O", "A"}}, {"O"});
        row("lspop area not a number", C::Lspop, {{"P", "72.5.1"}}, {"P"});
        row("lspop floors not a number", C::Lspop, {{"Q", "dua"}}, {"Q"});
        row("lspop power not a number", C::Lspop, {{"T", "1300 VA"}}, {"T"});
        row("lspop area negative", C::Lspop, {{"P", "-72,5"}}, {"P"});
        row("lspop floors negative", C::Lspop, {{"Q", "-2"}}, {"Q"});
        row("lspop power negative", C::Lspop, {{"T", "-1300"}}, {"T"});
        row("lspop power grouped", C::Lspop, {{"T", "2.200"}}, {});
        // "1.5" has a separator not followed by three digits, so it is not grouping and the cell
        // is no number.
        row("lspop floors with a decimal point for thousands", C::Lspop, {{"Q", "1.5"}}, {"Q"});
        row("lspop thok area negative", C::LspopThok, {{"P", "-1"}}, {"P"});
        row("lspop year built too long", C::Lspop, {{"R", "19988"}}, {"R"});
        row("lspop condition too long", C::Lspop, {{"U", "33"}}, {"U"});
        // Not staged under this NOP: the run passes the row over without a word.
        // Floors and buildings land in INTEGER columns.
        row("lspop floors past whole numbers", C::Lspop, {{"Q", "3000000000"}}, {"Q"});
        row("lspop floors at the largest whole number", C::Lspop, {{"Q", "2147483647"}}, {});
        row("update buildings past whole numbers", C::UpdateObjSbj, {{"Z", "3000000000"}}, {"Z"});
        // Sixteen digits before the point fit the staged NUMERIC(18,2); more would be stored wrong.
        row("spop area too large", C::Spop, {{"X", "1e20"}}, {"X"});
        // Sixteen digits with no decimals is the largest accepted size. 1e20 above is refused.
        row("spop area of sixteen digits", C::Spop, {{"X", "1234567890123456"}}, {});
        // A short serial is only warned about. The run gives no error but logs no "Proses NOP."
        // line, hence logged is false.
        row("lspop serial short", C::Lspop, {{"J", "12"}}, {}, {"J"}, false);

        row("lspop thok clean", C::LspopThok, {}, {});
        row("lspop thok use code out of range", C::LspopThok, {{"O", "-1"}}, {"O"});
        // A three-digit serial draws no finding here, while SPOP warns on a non-digit serial.
        row("lspop thok serial of three", C::LspopThok, {{"D", "012"}}, {});
        // A five-digit serial yields two refusals: one on D and one on the combined B+C+D key.
        row("lspop thok serial of five digits", C::LspopThok, {{"D", "00012"}}, {"B+C+D", "D"});
        row("lspop thok serial of four other characters", C::LspopThok, {{"D", "0-12"}}, {"B+C+D", "D"});
        row("lspop thok year too long", C::LspopThok, {{"A", "20255"}}, {"A"});

        row("update clean", C::UpdateObjSbj, {}, {});
        row("update area not a number", C::UpdateObjSbj, {{"X", "luas"}}, {"X"});
        row("update buildings not a number", C::UpdateObjSbj, {{"Z", "tiga"}}, {"Z"});
        row("update area negative", C::UpdateObjSbj, {{"X", "-1.000"}}, {"X"});
        row("update buildings negative", C::UpdateObjSbj, {{"Z", "-1"}}, {"Z"});
        row("update area not grouped by three", C::UpdateObjSbj, {{"X", "12.50"}}, {"X"});
        row("update name empty", C::UpdateObjSbj, {{"O", ""}}, {}, {"O"});
        // The correction refuses a 31-letter name, the same limit SPOP applies at 181.
        row("update name too long for the master subject", C::UpdateObjSbj,
            {{"O", QString(31, QLatin1Char('N'))}}, {"O"});
        row("update form number too long for the master object", C::UpdateObjSbj, {{"L", "202400070012"}},
            {"L"});

        row("individual clean", C::MskIndividu, {}, {});
        row("individual building number not whole", C::MskIndividu, {{"F", "satu"}}, {"F"});
        row("individual value not a number", C::MskIndividu, {{"H", "1,500,5"}}, {"H"});
        row("individual date unreadable", C::MskIndividu, {{"I", "17-05-2024"}}, {"I"});
        row("individual value negative", C::MskIndividu, {{"H", "-1500"}}, {"H"});
        row("individual value grouped", C::MskIndividu, {{"H", "250.000"}}, {});
        // For individual values an empty date passes with no finding at all.
        row("individual date empty", C::MskIndividu, {{"I", ""}}, {});
        row("individual district short", C::MskIndividu, {{"A", "10"}}, {}, {"A"});

        row("non aktif serial not digits", C::NonAktif, {{"D", "12A"}}, {}, {"D"});
        row("land value district too long", C::NilaiBumi, {{"A", "0100"}}, {}, {"A"});
        row("building value", C::NilaiBangunan, {}, {});
        // The run gives no error and logs no "Proses NOP." line, hence logged is false.
        row("assessment kind too long", C::Penetapan, {{"E", "00"}}, {}, {"E"}, false);
    }

    // The check and the run see the same grid: the base row with the data row's overrides. The
    // check must count exactly one data row and report the expected refused and warned columns.
    // The run then decides whether the check agreed with it.
    void agreement()
    {
        QFETCH(int, category);
        QFETCH(Cells, cells);
        QFETCH(QStringList, rejected);
        QFETCH(QStringList, warned);
        QFETCH(bool, logged);
        const auto cat = ImportCategory(category);
        const SheetGrid grid = makeGrid(withCells(baseRow(cat), cells));

        const ImportCheck check = checkImportSheet(cat, grid);
        QCOMPARE(check.checkedRows, 1);
        QCOMPARE(columnsOf(check, true), rejected);
        QCOMPARE(columnsOf(check, false), warned);

        // A fresh environment per data row keeps seeds and runs of earlier rows out of this one.
        TestEnv env;
        seed(env, cat);
        const Outcome out = runRow(env, cat, grid);
        // Only whether the run failed is compared, not which column the run complained about.
        if (!rejected.isEmpty()) {
            QVERIFY2(!out.error.isEmpty(), "the check refuses a row the run takes");
        } else {
            QVERIFY2(
                out.error.isEmpty(),
                qPrintable(QStringLiteral("the run refuses a row the check lets through: ") + out.error));
            // The log flag is compared only for rows let through, since a refused run may stop
            // before or after naming the object.
            QCOMPARE(out.logged, logged);
        }
    }

    // A number typed as text with thousands separators reaches the database as that number,
    // in every category that takes numbers: read back after the real run.
    void groupedNumbersArriveWhole_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<bool>("national"); // where the value is read back
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("expected");
        using C = ImportCategory;
        // MAX yields one scalar whatever the number of staged rows. For LSPOP the seeded SPOP row
        // shares the table.
        const QString staged = QStringLiteral("SELECT MAX(%1) FROM SPPT_LSPOP");
        QTest::newRow("spop land area 1.000")
            << int(C::Spop) << Cells{{"X", "1.000"}} << false << staged.arg("TOTAL_LUAS_BUMI") << 1000.0;
        QTest::newRow("spop land area 1.000.000,5") << int(C::Spop) << Cells{{"X", "1.000.000,5"}} << false
                                                    << staged.arg("TOTAL_LUAS_BUMI") << 1000000.5;
        QTest::newRow("lspop building area 1.250")
            << int(C::Lspop) << Cells{{"P", "1.250"}} << false << staged.arg("LUAS_BNG") << 1250.0;
        QTest::newRow("lspop floors 1.000")
            << int(C::Lspop) << Cells{{"Q", "1.000"}} << false << staged.arg("JML_LANTAI_BNG") << 1000.0;
        QTest::newRow("lspop power 250.000")
            << int(C::Lspop) << Cells{{"T", "250.000"}} << false << staged.arg("LISTRIK") << 250000.0;
        QTest::newRow("lspop thok building area 2.500,5")
            << int(C::LspopThok) << Cells{{"P", "2.500,5"}} << false << staged.arg("LUAS_BNG") << 2500.5;
        // The correction writes to the national object, so 1000 must replace the seeded 500.
        QTest::newRow("update land area 1.000")
            << int(C::UpdateObjSbj) << Cells{{"X", "1.000"}} << true
            << QStringLiteral("SELECT TOTAL_LUAS_BUMI FROM PBB.DAT_OBJEK_PAJAK WHERE NO_URUT='0012'")
            << 1000.0;
        QTest::newRow("individual value 250.000")
            << int(C::MskIndividu) << Cells{{"H", "250.000"}} << true
            << QStringLiteral("SELECT NILAI_INDIVIDU FROM PBB.DAT_NILAI_INDIVIDU WHERE NO_URUT='0012'")
            << 250000.0;
    }

    // The check must find nothing, so the value read back shows how the run parsed the grouped
    // text. Staged values are read through transfer and national ones through dbOra. 1000000.5 is
    // exact in a double, so QCOMPARE needs no tolerance.
    void groupedNumbersArriveWhole()
    {
        QFETCH(int, category);
        QFETCH(Cells, cells);
        QFETCH(bool, national);
        QFETCH(QString, query);
        QFETCH(double, expected);
        const auto cat = ImportCategory(category);
        const SheetGrid grid = makeGrid(withCells(baseRow(cat), cells));
        QVERIFY(checkImportSheet(cat, grid).clean());
        TestEnv env;
        seed(env, cat);
        const Outcome out = runRow(env, cat, grid);
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        Connection &c = national ? env.master().dbOra() : env.master().transfer();
        QCOMPARE(c.scalar(Statement{query}).toDouble(), expected);
    }

    // Every text-width rule, at its width and one character past it, through the run.
    void widths_data()
    {
        // These four categories stage text, so stagedTextWidths must return rules for each. Each
        // data row is named by the category's display name.
        QTest::addColumn<int>("category");
        for (ImportCategory c : {ImportCategory::Spop, ImportCategory::Lspop, ImportCategory::LspopThok,
                                 ImportCategory::UpdateObjSbj})
            QTest::newRow(qPrintable(importCategoryName(c))) << int(c);
    }

    // One seeded environment serves every rule and both values. Runs that succeed therefore leave
    // their rows behind for the runs after them.
    void widths()
    {
        QFETCH(int, category);
        const auto cat = ImportCategory(category);
        TestEnv env;
        seed(env, cat);
        const Cells base = baseRow(cat);
        const QVector<StagedTextWidth> rules = stagedTextWidths(cat);
        QVERIFY(!rules.isEmpty());
        for (const auto &[column, width] : rules) {
            const QString col = QLatin1String(column);
            // The row's own text, cut or filled up with digits (keeps NOP parts and numbers valid).
            const QString fits = (base.value(col) + QString(width, QLatin1Char('1'))).left(width);
            // First the value at exactly the width, then one character past it.
            for (const QString &value : {fits, fits + QLatin1Char('1')}) {
                const bool tooLong = value.size() > width;
                const SheetGrid grid = makeGrid(withCells(base, {{col, value}}));
                const ImportCheck check = checkImportSheet(cat, grid);
                const QString what = QStringLiteral("column %1, \"%2\"").arg(col, value);
                // The check must refuse the column exactly when the value is too long, and the run
                // must fail exactly then too.
                QVERIFY2(columnsOf(check, true).contains(col) == tooLong, qPrintable(what));
                const Outcome out = runRow(env, cat, grid);
                QVERIFY2(out.error.isEmpty() != tooLong, qPrintable(what + QStringLiteral(": ") + out.error));
            }
        }
    }

    // X "12a" is refused and an empty O only warned. The sheet row is 2 because the heading is row
    // 1. The summary counts the row once, as refused, since a refusal outweighs the warning.
    void logLines()
    {
        const SheetGrid grid = makeGrid(withCells(baseRow(ImportCategory::Spop), {{"X", "12a"}, {"O", ""}}));
        RecordingSink sink;
        logImportCheck(sink, ImportCategory::Spop, checkImportSheet(ImportCategory::Spop, grid));
        QCOMPARE(
            sink.lines,
            QStringList({QStringLiteral("Periksa SPOP: 1 baris data"),
                         QStringLiteral("Baris 2 kolom X: \"12a\" bukan angka"),
                         QStringLiteral("Baris 2 kolom O: \"\" nama kosong (tetap di-import)"),
                         QStringLiteral("Hasil periksa: 1 baris akan ditolak, 0 baris perlu diperiksa")}));

        // A sheet with no findings ends with the all-clear line instead of the counts.
        RecordingSink clean;
        logImportCheck(clean, ImportCategory::Spop,
                       checkImportSheet(ImportCategory::Spop, makeGrid(baseRow(ImportCategory::Spop))));
        QCOMPARE(clean.lines.last(), QStringLiteral("Hasil periksa: semua baris dapat di-import"));
    }

    // A sheet wrong in every row lists the first findings and counts the rest, instead of a
    // line per cell.
    void logLinesCapped()
    {
        // The grid is resized to the heading plus rows data rows. Each is copied from row 1, so
        // every data row has the same bad X and there is one finding per row.
        SheetGrid grid = makeGrid(withCells(baseRow(ImportCategory::Spop), {{"X", "12a"}}));
        const int rows = MaxLoggedFindings + 150;
        grid.resize(rows + 1, grid.columnCount());
        for (int r = 2; r <= rows; ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                grid.setCell(r, c, grid.cell(1, c));
        RecordingSink sink;
        logImportCheck(sink, ImportCategory::Spop, checkImportSheet(ImportCategory::Spop, grid));
        // Expected lines: one header, MaxLoggedFindings findings, one line for the rest, and one
        // summary.
        QCOMPARE(sink.lines.size(), 1 + MaxLoggedFindings + 2);
        // Index MaxLoggedFindings is the last finding shown. That is data row MaxLoggedFindings at
        // grid index MaxLoggedFindings, which is sheet row MaxLoggedFindings + 1.
        QCOMPARE(sink.lines.at(MaxLoggedFindings),
                 QStringLiteral("Baris %1 kolom X: \"12a\" bukan angka").arg(MaxLoggedFindings + 1));
        QCOMPARE(
            sink.lines.at(MaxLoggedFindings + 1),
            QStringLiteral("... dan 150 temuan lain tidak ditampilkan (%1 temuan seluruhnya)").arg(rows));
        QCOMPARE(sink.lines.last(),
                 QStringLiteral("Hasil periksa: %1 baris akan ditolak, 0 baris perlu diperiksa").arg(rows));
    }

    // Only data rows count: the heading and rows with a blank column A are not the runs' either.
    void rowsLikeTheRuns()
    {
        // The heading's X holds "LUAS" and is not read as data. Row 2 gets a bad X but no column
        // A, so it is skipped. Row 3 gets only a year and a date, enough to pass because empty
        // numbers count as 0.
        SheetGrid grid = makeGrid(withCells(baseRow(ImportCategory::Spop), {{"X", "bad"}}));
        grid.setCell(0, SheetGrid::columnIndex("X"), QStringLiteral("LUAS"));
        grid.setCell(2, SheetGrid::columnIndex("X"), QStringLiteral("bad too"));
        grid.setCell(3, 0, QStringLiteral("2025"));
        grid.setCell(3, SheetGrid::columnIndex("AB"), QStringLiteral("17/05/2024"));
        const ImportCheck check = checkImportSheet(ImportCategory::Spop, grid);
        // The counted rows are grid rows 1 and 3. Only row 1 is refused, and its finding reports
        // sheet row 2.
        QCOMPARE(check.checkedRows, 2);
        QCOMPARE(check.rejectedRows(), 1);
        QCOMPARE(check.findings.first().sheetRow, 2);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestImportCheck)
#include "test_importcheck.moc"
