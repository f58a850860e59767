/*
 * The tests export grids to workbook files and check each result two ways: read back through the
 * program's own WorkbookReader, and opened with libzip to inspect package parts that the reader
 * does not show, such as styles, column widths and page setup. A written sheet holds the title,
 * two heading lines and a caption row, then the records from row 4. initTestCase sets AppLocale to
 * a decimal comma and dd/mm/yyyy dates, and every expected number and date text depends on that.
 * All files go into one temporary folder, kept for the whole test case.
 */
#include "applocale.h"
#include "commadecimallocale.h"
#include "errors.h"
#include "gridexport.h"
#include "workbookreader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <clocale>
#include <zip.h>

using namespace pbb;

namespace {

/// One part of a written package as text, to check what the reader does not show (formats).
QString packagePart(const QString &path, const char *part)
{
    // Returns an empty string if the archive cannot be opened or the part is missing, so a
    // following contains() check fails instead of crashing.
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    if (zip_file_t *f = zip_fopen(z, part, 0)) {
        char buf[65536];
        zip_int64_t n;
        // zip_fread returns 0 at the end and -1 on error; either ends the loop, and the bytes read
        // so far are returned.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    // The archive was opened read-only, so it is closed without writing anything back.
    zip_discard(z);
    return QString::fromUtf8(data);
}

// One column of each kind. The 5000-pixel TGL column tests the width cap, and the rows cover a
// whole number beyond 32 bits, an inexact double sum, a null date, texts in numeric columns, and a
// third row one value short.
ExportGrid sampleGrid()
{
    ExportGrid g;
    g.columns = {{QStringLiteral("KD_KECAMATAN"), ExportColumn::Kind::Text, 64},
                 {QStringLiteral("JUMLAH"), ExportColumn::Kind::Integer, 55},
                 {QStringLiteral("NJOP_BUMI"), ExportColumn::Kind::Float, 220},
                 {QStringLiteral("TGL"), ExportColumn::Kind::Text, 5000}};
    g.letterWidthPixels = 11;
    g.rows = {{QStringLiteral("010"), 42, 1234.5, QDate(2021, 3, 5)},
              {QStringLiteral("007"), qlonglong(1234567890123), 0.1 + 0.2, QVariant()},
              {QStringLiteral(" "), QStringLiteral("17"), QStringLiteral("2,5")}};
    return g;
}

} // namespace

// Every slot writes into m_dir, so file names must not collide between exports; see
// twoExportsNeverShareAFile.
class TestGridExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    /// Exports the sample and checks it through the program's own reader.
    void exportAndReadBack()
    {
        const QString path = ExportGridToWorkbook(sampleGrid(), QStringLiteral("FORMAT IMPORT PENETAPAN"),
                                                  QStringLiteral("PBB-ZUZARER"),
                                                  QStringLiteral("Per : 05/03/2021"), m_dir.path());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
        QVERIFY(path.endsWith(QLatin1String(".xlsx")));

        // readFirstSheet throws InputError on a cell it cannot read; catching it reports the
        // reader's message through QFAIL.
        SheetGrid grid;
        try {
            grid = WorkbookReader::readFirstSheet(path);
        } catch (const InputError &e) {
            QFAIL(qPrintable(e.message())); // e.g. "1234,5" written where a number belongs
        }
        // 3 heading lines + 1 caption row + 3 records = 7 rows.
        QCOMPARE(grid.rowCount(), 7);
        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE(grid.cell(0, 0), QStringLiteral("FORMAT IMPORT PENETAPAN"));
        QCOMPARE(grid.cell(1, 0), QStringLiteral("PBB-ZUZARER"));
        QCOMPARE(grid.cell(2, 0), QStringLiteral("Per : 05/03/2021"));
        const QStringList captions{QStringLiteral("KD_KECAMATAN"), QStringLiteral("JUMLAH"),
                                   QStringLiteral("NJOP_BUMI"), QStringLiteral("TGL")};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid.cell(3, c), captions.at(c));
        // Written as the configured locale shows them: 1234.5 as "1234,5", QDate(2021, 3, 5) as
        // "05/03/2021", the null date as "".
        const QStringList first{"010", "42", "1234,5", "05/03/2021"};
        const QStringList second{"007", "1234567890123", "0,3", ""};
        const QStringList third{" ", "17", "2,5", ""}; // numeric texts in numeric columns become numbers
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(grid.cell(4, c), first.at(c));
            QCOMPARE(grid.cell(5, c), second.at(c));
            QCOMPARE(grid.cell(6, c), third.at(c));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Separators for decimals, thousands and dates, then the date pattern, set once for every
        // slot.
        AppLocale::instance().configure(QStringLiteral(","), QStringLiteral("."), QStringLiteral("/"),
                                        QStringLiteral("dd/mm/yyyy"));
    }

    // Kept as a helper so commaDecimalLocale can repeat the same checks under another C locale.
    void headingsCaptionsAndRecords() { exportAndReadBack(); }

    void emptyGridKeepsFourHeadingRows()
    {
        // With no records, the title, both headings and the captions still fill 4 rows.
        ExportGrid g = sampleGrid();
        g.rows.clear();
        const QString path = ExportGridToWorkbook(g, QStringLiteral("KOSONG"), QStringLiteral("PBB-ZUZARER"),
                                                  QStringLiteral("Per : 05/03/2021"), m_dir.path());
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.cell(0, 0), QStringLiteral("KOSONG"));
        QCOMPARE(grid.cell(3, 0), QStringLiteral("KD_KECAMATAN"));
        QCOMPARE(grid.cell(3, 3), QStringLiteral("TGL"));
    }

    void layoutFormats()
    {
        // Empty headings are allowed here; only the styles and the sheet's settings are inspected.
        const QString path =
            ExportGridToWorkbook(sampleGrid(), QStringLiteral("FORMAT"), QString(), QString(), m_dir.path());
        const QString styles = packagePart(path, "xl/styles.xml");
        const QString sheet = packagePart(path, "xl/worksheets/sheet1.xml");
        // Each style only has to appear somewhere in styles.xml; which cells use it is not
        // checked.
        QVERIFY2(styles.contains(QLatin1String("formatCode=\"0.00\"")), qPrintable(styles));
        QVERIFY(styles.contains(QLatin1String("<b/>")));
        QVERIFY(styles.contains(QLatin1String("patternType=\"solid\"")));
        QVERIFY(styles.contains(QLatin1String("rgb=\"FFC0C0C0\"")));
        QVERIFY(styles.contains(QLatin1String("horizontal=\"center\"")));
        QVERIFY(styles.contains(QLatin1String("horizontal=\"right\"")));
        QVERIFY(styles.contains(QLatin1String("vertical=\"center\"")));
        // One page wide, any number of pages high.
        QVERIFY2(sheet.contains(QLatin1String("fitToPage=\"1\"")), qPrintable(sheet));
        QVERIFY(sheet.contains(QLatin1String("fitToHeight=\"0\"")));
        // Widths: pixels / width of "W" * 2, rounded, at most 100 characters.
        QRegularExpression col(QStringLiteral("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([0-9.]+)\""));
        QMap<int, double> widths;
        for (auto it = col.globalMatch(sheet); it.hasNext();) {
            const auto m = it.next();
            widths[m.captured(1).toInt()] = m.captured(2).toDouble();
        }
        // qFloor ignores any fraction the file adds to a rounded width: 64 px gives 11.6, rounded
        // to 12; 55 gives exactly 10; 220 gives 40; 5000 gives about 909, so the cap of 100
        // applies.
        QCOMPARE(widths.size(), 4);
        QCOMPARE(qFloor(widths[1]), 12);  // 64 / 11 * 2 = 11.6
        QCOMPARE(qFloor(widths[2]), 10);  // 55 / 11 * 2
        QCOMPARE(qFloor(widths[3]), 40);  // 220 / 11 * 2
        QCOMPARE(qFloor(widths[4]), 100); // capped
    }

    void twoExportsNeverShareAFile()
    {
        ExportGrid g = sampleGrid();
        // Same title, same folder: the second export must get its own name, and both files must
        // hold data.
        const QString a = ExportGridToWorkbook(g, QStringLiteral("SAMA"), {}, {}, m_dir.path());
        const QString b = ExportGridToWorkbook(g, QStringLiteral("SAMA"), {}, {}, m_dir.path());
        QVERIFY(a != b);
        QVERIFY(QFileInfo(a).size() > 0);
        QVERIFY(QFileInfo(b).size() > 0);
    }

    void titleMakesASafeFileName()
    {
        const QString path =
            ExportGridToWorkbook(sampleGrid(), QStringLiteral("A/B:C*"), {}, {}, m_dir.path());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
        // "/", ":" and "*" each become "_", and the title is followed by a space and further text.
        QVERIFY2(QFileInfo(path).fileName().startsWith(QLatin1String("A_B_C_ ")), qPrintable(path));
    }

    void missingFolderIsCreated()
    {
        // Two missing levels, both created by the export.
        const QString folder = m_dir.filePath(QStringLiteral("CETAK PELAYANAN/baru"));
        const QString path = ExportGridToWorkbook(sampleGrid(), QStringLiteral("X"), {}, {}, folder);
        QVERIFY(QFileInfo(path).isFile());
    }

    void unwritableFolderIsAnError()
    {
        // A folder below a plain file can never be made, whoever runs the test.
        QFile blocker(m_dir.filePath(QStringLiteral("berkas")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = m_dir.filePath(QStringLiteral("berkas/cetak"));
        try {
            // The export must throw an Error whose message starts with "Folder" and names the
            // blocking file.
            ExportGridToWorkbook(sampleGrid(), QStringLiteral("X"), {}, {}, folder);
            QFAIL("export into an impossible folder succeeded");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QLatin1String("berkas")), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(QLatin1String("Folder")), qPrintable(e.message()));
        }
    }

    void textsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("A & B <c> \"d\" 'e'");
        QTest::newRow("edge spaces") << QStringLiteral("  JL. MERDEKA ");
        // A CR LF pair and a lone CR must both survive unchanged.
        QTest::newRow("tab and line breaks") << QStringLiteral("RT 01\tRW 02\r\nBLOK A\rB");
        QTest::newRow("control characters")
            << QStringLiteral("A") + QChar(0x01) + QChar(0x1f) + QStringLiteral("B");
        // Text shaped like the _xHHHH_ escape of workbook strings must come back literally, not
        // decoded.
        QTest::newRow("text that reads as an escape") << QStringLiteral("KODE_x0041_ DAN _x00");
        QTest::newRow("accents") << QStringLiteral("Désa Ñusa Ümbul");
        // A character that UTF-16 stores as a surrogate pair.
        QTest::newRow("outside the basic plane") << QStringLiteral("PETA \U0001F5FA JALAN");
        // U+FFFE and U+FFFF are not allowed in XML, yet must still come back as written.
        QTest::newRow("non-characters")
            << QStringLiteral("A") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("B");
    }
    /// Whatever a grid shows comes back from the file, through the program's reader and as
    /// well-formed parts in a sound package.
    void textsComeBackAsWritten()
    {
        QFETCH(QString, text);
        ExportGrid g;
        g.columns = {{QStringLiteral("NAMA"), ExportColumn::Kind::Text, 64},
                     {QStringLiteral("JUMLAH"), ExportColumn::Kind::Integer, 64}};
        g.rows = {{text, 1}};
        // The text is used as the title too, so it is checked at row 0 and in the first record at
        // row 4.
        const QString path = ExportGridToWorkbook(g, text, {}, {}, m_dir.path());
        // Each part is parsed to its end; any XML error fails with the part's name.
        for (const char *part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
            QXmlStreamReader xml(packagePart(path, part));
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(QStringLiteral("%1: %2").arg(part, xml.errorString())));
        }
        // A raw carriage return would reach a conforming reader as a line feed.
        QVERIFY(!packagePart(path, "xl/worksheets/sheet1.xml").contains(QLatin1Char('\r')));
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        QCOMPARE(grid.cell(0, 0), text);
        QCOMPARE(grid.cell(4, 0), text);
        QCOMPARE(grid.cell(4, 1), QStringLiteral("1"));
    }

    /// A grid far larger than the pieces the sheet is written in: every row arrives, in order,
    /// and every part of the package passes its checksum.
    void largeGridArrivesWhole()
    {
        ExportGrid g;
        g.columns = {{QStringLiteral("NOP"), ExportColumn::Kind::Text, 64},
                     {QStringLiteral("NJOP"), ExportColumn::Kind::Float, 64},
                     {QStringLiteral("NAMA"), ExportColumn::Kind::Text, 64}};
        // 30000 rows, with the float column's values growing by 1000.25 per row.
        constexpr int Rows = 30000;
        for (int r = 0; r < Rows; ++r)
            g.rows.append({QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')), r * 1000.25,
                           QStringLiteral("WAJIB PAJAK %1").arg(r)});
        const QString path = ExportGridToWorkbook(g, QStringLiteral("BESAR"), {}, {}, m_dir.path());

        int err = 0;
        // ZIP_CHECKCONS makes the open fail when the archive's directory and entries disagree.
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        QVERIFY2(z, "the package is not a consistent zip archive");
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
            QVERIFY(f);
            char buf[65536];
            zip_int64_t n;
            // Each entry is read to its end so that libzip compares the entry's checksum once the
            // data is complete.
            while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
            }
            QVERIFY2(n == 0, zip_get_name(z, zip_uint64_t(i), 0)); // a checksum that fails reads as -1
            zip_fclose(f);
        }
        zip_discard(z);

        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        QCOMPARE(grid.rowCount(), 4 + Rows);
        // The first, second and last rows and two in between are checked, in their row positions.
        for (int r : {0, 1, 4095, 17777, Rows - 1}) {
            QCOMPARE(grid.cell(4 + r, 0), QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
            // plainNumber applies the same locale as the reader, so 1 * 1000.25 is expected in its
            // comma form.
            QCOMPARE(grid.cell(4 + r, 1), AppLocale::instance().plainNumber(r * 1000.25));
            QCOMPARE(grid.cell(4 + r, 2), QStringLiteral("WAJIB PAJAK %1").arg(r));
        }
    }

    void commaDecimalLocale()
    {
        // The C library's numbers under the office's own locale use a decimal comma; the file
        // must still hold "1234.5" or the spreadsheet calls it damaged.
        const test::CommaDecimalLocale commaLocale;
        // If the system has no decimal-comma locale, the test fails with the message
        // CommaDecimalLocale::missing.
        QVERIFY2(commaLocale.active(), test::CommaDecimalLocale::missing);
        QCOMPARE(std::localeconv()->decimal_point[0], ',');
        exportAndReadBack();
        // Whatever the C locale, the number is stored with a point: "<v>1234.5</v>".
        QVERIFY(packagePart(QFileInfo(ExportGridToWorkbook(sampleGrid(), QStringLiteral("ANGKA"), {}, {},
                                                           m_dir.path()))
                                .filePath(),
                            "xl/worksheets/sheet1.xml")
                    .contains(QLatin1String("<v>1234.5</v>")));
        // The program's own C locale is left as it was.
        QCOMPARE(std::localeconv()->decimal_point[0], ',');
    }
};

// Only a core application is created, so the test runs without a display.
QTEST_GUILESS_MAIN(TestGridExport)
#include "test_gridexport.moc"
