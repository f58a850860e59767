/*
 * Runs the import command inside this process through runCli and judges it by its exit code, its
 * printed lines and the rows counted in SPPT_LSPOP. catchStream points stdout or stderr at a
 * temporary file while a call runs. run and check nest two catchStream calls, one per stream: run
 * uses a TestEnv's settings and database, and check adds --check and needs only a settings file.
 * Workbooks come from the fixture writer, from libxlsxwriter through writeRows, or from BIFF
 * records built by xls. dropFormulaValues then edits a saved xlsx so that its formulas keep no
 * value. The exit codes tested are 0 for success, 1 for a failed run or a check that lists rows,
 * and 2 for usage errors.
 */
#include "cli.h"
#include "ibmaster.h"
#include "testenv.h"
#include "xlsfixture.h"
#include "xlsxfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace pbb;
using namespace pbb::test;

namespace {

/// What `pbb-import ...` printed and returned, run in this process with stdout and stderr
/// caught in files.
struct CliRun
{
    // Stays -1 only if runCli never returns a value into it.
    int code = -1;
    QString out;
    QString err;
};

// Flushing before the redirect keeps output that was buffered earlier out of the file. Flushing
// again before fd is restored moves this body's buffered output into the file. The duplicated
// descriptors share one file offset, so the writes leave it at the end, and seek(0) is needed
// before readAll.
QString catchStream(FILE *stream, int fd, const std::function<void()> &body)
{
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    fflush(stream);
    const int saved = dup(fd);
    dup2(file.handle(), fd);
    body();
    fflush(stream);
    dup2(saved, fd);
    close(saved);
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

// The outer call catches stderr and the inner one catches stdout, so both streams are kept apart
// for the same runCli call. Every call is prefixed with the env's --config and the import command.
CliRun run(TestEnv &env, const QStringList &args)
{
    CliRun r;
    r.err = catchStream(stderr, STDERR_FILENO, [&] {
        r.out = catchStream(stdout, STDOUT_FILENO, [&] {
            r.code = runCli(QStringList{QStringLiteral("--config"), env.iniPath(), QStringLiteral("import")} +
                                args,
                            env.executablePath());
        });
    });
    return r;
}

// Points at dir/pbb-import.ini and dir/pbb-import, so it works in a directory that holds only a
// settings file and no database.
CliRun check(const QString &dir, const QString &path)
{
    CliRun r;
    r.err = catchStream(stderr, STDERR_FILENO, [&] {
        r.out = catchStream(stdout, STDOUT_FILENO, [&] {
            r.code =
                runCli({QStringLiteral("--config"), dir + QStringLiteral("/pbb-import.ini"),
                        QStringLiteral("import"), QStringLiteral("--check"), QStringLiteral("SPOP"), path},
                       dir + QStringLiteral("/pbb-import"));
        });
    });
    return r;
}

/// Writes rows of an SPOP sheet into a worksheet of a libxlsxwriter book (texts and numbers).
void writeRows(lxw_worksheet *ws, const QList<FixtureRow> &rows)
{
    // Row and column indices are 0-based, so rows.at(1).at(23) becomes cell X2. A QDate is written
    // as dd/MM/yyyy text, not as a date number. A QVariant of any other type, including an invalid
    // one, writes nothing and leaves the cell empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &v = rows.at(r).at(c);
            if (v.typeId() == QMetaType::QString)
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
            else if (v.typeId() == QMetaType::Double)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else if (v.typeId() == QMetaType::QDate)
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                       v.toDate().toString(QStringLiteral("dd/MM/yyyy")).toUtf8().constData(),
                                       nullptr);
        }
}

/// Takes the computed values of every formula out of the first worksheet, as a program that
/// saves without calculating leaves them.
bool dropFormulaValues(const QString &path)
{
    // Reads xl/worksheets/sheet1.xml, removes each stored value of 0 that directly follows a
    // formula, and writes the part back. For example, "<f>100*2</f><v>0</v>" becomes
    // "<f>100*2</f>". Any failure after opening goes through zip_discard, which leaves the file on
    // disk unchanged.
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!z)
        return false;
    const char *name = "xl/worksheets/sheet1.xml";
    zip_stat_t st;
    zip_file_t *f = zip_stat(z, name, 0, &st) == 0 ? zip_fopen(z, name, 0) : nullptr;
    if (!f) {
        zip_discard(z);
        return false;
    }
    // zip_source_buffer does not copy the bytes; libzip reads them during zip_close, so the buffer
    // must outlive this function's locals.
    static QByteArray xml; // must outlive zip_close
    xml = QByteArray(qsizetype(st.size), '\0');
    const bool read = zip_fread(f, xml.data(), st.size) == zip_int64_t(st.size);
    zip_fclose(f);
    xml.replace("</f><v>0</v>", "</f>");
    // A short read leaves src null, which takes the discard path below.
    zip_source_t *src = read ? zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0) : nullptr;
    if (!src || zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

// Each check reopens the master database and counts every staged row through the transfer
// connection.
int stagedRows(TestEnv &env)
{
    return env.master()
        .transfer()
        .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
        .toInt();
}

} // namespace

class TestCmdImport : public QObject
{
    Q_OBJECT

private slots:
    // An empty row sits between the two data rows, and the category is typed in lower case. Two
    // staged rows and both "Proses" lines show that the blank row is passed over and that "spop"
    // is accepted.
    void importsAWorkbook()
    {
        TestEnv env;
        FixtureSheet s;
        s.rows << spopHeading() << spopRow("2024", "010", "001", "002", "0001", "0", "ANI") << FixtureRow{}
               << spopRow("2024", "010", "001", "002", "0002", "0", "BUDI");
        const QString path = env.dir() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(path, s));

        const CliRun r = run(env, {QStringLiteral("spop"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.contains(QStringLiteral("Data siap di-import...!")));
        QVERIFY(lines.contains(QStringLiteral("Proses NOP.010.001.002.0001.0 - ANI")));
        QVERIFY(lines.contains(QStringLiteral("Proses NOP.010.001.002.0002.0 - BUDI")));
        QCOMPARE(stagedRows(env), 2);
    }

    // Without a workbook the run fails with exit 1 and names the file on stderr before anything is
    // staged.
    void unreadableWorkbookFails()
    {
        TestEnv env;
        const CliRun r = run(env, {QStringLiteral("SPOP"), env.dir() + QStringLiteral("/tidakada.xlsx")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("tidakada.xlsx")), qPrintable(r.err));
        QCOMPARE(stagedRows(env), 0);
    }

    // The second row has text where a date goes. The run fails with exit 1, yet the first row's
    // line is printed and one row stays staged, so rows handled before the failing one are kept.
    void runErrorFails()
    {
        TestEnv env;
        FixtureSheet s;
        s.rows << spopHeading() << spopRow("2024", "010", "001", "002", "0001", "0", "ANI")
               << spopRow("2024", "010", "001", "002", "0002", "0", "BUDI", QStringLiteral("bukan tanggal"));
        const QString path = env.dir() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(path, s));
        const CliRun r = run(env, {QStringLiteral("SPOP"), path});
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(r.out.contains(QStringLiteral("Proses NOP.010.001.002.0001.0 - ANI")));
        QCOMPARE(stagedRows(env), 1);
    }

    // --check lists the rows "Proses" would refuse and imports nothing; it needs the settings
    // only (no database), and its exit code tells whether anything was listed.
    void checkOnly_data()
    {
        // Each case sets the second data row's date, the expected exit code and the lines printed
        // after the two count lines. Row numbers count the heading as row 1, so the second data
        // row is "Baris 3".
        QTest::addColumn<QVariant>("secondDate");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("clean") << QVariant(QDate(2023, 7, 1)) << 0
                               << QStringList{QStringLiteral("Hasil periksa: semua baris dapat di-import")};
        // 31/02/2023 has the expected form, but the day does not exist, so it is rejected as a
        // date.
        QTest::newRow("bad date")
            << QVariant(QStringLiteral("31/02/2023")) << 1
            << QStringList{QStringLiteral("Baris 3 kolom AB: \"31/02/2023\" bukan tanggal (dd/MM/yyyy)"),
                           QStringLiteral("Hasil periksa: 1 baris akan ditolak, 0 baris perlu "
                                          "diperiksa")};
    }
    void checkOnly()
    {
        QFETCH(QVariant, secondDate);
        QFETCH(int, code);
        QFETCH(QStringList, listed);
        // No TestEnv here, and the final check confirms that --check never creates PBB-IMPORT.GDB.
        QTemporaryDir dir; // no database anywhere
        FixtureSheet s;
        s.rows << spopHeading() << spopRow("2024", "010", "001", "002", "0001", "0", "ANI")
               << spopRow("2024", "010", "001", "002", "0002", "0", "BUDI", secondDate);
        const QString path = dir.path() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(path, s));
        // Settings alone: the date form the sheet is read with.
        QFile ini(dir.path() + QStringLiteral("/pbb-import.ini"));
        // The only setting given is the short date form that sheet dates are read with.
        QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write("[Locale]\nShortDateFormat=dd/MM/yyyy\n") > 0);
        ini.close();
        CliRun r;
        r.err = catchStream(stderr, STDERR_FILENO, [&] {
            r.out = catchStream(stdout, STDOUT_FILENO, [&] {
                r.code = runCli({QStringLiteral("--config"), dir.path() + QStringLiteral("/pbb-import.ini"),
                                 QStringLiteral("import"), QStringLiteral("--check"), QStringLiteral("SPOP"),
                                 path},
                                dir.path() + QStringLiteral("/pbb-import"));
            });
        });
        QVERIFY2(r.code == code, qPrintable(r.out + r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first two lines report the row count, and the findings follow them.
        QCOMPARE(lines.first(), QStringLiteral("2 baris data dari ") + path);
        QCOMPARE(lines.at(1), QStringLiteral("Periksa SPOP: 2 baris data"));
        QCOMPARE(lines.mid(2), listed);
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/PBB-IMPORT.GDB")));
    }

    // Areas typed as text with thousands separators: "1.000" is a thousand square metres and
    // reaches the staging table so; "1.25" is no number in a "," locale.
    void groupedTextNumbers()
    {
        TestEnv env;
        FixtureSheet s;
        FixtureRow grouped = spopRow("2024", "010", "001", "002", "0001", "0", "ANI");
        // Index 23 is column X, the land area, stored as text.
        grouped[23] = QStringLiteral("1.000");
        FixtureRow pointed = spopRow("2024", "010", "001", "002", "0002", "0", "BUDI");
        pointed[23] = QStringLiteral("1.25");
        s.rows << spopHeading() << grouped << pointed;
        const QString both = env.dir() + QStringLiteral("/dua.xlsx");
        QVERIFY(writeFixture(both, s));
        // Only "1.25" is listed, as sheet row 3, so "1.000" passes the check.
        const CliRun checked = check(env.dir(), both);
        QCOMPARE(checked.code, 1);
        QCOMPARE(
            checked.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2),
            QStringList({QStringLiteral("Baris 3 kolom X: \"1.25\" bukan angka"),
                         QStringLiteral("Hasil periksa: 1 baris akan ditolak, 0 baris perlu diperiksa")}));

        // Removing the last row leaves only the grouped area. The check then exits 0, and the run
        // stages 1000.
        s.rows.removeLast();
        const QString one = env.dir() + QStringLiteral("/satu.xlsx");
        QVERIFY(writeFixture(one, s));
        QCOMPARE(check(env.dir(), one).code, 0);
        const CliRun r = run(env, {QStringLiteral("SPOP"), one});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const Rows staged = env.master().transfer().select(
            Statement{QStringLiteral("SELECT TOTAL_LUAS_BUMI FROM SPPT_LSPOP")});
        QCOMPARE(staged.size(), 1);
        QCOMPARE(staged.number(0, QStringLiteral("TOTAL_LUAS_BUMI")), 1000.0);
    }

    // What the reader sees and the texts cannot show: a formula saved without its value, a data
    // row covered by a merged cell, a hidden first sheet read in place of the visible one. The
    // check names each, in both workbook formats; the run does what the check says (0 for the
    // area, the row passed over).
    void readerFindingsListed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("extraLines");
        QTest::newRow("xlsx") << QStringLiteral("lembar.xlsx") << QStringList{};
        // BIFF keeps an empty text as a formula's value, which is also all that writers that
        // never calculate store.
        QTest::newRow("xls")
            << QStringLiteral("lembar.xls")
            << QStringList{QStringLiteral(
                   "Baris 3 kolom X: \"\" rumus bernilai teks kosong (mungkin belum dihitung), "
                   "dibaca kosong (tetap di-import)")};
    }
    void readerFindingsListed()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, extraLines);
        TestEnv env;
        const QString path = env.dir() + QLatin1Char('/') + file;
        QList<FixtureRow> rows{spopHeading(), spopRow("2024", "010", "001", "002", "0001", "0", "ANI"),
                               spopRow("2024", "010", "001", "002", "0002", "0", "BUDI"),
                               spopRow("2024", "010", "001", "002", "0003", "0", "CITRA")};
        // Row 2's area is emptied so that the formula written next is its only content. Row 4's
        // year is emptied because the merge shows only the top cell's value.
        rows[1][23] = QVariant();
        rows[3][0] = QVariant(); // row 4's year is covered by the merged A3:A4
        if (file.endsWith(QLatin1String(".xlsx"))) {
            lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
            // LAMA is added first, then hidden, and SPOP is made active. The findings show that
            // the reader takes the first sheet anyway, and SPOP holds only the heading.
            lxw_worksheet *old = workbook_add_worksheet(book, "LAMA");
            lxw_worksheet *shown = workbook_add_worksheet(book, "SPOP");
            writeRows(old, rows);
            // The cell is =100*2, yet once dropFormulaValues runs no value is stored, so the area
            // is read as empty and staged as 0.
            worksheet_write_formula(old, 1, 23, "=100*2", nullptr);
            // Zero-based rows 2 to 3 of column 0 make A3:A4.
            worksheet_merge_range(old, 2, 0, 3, 0, "2024", nullptr);
            writeRows(shown, {spopHeading()});
            worksheet_hide(old);
            worksheet_activate(shown);
            QCOMPARE(workbook_close(book), LXW_NO_ERROR);
            QVERIFY(dropFormulaValues(path));
        } else {
            // The BIFF sheet also has a formula in row 3's area. The expected lines link the row 2
            // formula to the finding "without a stored value" and the row 3 formula to the extra
            // finding "empty-text value".
            rows[2][23] = QVariant();
            // QRect(0, 2, 1, 2) is column A over zero-based rows 2 to 3, which is the same A3:A4
            // merge as in the xlsx case.
            const QByteArray records = xls::cells(rows) + xls::formula(1, 23, 0) + xls::formula(2, 23, 3) +
                                       xls::mergedCells({QRect(0, 2, 1, 2)});
            QVERIFY(xls::writeWorkbook(
                path, {xls::Sheet{QStringLiteral("LAMA"), true, records},
                       xls::Sheet{QStringLiteral("SPOP"), false, xls::cells({spopHeading()})}}));
        }

        const CliRun checked = check(env.dir(), path);
        // The findings make the check exit with 1, but as listed they do not stop the run below.
        QVERIFY2(checked.code == 1, qPrintable(checked.out + checked.err));
        const QStringList lines = checked.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected =
            QStringList{
                QStringLiteral(
                    "Baris 2 kolom X: \"\" rumus tanpa nilai tersimpan, dibaca kosong (tetap di-import)"),
                QStringLiteral(
                    "Baris 4 kolom A: \"\" tertutup sel gabungan (merge), dibaca kosong (baris dilewati)"),
                QStringLiteral(
                    "Baris 1 kolom -: \"LAMA\" lembar tersembunyi yang dibaca; lembar \"SPOP\" yang "
                    "terlihat tidak dibaca (tetap di-import)")} +
            extraLines;
        for (const QString &line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n---\n") + checked.out));

        const CliRun r = run(env, {QStringLiteral("SPOP"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const Rows staged = env.master().transfer().select(
            Statement{QStringLiteral("SELECT NO_URUT, TOTAL_LUAS_BUMI FROM SPPT_LSPOP ORDER BY NO_URUT")});
        // Row 4 is passed over, so only 0001 and 0002 are staged, and 0001's formula area reaches
        // the table as 0.
        QCOMPARE(staged.size(), 2);
        QCOMPARE(staged.text(0, QStringLiteral("NO_URUT")), QStringLiteral("0001"));
        QCOMPARE(staged.number(0, QStringLiteral("TOTAL_LUAS_BUMI")), 0.0);
        QCOMPARE(staged.text(1, QStringLiteral("NO_URUT")), QStringLiteral("0002"));
    }

    // Each case breaks the argument rules in one way only: a missing argument, an unknown name, a
    // bad --year, an extra workbook, or --check combined with a run option.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("no workbook") << QStringList{"SPOP"};
        QTest::newRow("unknown category") << QStringList{"SPOPX", "a.xlsx"};
        QTest::newRow("year not four digits") << QStringList{"NILAI BUMI", "a.xlsx", "--year", "24"};
        QTest::newRow("year without value") << QStringList{"NILAI BUMI", "a.xlsx", "--year"};
        QTest::newRow("unknown kind") << QStringList{"NON AKTIF", "a.xlsx", "--jenis", "RUMAH"};
        QTest::newRow("unknown option") << QStringList{"SPOP", "a.xlsx", "--cepat"};
        QTest::newRow("two workbooks") << QStringList{"SPOP", "a.xlsx", "b.xlsx"};
        QTest::newRow("check with a run option") << QStringList{"--check", "SPOP", "a.xlsx", "--assess"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        TestEnv env;
        const CliRun r = run(env, args);
        // Every usage error gives exit 2 and prints the usage line on stderr.
        QCOMPARE(r.code, 2);
        QVERIFY2(
            r.err.contains(QStringLiteral("Pemakaian: pbb-import [--config FILE] import KATEGORI WORKBOOK")),
            qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCmdImport)
#include "test_cmdimport.moc"
