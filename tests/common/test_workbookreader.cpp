/*
 * Tests WorkbookReader::readFirstSheet and the workbook helper functions on .xls and .xlsx input.
 * initTestCase sets the locale to comma decimals and slash dates, and every expected text assumes
 * this. The .xls files are committed fixtures, while their .xlsx twins are written at startup with
 * libxlsxwriter into a temporary directory. Other packages are assembled part by part with libzip,
 * and compound files with libgsf, so single bytes or XML details can be chosen. Each case reads a
 * file and compares cell texts at A1-style references, the used area, or the InputError message,
 * which must name the file.
 */
#include "applocale.h"
#include "errors.h"
#include "workbookcells.h"
#include "workbookreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <sys/stat.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace pbb;

namespace {

// Committed fixtures live under the build-time PBB_TEST_DATA directory, unlike the files temp()
// places in the temporary directory.
QString fixture(const QString &name)
{
    return QStringLiteral(PBB_TEST_DATA "/common/") + name;
}

/// "B12" -> row 11, column 1.
QPair<int, int> at(const QString &ref)
{
    // The letters up to the first non-letter are the column and the rest is the 1-based row, so a
    // reference without digits gives row -1.
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    return {ref.mid(i).toInt() - 1, SheetGrid::columnIndex(ref.left(i).toLatin1().constData())};
}

QString cellAt(const SheetGrid &grid, const QString &ref)
{
    const auto [row, col] = at(ref);
    return grid.cell(row, col);
}

const QString LongWide = QString(QStringLiteral("\u0100bc")).repeated(10922) + QLatin1Char('Z');
// 20000 characters, all in the one-byte range.
const QString LongNarrow = QString(QLatin1Char('x')).repeated(19999) + QLatin1Char('E');
// 12000 characters in one text: 3000 outside Latin-1, then 9000 one-byte ones.
const QString Mixed = QString(QChar(0x0100)).repeated(3000) + QString(QLatin1Char('b')).repeated(9000);

// One row of the formats sheet: the number format code, the stored value, and the text the reader
// must give for it under the locale set in initTestCase.
struct FormatCase
{
    const char *code;
    double value;
    const char *expected;
};

// The same list as FORMATS in tests/data/common/make_fixtures.py, which wrote formats.xls.
const FormatCase Formats[] = {
    {"General", 1234.5, "1234,5"},
    {"dd/mm/yyyy", 1, "01/01/1900"},
    {"dd/mm/yyyy", 59, "28/02/1900"},
    {"dd/mm/yyyy", 60, "29/02/1900"},
    {"dd/mm/yyyy", 61, "01/03/1900"},
    {"dd/mm/yyyy", 73110, "01/03/2100"},
    {"dd/mm/yyyy", 44260.5, "05/03/2021 12:00:00"},
    {"dd/mm/yyyy", 44260.99999999, "06/03/2021"},
    {"0 \"items\"", 42, "42"},
    {"#,##0.00 \"hms\"", 1234.5, "1234,5"},
    {"[Red]0.00", 2.25, "2,25"},
    {"[$Rp-421]#,##0", 1500000, "1500000"},
    {"[$-421]dd mmmm yyyy", 44260, "05/03/2021"},
    {"dd/mm/yyyy;@", 44260, "05/03/2021"},
    {"[h]:mm:ss", 1.5, "01/01/1900 12:00:00"},
    {"h:mm", 0.75, "18:00:00"},
    {"000", 10, "10"},
    {"@", 10, "10"},
    {"dd/mm/yyyy", -1, "-1"},
};

/// Writes .xlsx twins of the committed .xls fixtures with libxlsxwriter, the way most
/// programs other than the spreadsheet itself write them.
class XlsxWriter
{
public:
    // The file is written only when the destructor closes the workbook, so a writer must go out of
    // scope before its file is read.
    explicit XlsxWriter(const QString &path)
    {
        book = workbook_new(QFile::encodeName(path).constData());
        sheet = workbook_add_worksheet(book, nullptr);
    }
    // QCOMPARE here fails the running test when libxlsxwriter cannot write the file.
    ~XlsxWriter() { QCOMPARE(workbook_close(book), LXW_NO_ERROR); }
    // Each call adds a new format owned by the workbook, so repeated codes give separate formats.
    lxw_format *numFormat(const char *code)
    {
        lxw_format *f = workbook_add_format(book);
        format_set_num_format(f, code);
        return f;
    }
    void text(int r, int c, const QString &s, lxw_format *f = nullptr)
    {
        // Text is passed as UTF-8, the encoding libxlsxwriter takes.
        worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.toUtf8().constData(), f);
    }
    void number(int r, int c, double v, lxw_format *f = nullptr)
    {
        worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v, f);
    }
    // Public, so callers can use libxlsxwriter calls the class does not wrap, such as booleans,
    // formulas and blanks.
    lxw_workbook *book;
    lxw_worksheet *sheet;
};

/// A compound file with the given streams, the container of .xls files, of .doc files and of
/// password-protected .xlsx packages.
bool writeCompoundFile(const QString &path, const QStringList &streams)
{
    gsf_init();
    GError *err = nullptr;
    GsfOutput *file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &err);
    // A path that cannot be opened gives false before any stream is written.
    if (!file)
        return false;
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    for (const QString &name : streams) {
        GsfOutput *child = gsf_outfile_new_child(ole, name.toUtf8().constData(), FALSE);
        // Each stream gets 700 filler bytes; the cases tell these files apart by their stream
        // names.
        const QByteArray filler(700, 'x');
        gsf_output_write(child, size_t(filler.size()), reinterpret_cast<const guint8 *>(filler.constData()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Closing the outfile writes the container, and its result is the function's result.
    const bool ok = gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(file);
    return ok;
}

const char *const MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

/// A package of the given parts plus the relationships and workbook that lead to
/// xl/worksheets/sheet1.xml (and xl/sharedStrings.xml when given). Stored parts keep their bytes
/// as they are in the file, so a test can damage one in place.
bool writePackage(const QString &path, QMap<QString, QByteArray> parts, bool stored)
{
    // insert replaces any caller part of the same name. The package relationships point at
    // xl/workbook.xml, which lists one sheet S reached through rId1.
    parts.insert(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    parts.insert(
        QStringLiteral("xl/workbook.xml"),
        QByteArray("<workbook xmlns=\"") + MainNs +
            "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // rId1 leads to worksheets/sheet1.xml, and rId2 to sharedStrings.xml only when that part was
    // given, so a package without strings has no relationship to a missing part.
    QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (parts.contains(QStringLiteral("xl/sharedStrings.xml")))
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");

    // Any earlier package at the path is removed first, since several cases reuse one file name.
    QFile::remove(path);
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip)
        return false;
    QList<QByteArray> keep; // libzip reads the buffers when it closes
    // Entries are added in the map's key order.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        keep << it.value();
        zip_source_t *src =
            zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(zip, it.key().toUtf8().constData(), src, ZIP_FL_OVERWRITE);
        if (index < 0)
            return false;
        // Stored entries keep their bytes verbatim in the file, which damagedEntriesRefused relies
        // on to find and change them.
        zip_set_file_compression(zip, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    return zip_close(zip) == 0;
}

/// A sheet part whose <sheetData> holds `rows`, with what a writer puts after it.
QByteArray sheetPart(const QByteArray &rows)
{
    // The pageMargins element after sheetData gives damagedEntriesRefused bytes to change past the
    // end of the cell data.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + MainNs +
           "\"><sheetData>" + rows +
           "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
}

QByteArray sharedStringsXml(const QList<QByteArray> &strings)
{
    // Texts are inserted without escaping, so they must be plain characters; the i-th text is
    // shared string index i, counted from 0.
    QByteArray xml = QByteArray("<sst xmlns=\"") + MainNs + "\">";
    for (const QByteArray &s : strings)
        xml += "<si><t>" + s + "</t></si>";
    return xml + "</sst>";
}

} // namespace

// Slots run in declaration order after initTestCase, and several of them read the files it writes.
class TestWorkbookReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every written file goes into m_dir, which is removed together with the test object.
    QString temp(const QString &name) const { return m_dir.filePath(name); }

    // Layout, counted from 0: row 0 holds the headings; rows 1, 3 and 5 hold data; row 2 has only
    // a formatted blank at column 9; row 4 has styled blanks in columns 2 to 4; row 8 is a
    // formatted row. The used area is therefore 9 rows by 10 columns, and rows 2, 4, 6, 7 and 8
    // hold no text.
    void writeBasicXlsx()
    {
        // The same sheet as basic.xls (see basic_sheet in make_fixtures.py).
        XlsxWriter w(temp(QStringLiteral("basic.xlsx")));
        lxw_format *date = w.numFormat("dd/mm/yyyy");
        lxw_format *code = w.numFormat("000");
        lxw_format *grey = workbook_add_format(w.book);
        format_set_bg_color(grey, LXW_COLOR_SILVER);
        const char *heading[] = {"THN_PAJAK", "KODE", "KEC", "LUAS", "TGL", "NAMA", "BENAR", "SALAH"};
        for (int c = 0; c < 8; ++c)
            w.text(0, c, QString::fromLatin1(heading[c]));
        w.text(1, 0, QStringLiteral("2024"));
        w.text(1, 1, QStringLiteral("010"));
        w.number(1, 2, 10);
        w.number(1, 3, 1234.5);
        // A serial with a date format reads as the date 05/03/2021 in E2.
        w.number(1, 4, 44260, date);
        w.text(1, 5, QStringLiteral("Budi Santoso"));
        worksheet_write_boolean(w.sheet, 1, 6, 1, nullptr);
        // Stored with the cached result #N/A, which the reader must show in H2.
        worksheet_write_formula_str(w.sheet, 1, 7, "=NA()", nullptr, "#N/A");
        worksheet_write_blank(w.sheet, 2, 9, grey);
        w.text(3, 0, QStringLiteral("2024"));
        // The spaces around the code must be kept in B4.
        w.text(3, 1, QStringLiteral(" 010 "));
        // Format 000 shows 010, but C4 must read as the stored number 10.
        w.number(3, 2, 10, code);
        // 0.1 + 0.2 is slightly above 0.3 as a double; D4 expects 0,3 after rounding to 15
        // significant digits.
        w.number(3, 3, 0.1 + 0.2);
        w.number(3, 4, 1.0 / 3);
        w.text(3, 5, QStringLiteral("Ani"));
        w.number(3, 6, -12.5);
        // Minus zero must read as 0 in H4.
        w.number(3, 7, -0.0);
        for (int c = 2; c <= 4; ++c)
            worksheet_write_blank(w.sheet, 4, lxw_col_t(c), grey);
        w.text(5, 0, QStringLiteral("2025"));
        w.text(5, 1, QStringLiteral("007"));
        w.number(5, 2, 7);
        w.number(5, 3, 8);
        w.number(5, 4, 9);
        w.text(5, 5, QStringLiteral("Ñoño é"));
        w.text(5, 6, QStringLiteral("Ātā"));
        w.text(5, 7, QStringLiteral("label"));
        // Formats the whole of row 9 without a value, and that row still counts in the used area.
        worksheet_set_row(w.sheet, 8, LXW_DEF_ROW_HEIGHT, grey);
    }

    void writeOtherXlsx()
    {
        {
            // The braces close each writer, and with it its file, before the next one starts.
            XlsxWriter w(temp(QStringLiteral("formats.xlsx")));
            w.text(0, 0, QStringLiteral("FORMAT"));
            int r = 1;
            // Row r + 1 holds Formats[r]: the code as text in column A and the value in column B
            // with that code. This matches the row numbers numberFormats_data counts from 1.
            for (const FormatCase &f : Formats) {
                w.text(r, 0, QString::fromUtf8(f.code));
                w.number(r, 1, f.value, w.numFormat(f.code));
                ++r;
            }
        }
        {
            XlsxWriter w(temp(QStringLiteral("longtext.xlsx")));
            w.text(0, 0, QStringLiteral("awal"));
            // Rows 1 to 3 hold the long texts between two short ones, so a misread length shows up
            // in the row after them.
            w.text(1, 0, LongWide);
            w.text(2, 0, LongNarrow);
            w.text(3, 0, Mixed);
            w.text(4, 0, QStringLiteral("sesudah"));
        }
        {
            XlsxWriter w(temp(QStringLiteral("heading.xlsx")));
            const char *heading[] = {"KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK",
                                     "NO_URUT",      "KD_JNS_OP",    "NM_WP"};
            for (int c = 0; c < 6; ++c)
                w.text(0, c, QString::fromLatin1(heading[c]));
        }
        {
            // A workbook with no cells at all; usedArea expects it to read as 1 by 1.
            XlsxWriter w(temp(QStringLiteral("empty.xlsx")));
        }
        {
            // A cell formatted at the last column would make a grid of ten million cells: the
            // reader keeps to the cells that hold values instead.
            XlsxWriter w(temp(QStringLiteral("stray.xlsx")));
            // 600 values in column A, so the expected area is 600 by 1 despite the cell at the
            // last column.
            for (int r = 0; r < 600; ++r)
                w.number(r, 0, r);
            lxw_format *grey = workbook_add_format(w.book);
            format_set_bg_color(grey, LXW_COLOR_SILVER);
            worksheet_write_blank(w.sheet, 1, LXW_COL_MAX - 1, grey);
        }
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed QVERIFY here ends only this helper: the test is marked failed, but the caller
        // keeps running.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        // An unreadable file gives an empty array, which damagedFilesNeverCrash rejects.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    /// Reads the file, which must fail with an InputError naming it; returns the message.
    static QString failure(const QString &path)
    {
        // A successful read returns its size as text starting with "read ", so callers can tell
        // success apart and failure output shows what was read. Only InputError is caught; any
        // other exception leaves the caller.
        try {
            const SheetGrid grid = WorkbookReader::readFirstSheet(path);
            return QStringLiteral("read %1 x %2 cells").arg(grid.rowCount()).arg(grid.columnCount());
        } catch (const InputError &e) {
            return e.message();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Comma decimals, dot thousands and slash dates in day/month/year order. Every expected
        // text in this file assumes these settings, and configuredSeparators restores them after
        // changing them.
        AppLocale::instance().configure(QStringLiteral(","), QStringLiteral("."), QStringLiteral("/"),
                                        QStringLiteral("dd/mm/yyyy"));
        // Written here, so the .xlsx files exist before any slot reads them.
        writeBasicXlsx();
        writeOtherXlsx();
    }

    void basicSheet_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        const struct
        {
            const char *cell;
            const char *expected;
            const char *why;
        } cases[] = {
            {"A1", "THN_PAJAK", "heading"},
            {"A2", "2024", "year typed as text"},
            {"B2", "010", "text code keeps its leading zero"},
            {"C2", "10", "numeric district"},
            {"D2", "1234,5", "decimal separator"},
            {"E2", "05/03/2021", "date"},
            {"F2", "Budi Santoso", "name"},
            {"G2", "TRUE", "boolean"},
            {"H2", "#N/A", "error"},
            {"A3", "", "blank row in the middle"},
            {"J3", "", "formatted blank"},
            {"B4", " 010 ", "blanks around a code kept"},
            {"C4", "10", "number shown as 010 is still 10"},
            {"D4", "0,3", "float artefact rounded to 15 digits"},
            {"E4", "0,333333333333333", "fifteen significant digits"},
            {"G4", "-12,5", "negative"},
            {"H4", "0", "minus zero"},
            {"C5", "", "styled blanks"},
            {"B6", "007", "leading zeros"},
            {"C6", "7", "run of numbers (MULRK)"},
            {"E6", "9", "end of the run"},
            {"F6", "Ñoño é", "Latin-1 text"},
            {"G6", "Ātā", "two-byte text"},
            {"H6", "label", "text outside the shared table (LABEL)"},
            {"A9", "", "formatted row"},
        };
        // Every case runs on both files: the committed basic.xls and the basic.xlsx written in
        // initTestCase.
        for (const char *file : {"basic.xls", "basic.xlsx"}) {
            // The suffix check picks the source: a name ending in .xls comes from the fixtures,
            // and basic.xlsx from the temporary directory.
            const QString path = QString::fromLatin1(file).endsWith(QLatin1String(".xls"))
                                     ? fixture(QString::fromLatin1(file))
                                     : temp(QString::fromLatin1(file));
            for (const auto &c : cases)
                QTest::addRow("%s %s %s", file, c.cell, c.why)
                    << path << QString::fromLatin1(c.cell) << QString::fromUtf8(c.expected);
        }
    }
    void basicSheet()
    {
        QFETCH(QString, path);
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        QCOMPARE(cellAt(grid, cell), expected);
    }

    void usedArea_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // Row 9 is only formatted and J3 is a formatted blank: both belong to the used area.
        QTest::newRow("basic.xls") << fixture(QStringLiteral("basic.xls")) << 9 << 10;
        QTest::newRow("basic.xlsx") << temp(QStringLiteral("basic.xlsx")) << 9 << 10;
        // The <dimension> says A1:B2; cells and a styled blank at H9 say otherwise.
        QTest::newRow("wrong dimension") << fixture(QStringLiteral("prefixed.xlsx")) << 9 << 8;
        QTest::newRow("heading only xls") << fixture(QStringLiteral("heading.xls")) << 1 << 6;
        QTest::newRow("heading only xlsx") << temp(QStringLiteral("heading.xlsx")) << 1 << 6;
        // A sheet with nothing in it still reports one row and one column.
        QTest::newRow("empty sheet") << temp(QStringLiteral("empty.xlsx")) << 1 << 1;
        QTest::newRow("formulas.xlsx") << fixture(QStringLiteral("formulas.xlsx")) << 8 << 1;
        QTest::newRow("stray formatted cell at XFD2") << temp(QStringLiteral("stray.xlsx")) << 600 << 1;
    }
    void usedArea()
    {
        QFETCH(QString, path);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.columnCount(), columns);
    }

    void blankRowsStayBlank()
    {
        for (const QString &path :
             {fixture(QStringLiteral("basic.xls")), temp(QStringLiteral("basic.xlsx"))}) {
            const SheetGrid grid = WorkbookReader::readFirstSheet(path);
            // Rows 3, 5, 7, 8 and 9 of the sheet, counted from 0 here; the failure message shows
            // them counted from 1.
            for (int row : {2, 4, 6, 7, 8})
                for (int col = 0; col < grid.columnCount(); ++col)
                    QVERIFY2(
                        grid.cell(row, col).isEmpty(),
                        qPrintable(QStringLiteral("%1 row %2 col %3").arg(path).arg(row + 1).arg(col + 1)));
            QCOMPARE(grid.cell(5, 0), QStringLiteral("2025")); // data after the blank rows is still read
        }
    }

    void formulasGiveCachedValues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        const QString xls = fixture(QStringLiteral("formulas.xls"));
        // Formula cells hold results cached by their writer, and each expected text is that cached
        // result.
        QTest::newRow("xls number") << xls << "A2"
                                    << "1234,5";
        QTest::newRow("xls number as date") << xls << "A3"
                                            << "05/03/2021";
        QTest::newRow("xls text (STRING)") << xls << "A4"
                                           << "hasil teks";
        QTest::newRow("xls long text (STRING + CONTINUE)")
            << xls << "A5" << QString(QChar(0x014C)).repeated(9000);
        QTest::newRow("xls boolean") << xls << "A6"
                                     << "TRUE";
        QTest::newRow("xls error") << xls << "A7"
                                   << "#DIV/0!";
        QTest::newRow("xls empty text") << xls << "A8"
                                        << "";
        const QString xlsx = fixture(QStringLiteral("formulas.xlsx"));
        QTest::newRow("xlsx number") << xlsx << "A2"
                                     << "1234,5";
        QTest::newRow("xlsx text") << xlsx << "A3"
                                   << "hasil teks";
        QTest::newRow("xlsx boolean") << xlsx << "A4"
                                      << "TRUE";
        QTest::newRow("xlsx error") << xlsx << "A5"
                                    << "#N/A";
        // A formula without a cached value reads as empty.
        QTest::newRow("xlsx no cached value") << xlsx << "A6"
                                              << "";
        QTest::newRow("xlsx empty text") << xlsx << "A7"
                                         << "";
        QTest::newRow("xlsx false") << xlsx << "A8"
                                    << "FALSE";
    }
    void formulasGiveCachedValues()
    {
        QFETCH(QString, path);
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(cellAt(WorkbookReader::readFirstSheet(path), cell), expected);
    }

    void longTextSurvives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("xls (SST over CONTINUE records)") << fixture(QStringLiteral("longtext.xls"));
        QTest::newRow("xlsx") << temp(QStringLiteral("longtext.xlsx"));
    }
    void longTextSurvives()
    {
        QFETCH(QString, path);
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        // Guards the constant itself: LongWide is exactly at the 32767-character limit.
        QCOMPARE(LongWide.size(), 32767);
        QCOMPARE(grid.cell(1, 0).size(), 32767);
        QCOMPARE(grid.cell(1, 0), LongWide);
        QCOMPARE(grid.cell(2, 0), LongNarrow);
        QCOMPARE(grid.cell(3, 0), Mixed); // two-byte characters going on in one-byte pieces
        QCOMPARE(grid.cell(4, 0), QStringLiteral("sesudah")); // the table stays aligned after them
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        int row = 1;
        for (const FormatCase &f : Formats) {
            QTest::addRow("xls %s %g", f.code, f.value)
                << fixture(QStringLiteral("formats.xls")) << row << QString::fromUtf8(f.expected);
            QTest::addRow("xlsx %s %g", f.code, f.value)
                << temp(QStringLiteral("formats.xlsx")) << row << QString::fromUtf8(f.expected);
            ++row;
        }
    }
    void numberFormats()
    {
        QFETCH(QString, path);
        QFETCH(int, row);
        QFETCH(QString, expected);
        QCOMPARE(WorkbookReader::readFirstSheet(path).cell(row, 1), expected);
    }

    void dateSystems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        const QString xls = fixture(QStringLiteral("date1904.xls"));
        // In the 1904 date system serial 0 is 01/01/1904, while a number without a date format
        // stays as stored.
        QTest::newRow("xls 1904 serial 0") << xls << "A2"
                                           << "01/01/1904";
        QTest::newRow("xls 1904 date") << xls << "A3"
                                       << "05/03/2021";
        QTest::newRow("xls 1904 plain number") << xls << "A4"
                                               << "42798";
        const QString strict = fixture(QStringLiteral("strict.xlsx"));
        QTest::newRow("strict 1904 serial 0") << strict << "A2"
                                              << "01/01/1904";
        QTest::newRow("strict 1904 date") << strict << "B2"
                                          << "05/03/2021";
        QTest::newRow("strict plain number") << strict << "C2"
                                             << "42798";
        // t=d cells hold the date as ISO 8601 text rather than a serial; a time of midnight UTC
        // shows as the date alone.
        QTest::newRow("t=d date") << strict << "A3"
                                  << "05/03/2021";
        QTest::newRow("t=d date and time") << strict << "B3"
                                           << "05/03/2021 10:20:30";
        QTest::newRow("t=d midnight UTC") << strict << "C3"
                                          << "05/03/2021";
        QTest::newRow("strict inline text") << strict << "A1"
                                            << "TGL";
    }
    void dateSystems()
    {
        QFETCH(QString, path);
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(cellAt(WorkbookReader::readFirstSheet(path), cell), expected);
    }

    void handWrittenPackage_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shared string") << "A1"
                                       << "KODE";
        QTest::newRow("rich text runs, phonetic hint left out") << "B1"
                                                                << "Ka li";
        QTest::newRow("inline string without r") << "C1"
                                                 << "sebaris";
        QTest::newRow("row without r, whitespace-only text") << "A2"
                                                             << "   ";
        QTest::newRow("_x000D_ escape") << "B2"
                                        << "baris\rdua";
        QTest::newRow("_x005F_ is an underscore") << "C2"
                                                  << "_x0041_ dan A";
        QTest::newRow("row after the gap stays empty") << "A3"
                                                       << "";
        QTest::newRow("text code") << "B4"
                                   << "010";
        QTest::newRow("custom date format") << "C4"
                                            << "05/03/2021";
        QTest::newRow("built-in date format with time") << "D4"
                                                        << "05/03/2021 06:00:00";
        QTest::newRow("numeric code") << "A5"
                                      << "10";
        QTest::newRow("styled blank") << "H9"
                                      << "";
    }
    void handWrittenPackage()
    {
        // Prefixed namespaces, parts under names of their own, and the first sheet in the
        // workbook's order (data.xml) rather than sheet1.xml.
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        const SheetGrid grid = WorkbookReader::readFirstSheet(fixture(QStringLiteral("prefixed.xlsx")));
        QCOMPARE(cellAt(grid, cell), expected);
    }

    void formatByContentNotName()
    {
        // An .xls file named .xlsx (and the other way round) is still read.
        QFile::copy(fixture(QStringLiteral("basic.xls")), temp(QStringLiteral("renamed.xlsx")));
        // The .xlsx source is the file initTestCase wrote into the temporary directory.
        QFile::copy(temp(QStringLiteral("basic.xlsx")), temp(QStringLiteral("renamed.xls")));
        // B2 of both copies must still be the text code 010, whatever the suffix says.
        QCOMPARE(WorkbookReader::readFirstSheet(temp(QStringLiteral("renamed.xlsx"))).cell(1, 1),
                 QStringLiteral("010"));
        QCOMPARE(WorkbookReader::readFirstSheet(temp(QStringLiteral("renamed.xls"))).cell(1, 1),
                 QStringLiteral("010"));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");

        // Each file below is built to hit one refusal: plain text, zero bytes, half an .xlsx, an
        // .xls cut 1536 bytes short, a directory, a named pipe, and compound files holding only
        // encryption streams or only a WordDocument stream.
        writeBytes(temp(QStringLiteral("catatan.xlsx")), "ini hanya catatan, bukan workbook\n");
        writeBytes(temp(QStringLiteral("kosong.xls")), QByteArray());
        const QByteArray xlsx = readBytes(temp(QStringLiteral("basic.xlsx")));
        writeBytes(temp(QStringLiteral("cut.xlsx")), xlsx.left(xlsx.size() / 2));
        const QByteArray xls = readBytes(fixture(QStringLiteral("basic.xls")));
        writeBytes(temp(QStringLiteral("cut.xls")), xls.left(xls.size() - 1536));
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx"));
        // mkfifo is POSIX. A read of the pipe must end with the refusal rather than wait for a
        // writer.
        QVERIFY(mkfifo(QFile::encodeName(temp(QStringLiteral("pipa.xlsx"))).constData(), 0600) == 0);
        QVERIFY(writeCompoundFile(temp(QStringLiteral("protected.xlsx")),
                                  {QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")}));
        QVERIFY(writeCompoundFile(temp(QStringLiteral("surat.xls")), {QStringLiteral("WordDocument")}));

        // Each reason is a fragment the message must contain, besides the common prefix and the
        // file name.
        QTest::newRow("missing") << temp(QStringLiteral("tidak-ada.xls")) << "file tidak ditemukan";
        QTest::newRow("text file named .xlsx") << temp(QStringLiteral("catatan.xlsx")) << "bukan file Excel";
        QTest::newRow("empty file") << temp(QStringLiteral("kosong.xls")) << "file kosong";
        QTest::newRow("folder") << temp(QStringLiteral("folder.xlsx")) << "sebuah folder";
        QTest::newRow("named pipe") << temp(QStringLiteral("pipa.xlsx")) << "bukan file biasa";
        QTest::newRow("truncated xlsx") << temp(QStringLiteral("cut.xlsx")) << "terpotong";
        QTest::newRow("truncated xls") << temp(QStringLiteral("cut.xls")) << "terpotong";
        QTest::newRow("encrypted xls") << fixture(QStringLiteral("encrypted.xls")) << "terenkripsi";
        QTest::newRow("password-protected xlsx") << temp(QStringLiteral("protected.xlsx")) << "terenkripsi";
        QTest::newRow("other Office document") << temp(QStringLiteral("surat.xls")) << "dokumen Office lain";
        QTest::newRow("Excel 5.0 xls") << fixture(QStringLiteral("biff5.xls")) << "format Excel lama";
        QTest::newRow("entity bomb") << fixture(QStringLiteral("doctype.xlsx")) << "DOCTYPE";
    }
    void unreadableFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const QString message = failure(path);
        // Every refusal begins with the same prefix and names the file without its directory.
        QVERIFY2(message.startsWith(QStringLiteral("Gagal membaca workbook")), qPrintable(message));
        QVERIFY2(message.contains(QFileInfo(path).fileName()), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }

    void damagedFilesNeverCrash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("xls") << fixture(QStringLiteral("basic.xls"));
        QTest::newRow("xls long text") << fixture(QStringLiteral("longtext.xls"));
        QTest::newRow("xls formulas") << fixture(QStringLiteral("formulas.xls"));
        QTest::newRow("xlsx") << temp(QStringLiteral("basic.xlsx"));
        QTest::newRow("xlsx by hand") << fixture(QStringLiteral("prefixed.xlsx"));
    }
    void damagedFilesNeverCrash()
    {
        // Cut short at many lengths and scrambled at many places: every variant is either read
        // or refused with the error, never a crash or an endless read.
        QFETCH(QString, path);
        const QByteArray original = readBytes(path);
        QVERIFY(!original.isEmpty());
        // The damaged copy keeps the fixture's suffix, so basic.xls gives damaged.xls.
        const QString damaged = temp(QStringLiteral("damaged") + QFileInfo(path).suffix().prepend('.'));
        int refused = 0;
        // Gives about 97 positions spread over the file, at least one byte apart; a 9700-byte file
        // gives a step of 100.
        const int step = std::max<int>(1, int(original.size() / 97));
        for (int pos = 0; pos < original.size(); pos += step) {
            for (int variant = 0; variant < 2; ++variant) {
                // Variant 0 cuts the file to pos bytes, with pos 0 giving an empty file. Variant 1
                // keeps the length and changes up to 8 bytes starting at pos.
                QByteArray bytes = variant == 0 ? original.left(pos) : original;
                if (variant == 1)
                    for (int k = 0; k < 8 && pos + k < bytes.size(); ++k)
                        bytes[pos + k] = char(bytes[pos + k] ^ (0x5A + 13 * k));
                writeBytes(damaged, bytes);
                try {
                    // A read that succeeds is accepted too. Only InputError is caught, so any
                    // other exception leaves this slot.
                    WorkbookReader::readFirstSheet(damaged);
                } catch (const InputError &e) {
                    QVERIFY2(e.message().contains(QFileInfo(damaged).fileName()), qPrintable(e.message()));
                    ++refused;
                }
            }
        }
        // At least one variant must be refused, so the loop cannot pass by accepting everything.
        QVERIFY(refused > 0);
    }

    void damagedEntriesRefused_data()
    {
        // A stored part keeps its bytes in the file: one changed byte there leaves a package that
        // opens and parses, and only the entry's checksum tells. The reader used to stop at the
        // end of the sheet's data and so never reached the checksum.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("a number in the sheet")
            << "sheet" << QByteArray("<v>4217</v>") << QByteArray("<v>9217</v>");
        QTest::newRow("after the sheet's data")
            << "sheet" << QByteArray("footer=\"0.3\"") << QByteArray("footer=\"0.4\"");
        QTest::newRow("a shared string") << "strings" << QByteArray("KELURAHAN") << QByteArray("KELURAHAX");
    }
    void damagedEntriesRefused()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, damaged);
        const QString path = temp(QStringLiteral("crc.xlsx"));
        // Stored compression keeps the sheet and string text verbatim in the file, so indexOf
        // below can find it.
        QVERIFY(writePackage(
            path,
            {{QStringLiteral("xl/worksheets/sheet1.xml"),
              sheetPart("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>4217</v></c>"
                        "</row>")},
             {QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml({"KELURAHAN"})}},
            true));
        // The undamaged package must read first, so the later refusal comes from the changed bytes
        // alone.
        QCOMPARE(cellAt(WorkbookReader::readFirstSheet(path), QStringLiteral("B1")), QStringLiteral("4217"));
        QByteArray bytes = readBytes(path);
        // The text must be found; its offset cannot be 0, since the entry headers come before it.
        const qsizetype at = bytes.indexOf(original);
        QVERIFY(at > 0);
        // The replacement has the same length, so every offset in the zip stays right and only the
        // entry's CRC no longer matches.
        bytes.replace(at, original.size(), damaged);
        writeBytes(path, bytes);
        const QString message = failure(path);
        QVERIFY2(message.contains(QStringLiteral("isi file rusak")) &&
                     message.contains(QStringLiteral("CRC")),
                 qPrintable(message));
        // The message must name the entry whose checksum failed.
        QVERIFY2(message.contains(part == QLatin1String("sheet") ? QStringLiteral("sheet1.xml")
                                                                 : QStringLiteral("sharedStrings.xml")),
                 qPrintable(message));
    }

    void textLimits_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QList<QByteArray>>("strings");
        QTest::addColumn<QString>("where"); // empty: the sheet is read
        // 32767 characters is the most one cell may hold; one more must be refused.
        const QByteArray justFits(32767, 'x');
        const QByteArray oneMore(32768, 'x');
        QTest::newRow("inline text of 32 767 characters")
            << "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + justFits + "</t></is></c></row>"
            << QList<QByteArray>() << QString();
        QTest::newRow("inline text of 32 768 characters")
            << "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>" + oneMore + "</t></is></c></row>"
            << QList<QByteArray>() << "di sel B2";
        // Runs are counted together: 32767 plus 1 goes over the limit, although each run fits
        // alone.
        QTest::newRow("inline text over rich text runs")
            << "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><r><t>" + justFits +
                   "</t></r><r><t>y</t></r></is></c>"
                   "</row>"
            << QList<QByteArray>() << "di sel C2";
        QTest::newRow("a megabyte of inline text, refused before it is all read")
            << "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(1 << 20, 'y') +
                   "</t></is></c></row>"
            << QList<QByteArray>() << "di sel A2";
        QTest::newRow("formula text of 32 768 characters")
            << "<row r=\"3\"><c r=\"D3\" t=\"str\"><f>A1</f><v>" + oneMore + "</v></c></row>"
            << QList<QByteArray>() << "di sel D3";
        // Each _x0041_ is seven bytes but one character, so 32767 of them still fit.
        QTest::newRow("escapes count as the character they stand for")
            << "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray("_x0041_").repeated(32767) +
                   "</t></is></c></row>"
            << QList<QByteArray>() << QString();
        // The second shared string, index 1, is too long; the expected fragment counts strings
        // from 1.
        QTest::newRow("shared string of 32 768 characters")
            << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>")
            << QList<QByteArray>{"kode", oneMore} << "teks bersama ke-2";
        // One shared text of 32 000 characters used in 4 100 cells expands to 131 million.
        QByteArray many;
        // The cells have no r attribute, so each one takes column A of its row. 4100 × 32000 is
        // 131 200 000 characters. The message must name A4001, so the refusal comes after 4000
        // cells, 128 000 000 characters, and before the whole sheet is expanded.
        for (int r = 1; r <= 4100; ++r)
            many += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>0</v></c></row>";
        QTest::newRow("one shared string in too many cells")
            << many << QList<QByteArray>{QByteArray(32000, 'z')} << "sampai sel A4001";
    }
    void textLimits()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QList<QByteArray>, strings);
        QFETCH(QString, where);
        const QString path = temp(QStringLiteral("limits.xlsx"));
        QMap<QString, QByteArray> parts{{QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart(rows)}};
        if (!strings.isEmpty())
            parts.insert(QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml(strings));
        QVERIFY(writePackage(path, parts, false));
        const QString message = failure(path);
        // An empty `where` means the package must be read, which failure reports as text starting
        // with "read ".
        if (where.isEmpty()) {
            QVERIFY2(message.startsWith(QStringLiteral("read ")), qPrintable(message));
            return;
        }
        QVERIFY2(
            message.contains(QStringLiteral("teks terlalu panjang: satu sel paling banyak 32767 karakter")),
            qPrintable(message));
        QVERIFY2(message.contains(where), qPrintable(message));
    }

    void sheetXml_data()
    {
        // The sheet's XML as writers produce it and as it may be damaged: read as a generic XML
        // reader would, or refused naming the part.
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QString>("expected"); // cell A1, or a part of the message
        QTest::addColumn<bool>("refused");
        // `expected` is the text of A1 when the cell is read, or a message fragment when it is
        // refused. A refused message must also carry the damaged-content fragment.
        QTest::newRow("entities") << QByteArray(
                                         "<c r=\"A1\" t=\"inlineStr\"><is><t>a&lt;b&gt;&amp;&quot;&apos;"
                                         "&#65;&#x42;&#x20AC;</t></is></c>")
                                  << "a<b>&\"'AB\u20AC" << false;
        QTest::newRow("CDATA and a comment inside the text")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>x<![CDATA[<&>]]><!-- no -->y</t></is></c>")
            << "x<&>y" << false;
        // The character reference makes r decode to A1.
        QTest::newRow("entity in an attribute") << QByteArray("<c r=\"&#65;1\"><v>5</v></c>") << "5" << false;
        QTest::newRow("single quotes, spaces around =")
            << QByteArray("<c r = 'A1' t = 'str' ><f>1+1</f><v>2</v></c>") << "2" << false;
        QTest::newRow("UTF-8 text")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>\xC3\x91o\xC3\xB1o \xE2\x82\xAC</t>"
                          "</is></c>")
            << "Ñoño €" << false;
        // x:c is in another namespace, so only B1 is a cell and A1 stays empty.
        QTest::newRow("elements in another namespace are not cells")
            << QByteArray("<x:c xmlns:x=\"urn:other\" r=\"A1\"><x:v>1</x:v></x:c><c r=\"B1\"><v>2</v></c>")
            << "" << false;
        // The usual cell is read in one step; anything beside the one value goes the general way.
        QTest::newRow("value with an entity")
            << QByteArray("<c r=\"A1\" t=\"str\"><v>A&amp;B</v></c>") << "A&B" << false;
        QTest::newRow("text with a greater-than sign")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a>b</t></is></c>") << "a>b" << false;
        QTest::newRow("empty value") << QByteArray("<c r=\"A1\" t=\"str\"><v></v></c>") << "" << false;
        QTest::newRow("space before the cell's end tag")
            << QByteArray("<c r=\"A1\"><v>7</v> </c>") << "7" << false;
        QTest::newRow("value before a formula")
            << QByteArray("<c r=\"A1\" t=\"str\"><v>2</v><f>1+1</f></c>") << "2" << false;
        QTest::newRow("two texts in an inline string")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a</t><t>b</t></is></c>") << "ab" << false;
        QTest::newRow("prefixed cell in the spreadsheet namespace")
            << QByteArray("<x:c xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "r=\"A1\" t=\"inlineStr\"><x:is><x:t>T</x:t></x:is></x:c>")
            << "T" << false;
        // The unprefixed v falls in the default namespace urn:other, so the cell gets no value.
        QTest::newRow("prefixed cell whose value is in another namespace")
            << QByteArray("<x:c xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns=\"urn:other\" r=\"A1\"><v>5</v></x:c>")
            << "" << false;
        // The mismatch comes right after the value, where a one-step read of the cell must still
        // check the end tag.
        QTest::newRow("cell's end tag that does not match after its value")
            << QByteArray("<c r=\"A1\"><v>1</v></cc>") << "tidak cocok" << true;
        QTest::newRow("unknown entity")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>&nbsp;</t></is></c>") << "entitas" << true;
        QTest::newRow("entity of a character XML forbids")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>&#0;</t></is></c>") << "entitas" << true;
        QTest::newRow("end tag that does not match")
            << QByteArray("<c r=\"A1\"><v>1</c></v>") << "tidak cocok" << true;
        QTest::newRow("element inside a value")
            << QByteArray("<c r=\"A1\"><v>1<b/></v></c>") << "di dalam teks" << true;
        QTest::newRow("undeclared prefix")
            << QByteArray("<y:c r=\"A1\"><v>1</v></y:c>") << "namespace" << true;
        QTest::newRow("attribute without quotes") << QByteArray("<c r=A1><v>1</v></c>") << "atribut" << true;
        QTest::newRow("unknown cell type")
            << QByteArray("<c r=\"A1\" t=\"q\"><v>1</v></c>") << "jenis sel" << true;
        // There is no strings part, so index 3 points past the shared table.
        QTest::newRow("shared string index out of range")
            << QByteArray("<c r=\"A1\" t=\"s\"><v>3</v></c>") << "nomor teks bersama" << true;
    }
    // There is only row 1, and every case reads or fails on A1 at (0, 0).
    void sheetXml()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        const QString path = temp(QStringLiteral("xml.xlsx"));
        QVERIFY(writePackage(
            path,
            {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart("<row r=\"1\">" + cells + "</row>")}},
            false));
        if (!refused) {
            QCOMPARE(WorkbookReader::readFirstSheet(path).cell(0, 0), expected);
            return;
        }
        const QString message = failure(path);
        QVERIFY2(message.contains(QStringLiteral("isi file rusak")) && message.contains(expected),
                 qPrintable(message));
    }

    void brokenSheetParts_data()
    {
        // Whole sheet parts, with valid checksums, that cannot be read as they stand.
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("reason");
        // A valid one-cell sheet that each case changes as a whole. The package is written from
        // the changed bytes, so its checksum still matches.
        const QByteArray xml = sheetPart("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        // Cut just before </row>, so the XML ends inside sheetData.
        QTest::newRow("ends inside the data") << xml.left(xml.indexOf("</row>")) << "XML terpotong";
        QByteArray latin = xml;
        latin.replace("encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
        QTest::newRow("another encoding declared") << latin << "bukan XML UTF-8";
        // FF FE opens UTF-16 little-endian text. The length 8 is given explicitly because the
        // bytes contain zeros.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0?\0x\0", 8) << "bukan XML UTF-8";
        QTest::newRow("empty") << QByteArray() << "dokumen XML kosong";
    }
    void brokenSheetParts()
    {
        QFETCH(QByteArray, part);
        QFETCH(QString, reason);
        const QString path = temp(QStringLiteral("broken.xlsx"));
        QVERIFY(writePackage(path, {{QStringLiteral("xl/worksheets/sheet1.xml"), part}}, false));
        const QString message = failure(path);
        QVERIFY2(message.contains(QStringLiteral("sheet1.xml")) && message.contains(reason),
                 qPrintable(message));
    }

    void storedNumbers_data()
    {
        // Numbers as writers store them: each must read as the program's number text of its value,
        // whether it takes the short way (digits already in that form) or the long one.
        QTest::addColumn<QByteArray>("stored");
        // Covers integers, trailing zeros, minus zero, more digits than a double holds, exponents,
        // a leading point and surrounding spaces.
        for (const char *v : {"0",
                              "7",
                              "-12.5",
                              "1234.5",
                              "1.50",
                              "100",
                              "0.05",
                              "007",
                              "-0",
                              "-0.0",
                              "0.0",
                              "123456789012345",
                              "1234567890123456",
                              "12345678901234567890",
                              "0.30000000000000004",
                              "1E-3",
                              "1e20",
                              "2.5E+2",
                              "0.000001",
                              "99999999999999.9",
                              ".5",
                              " 42 ",
                              "-0.000",
                              "3.14159265358979",
                              "3.141592653589793"})
            QTest::newRow(v) << QByteArray(v);
    }
    void storedNumbers()
    {
        QFETCH(QByteArray, stored);
        const QString path = temp(QStringLiteral("numbers.xlsx"));
        QVERIFY(writePackage(path,
                             {{QStringLiteral("xl/worksheets/sheet1.xml"),
                               sheetPart("<row r=\"1\"><c r=\"A1\"><v>" + stored + "</v></c></row>")}},
                             false));
        bool ok = false;
        const double value = QString::fromLatin1(stored).toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(WorkbookReader::readFirstSheet(path).cell(0, 0), workbook::numberText(value));
    }

    void dateFormatCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        // Only the first section decides. Bracketed colours, currency tags and quoted or escaped
        // letters are not date parts, while elapsed-time brackets, AM/PM and upper-case letters
        // count as dates.
        QTest::newRow("General") << "General" << false;
        QTest::newRow("quoted literal") << "0 \"items\"" << false;
        QTest::newRow("quoted hms") << "#,##0.00 \"hms\"" << false;
        QTest::newRow("colour") << "[Red]0.00" << false;
        QTest::newRow("currency locale") << "[$Rp-421]#,##0" << false;
        QTest::newRow("escaped d") << "0\\d" << false;
        QTest::newRow("padding") << "#,##0_);(#,##0)" << false;
        QTest::newRow("fill") << "*s0" << false;
        QTest::newRow("exponent") << "0.00E+00" << false;
        QTest::newRow("text") << "@" << false;
        QTest::newRow("date in second section only") << "0;dd/mm/yyyy" << false;
        QTest::newRow("locale date") << "[$-421]dd mmmm yyyy" << true;
        QTest::newRow("date with text section") << "dd/mm/yyyy;@" << true;
        QTest::newRow("elapsed hours") << "[h]:mm:ss" << true;
        QTest::newRow("elapsed minutes") << "[mm]:ss" << true;
        QTest::newRow("time") << "h:mm AM/PM" << true;
        QTest::newRow("upper case") << "DD/MM/YYYY" << true;
    }
    void dateFormatCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(workbook::isDateFormatCode(code), date);
    }

    void builtinDateFormats()
    {
        // Ids on both sides of each run of date ids: 14 is a date and 13 is not, 22 is and 23 is
        // not, and so on up to 81 and 82.
        for (int id : {14, 22, 27, 36, 45, 47, 50, 58, 71, 81})
            QVERIFY2(workbook::isBuiltinDateFormat(id), qPrintable(QString::number(id)));
        for (int id : {0, 1, 2, 4, 10, 13, 23, 26, 37, 44, 48, 49, 59, 70, 82})
            QVERIFY2(!workbook::isBuiltinDateFormat(id), qPrintable(QString::number(id)));
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("decoded");
        // _xHHHH_ becomes the character with that hex code, in either letter case. _x005F_ is an
        // underscore, so the text after it stays literal, and bad hex or a cut-off escape is left
        // as written.
        QTest::newRow("none") << "a_b_x"
                              << "a_b_x";
        QTest::newRow("carriage return") << "a_x000D_b"
                                         << "a\rb";
        QTest::newRow("underscore escape") << "_x005F_x0041_"
                                           << "_x0041_";
        QTest::newRow("lower-case hex") << "_x00e9_"
                                        << "é";
        QTest::newRow("not hex") << "_x00G1_"
                                 << "_x00G1_";
        QTest::newRow("cut short") << "_x004"
                                   << "_x004";
        QTest::newRow("two in a row") << "_x0041__x0042_"
                                      << "AB";
    }
    void escapes()
    {
        QFETCH(QString, raw);
        QFETCH(QString, decoded);
        QCOMPARE(workbook::decodeEscapes(raw), decoded);
    }

    void configuredSeparators()
    {
        // Numbers and dates follow the settings, not a fixed form.
        AppLocale &loc = AppLocale::instance();
        // Dot decimals and dash dates apply for one read. The settings are restored before any
        // QCOMPARE, so a failure cannot leave them in place for later slots.
        loc.configure(QStringLiteral("."), QStringLiteral(","), QStringLiteral("-"),
                      QStringLiteral("dd/mm/yyyy"));
        const SheetGrid grid = WorkbookReader::readFirstSheet(fixture(QStringLiteral("basic.xls")));
        loc.configure(QStringLiteral(","), QStringLiteral("."), QStringLiteral("/"),
                      QStringLiteral("dd/mm/yyyy"));
        // The texts were made during the read, so they keep the dot and the dash even though the
        // settings are already restored.
        QCOMPARE(grid.cell(1, 3), QStringLiteral("1234.5"));
        QCOMPARE(grid.cell(1, 4), QStringLiteral("05-03-2021"));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "test_workbookreader.moc"
