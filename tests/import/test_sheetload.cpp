/*
 * Tests for loading a workbook for import. Each fixture sheet is written into a temporary folder
 * that lasts as long as the test object, then read back by loadWorkbookForImport, which returns
 * the full grid, the count of data rows and a listing of those rows. listSheetRows is also called
 * on its own, to show which columns each category reads. The cases cover blank and half-blank
 * rows, a sheet with only a heading, a number typed into a code column, formatted empty rows, and
 * unreadable files, which must raise an InputError that names the file.
 */
#include "errors.h"
#include "sheetload.h"
#include "xlsxfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pbb;
using namespace pbb::test;

class TestSheetLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the fixture into the object's temporary folder and returns its path. If the write
    // fails, qFatal stops the whole run, because every later check would then be reading a file
    // that is not there.
    QString write(const QString &name, const FixtureSheet &sheet)
    {
        const QString path = m_dir.filePath(name);
        if (!writeFixture(path, sheet))
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    /// Heading, two objects, two blank rows, a row with blank A but other cells, one more object.
    QString spopBook()
    {
        FixtureSheet s;
        s.rows << spopHeading();
        s.rows << spopRow("2024", "010", "001", "002", "0001", "0", "ANI");
        s.rows << spopRow("2024", "010", "001", "002", "0002", "0", " BUDI ");
        // Two fully empty rows, at grid rows 3 and 4.
        s.rows << FixtureRow{} << FixtureRow{};
        FixtureRow noYear = spopRow("2024", "010", "001", "002", "0003", "0", "TANPA TAHUN");
        // Index 0 is column A, the year. A cell holding only spaces counts as blank, so this row
        // (grid row 5) is not listed, even though its other cells are filled.
        noYear[0] = QStringLiteral("   ");
        s.rows << noYear;
        s.rows << spopRow("2024", "020", "003", "004", "0005", "1", "CITRA");
        return write(QStringLiteral("spop.xlsx"), s);
    }

private slots:
    void spopSheetListsItsDataRows()
    {
        const LoadedWorkbook book = loadWorkbookForImport(spopBook(), ImportCategory::Spop);
        // Seven used rows and two empty ones past them.
        QCOMPARE(book.grid.rowCount(), 9);
        // 31 columns, A to AE.
        QCOMPARE(book.grid.columnCount(), 31);
        QCOMPARE(book.grid.cell(7, 0), QString());
        // ANI, BUDI and CITRA are listed; the empty rows and the row with a blank year are
        // skipped, so CITRA sits at grid row 6.
        QCOMPARE(book.LoadedRowCount, 3);
        QCOMPARE(book.rows.size(), 3);
        QCOMPARE(book.rows.at(0).gridRow, 1);
        QCOMPARE(book.rows.at(1).gridRow, 2);
        QCOMPARE(book.rows.at(2).gridRow, 6);
        const ListedRow &last = book.rows.at(2);
        QCOMPARE(QStringList(
                     {last.kdKecamatan, last.kdKelurahan, last.kdBlok, last.noUrut, last.kdJnsOp, last.nmWp}),
                 QStringList({"020", "003", "004", "0005", "1", "CITRA"}));
        QCOMPARE(last.njopBumi, 0.0);
        QCOMPARE(last.njopBng, 0.0);
        // Listed names are trimmed; the grid keeps the cell as typed for the runs to trim.
        QCOMPARE(book.rows.at(1).nmWp, QStringLiteral("BUDI"));
        QCOMPARE(book.grid.cell(2, "O"), QStringLiteral(" BUDI "));
        // Numbers and dates arrive in the program's formats.
        QCOMPARE(book.grid.cell(1, "X"), QStringLiteral("250"));
        QCOMPARE(book.grid.cell(1, "AB"), QStringLiteral("01/07/2023"));
    }

    // Each case gives a category number, the columns expected for district, village, block,
    // serial, type and name, and the column expected for the building number. SPOP and UPDATE
    // OBJ/SBJ read G to K with the name in O; the LSPOP layouts take the name from L and the
    // building number from N; the others read A to F and have no building number.
    void columnsByCategory_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("noBng");
        // One row whose columns A..O all differ, so each layout shows which columns it reads.
        const QStringList spop{"G", "H", "I", "J", "K", "O"};
        const QStringList lspop{"G", "H", "I", "J", "K", "L"};
        const QStringList other{"A", "B", "C", "D", "E", "F"};
        QTest::newRow("SPOP") << 0 << spop << QStringLiteral("");
        QTest::newRow("LSPOP") << 1 << lspop << QStringLiteral("N");
        QTest::newRow("LSPOP THOK") << 2 << lspop << QStringLiteral("N");
        QTest::newRow("PENETAPAN") << 3 << other << QStringLiteral("");
        QTest::newRow("NON AKTIF") << 4 << other << QStringLiteral("");
        QTest::newRow("MSK INDIVIDU") << 5 << other << QStringLiteral("");
        QTest::newRow("NILAI BUMI") << 6 << other << QStringLiteral("");
        QTest::newRow("NILAI BANGUNAN") << 7 << other << QStringLiteral("");
        QTest::newRow("UPDATE OBJ/SBJ") << 8 << spop << QStringLiteral("");
    }
    void columnsByCategory()
    {
        QFETCH(int, category);
        QFETCH(QStringList, line);
        QFETCH(QString, noBng);
        // In row 1 each cell holds its own column name, so a listed field shows directly which
        // column it came from. The heading cells are prefixed with "H", so they can never be
        // mistaken for data.
        SheetGrid grid(2, 15);
        for (int c = 0; c < 15; ++c) {
            grid.setCell(0, c, QStringLiteral("H") + SheetGrid::columnName(c));
            grid.setCell(1, c, SheetGrid::columnName(c));
        }
        const QVector<ListedRow> rows = listSheetRows(grid, ImportCategory(category));
        QCOMPARE(rows.size(), 1);
        const ListedRow &r = rows.first();
        QCOMPARE(QStringList({r.kdKecamatan, r.kdKelurahan, r.kdBlok, r.noUrut, r.kdJnsOp, r.nmWp}), line);
        QCOMPARE(r.noBng, noBng);
    }

    void headingOnlyListsNothing()
    {
        FixtureSheet s;
        s.rows << spopHeading();
        const LoadedWorkbook book =
            loadWorkbookForImport(write(QStringLiteral("heading.xlsx"), s), ImportCategory::Spop);
        // With only a heading, the grid still reports three rows, but nothing is listed.
        QCOMPARE(book.grid.rowCount(), 3);
        QCOMPARE(book.LoadedRowCount, 0);
        QVERIFY(book.rows.isEmpty());
    }

    void firstRowIsAlwaysTheHeading()
    {
        // The first row is always skipped, even when it holds data, so only "BARIS 2" is listed.
        FixtureSheet s;
        s.rows << spopRow("2024", "010", "001", "002", "0001", "0", "DATA DI BARIS 1");
        s.rows << spopRow("2024", "010", "001", "002", "0002", "0", "BARIS 2");
        const LoadedWorkbook book =
            loadWorkbookForImport(write(QStringLiteral("noheading.xlsx"), s), ImportCategory::Spop);
        QCOMPARE(book.LoadedRowCount, 1);
        QCOMPARE(book.rows.first().nmWp, QStringLiteral("BARIS 2"));
    }

    void numericDistrictLosesItsZero()
    {
        FixtureSheet s;
        s.rows << spopHeading();
        FixtureRow typedAsNumber = spopRow("2024", "010", "001", "002", "0001", "0", "ANGKA");
        // Index 6 is column G, the district. When it is typed as the number 10, it reads back as
        // "10" with no zero padding, while the text "010" in the next row keeps its zero.
        typedAsNumber[6] = 10.0;
        s.rows << typedAsNumber;
        s.rows << spopRow("2024", "010", "001", "002", "0002", "0", "TEKS");
        const LoadedWorkbook book =
            loadWorkbookForImport(write(QStringLiteral("district.xlsx"), s), ImportCategory::Spop);
        QCOMPARE(book.rows.at(0).kdKecamatan, QStringLiteral("10"));
        QCOMPARE(book.rows.at(1).kdKecamatan, QStringLiteral("010"));
    }

    void formattedEmptyRowsEnlargeTheGrid()
    {
        FixtureSheet s;
        s.rows << spopHeading();
        s.rows << spopRow("2024", "010", "001", "002", "0001", "0", "ANI");
        // A formatted but empty row at index 10 grows the grid to 12 rows, but it does not add to
        // the loaded count.
        s.formattedEmptyRows << 10;
        const LoadedWorkbook book =
            loadWorkbookForImport(write(QStringLiteral("formatted.xlsx"), s), ImportCategory::Spop);
        QCOMPARE(book.grid.rowCount(), 12);
        QCOMPARE(book.LoadedRowCount, 1);
    }

    void unreadableFilesNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // There are three cases: a file that does not exist, plain text saved with a workbook
        // name, and a file of only eight bytes that is cut short.
        QTest::newRow("missing") << "tidakada.xlsx" << QByteArray();
        QTest::newRow("not a workbook") << "catatan.xlsx" << QByteArray("bukan workbook sama sekali\n");
        QTest::newRow("cut short") << "potong.xlsx" << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
    }
    void unreadableFilesNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        // Empty content writes no file at all, which is how the "missing" case reaches the loader
        // without a file.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Only an InputError is caught; any other exception escapes and fails the test. The
        // message must contain the file's name.
        try {
            loadWorkbookForImport(path, ImportCategory::Spop);
            QFAIL("an unreadable workbook must not load");
        } catch (const InputError &e) {
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSheetLoad)
#include "test_sheetload.moc"
