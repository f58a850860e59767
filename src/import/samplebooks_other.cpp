/*
 * Writes six sample .xlsx workbooks into one folder from a list of objects, each file named by a
 * fixed prefix and the trimmed year. writeOtherSampleBooks picks objects with slice, which wraps
 * round a short list, builds the rows for each book and hands them to writeBook. writeBook puts
 * the headings in sheet row 0 and each Row in the sheet row after it. A Row is a vector of
 * variants: text, number, date or nothing. CNumericLocale keeps the number format in C form for
 * the whole of each writeBook call. Any failure throws Error with the file's path.
 */
#include "samplebooks_other.h"

#include "errors.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <clocale>
#include <locale.h>
#include <variant>
#include <xlsxwriter.h>

namespace pbb {

namespace {

using Cell = std::variant<std::monostate, QString, double, QDate>;
using Row = QVector<Cell>;

// libxlsxwriter writes numbers with printf, which follows the C library's numeric locale: under
// a comma-decimal locale the workbook would be corrupt. Write under the C rules on this thread.
class CNumericLocale
{
public:
    // Copies the thread's current locale (uselocale with null only queries it) and swaps in the C
    // numeric category. If any step fails, m_c stays null, nothing is installed and the destructor
    // does nothing.
    CNumericLocale()
    {
        // Only the numbers change: the rest of the thread's locale stays as it is.
        locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (!base)
            return;
        // On success newlocale takes over base, so base is freed only on the failure path below.
        m_c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!m_c) {
            freelocale(base);
            return;
        }
        m_old = uselocale(m_c);
    }
    // The previous locale is reinstalled before m_c is freed, because a locale object must not be
    // freed while it is still in use.
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_old);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    // Null means no locale was installed; the destructor tests this.
    locale_t m_c = locale_t(nullptr);
    locale_t m_old = locale_t(nullptr);
};

// Headings go in sheet row 0, and rows[r] goes in sheet row r + 1. Every heading column is 14
// wide.
void writeBook(const QString &path, const QStringList &headings, const QVector<Row> &rows)
{
    // The guard lives to the end of the function, so it also covers workbook_close, which writes
    // the file out.
    CNumericLocale cLocale;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    // workbook_new returns null when the workbook cannot be created.
    if (!book)
        throw Error(QStringLiteral("Buku kerja %1 tidak dapat dibuat").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *caption = workbook_add_format(book);
    format_set_bold(caption);
    format_set_pattern(caption, LXW_PATTERN_SOLID);
    format_set_bg_color(caption, LXW_COLOR_SILVER);
    format_set_align(caption, LXW_ALIGN_CENTER);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    // Code columns are text cells so that "010" keeps its leading zeros.
    lxw_format *textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");

    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings.at(c).toUtf8().constData(), caption);
    worksheet_set_column(sheet, 0, lxw_col_t(headings.size() - 1), 14, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const lxw_col_t xc = lxw_col_t(c);
            const Cell &cell = rows.at(r).at(c);
            // An empty string and std::monostate both leave the cell blank.
            if (const QString *t = std::get_if<QString>(&cell)) {
                if (!t->isEmpty())
                    worksheet_write_string(sheet, xr, xc, t->toUtf8().constData(), textFormat);
            } else if (const double *n = std::get_if<double>(&cell)) {
                worksheet_write_number(sheet, xr, xc, *n, nullptr);
            } else if (const QDate *d = std::get_if<QDate>(&cell)) {
                // A date-only cell has a time of midnight and shows as dd/mm/yyyy through
                // dateFormat.
                lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0.0};
                worksheet_write_datetime(sheet, xr, xc, &dt, dateFormat);
            }
        }
    }
    // workbook_close writes the file and frees the workbook, returning an error code instead of
    // throwing.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("Buku kerja %1 tidak dapat ditulis: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
}

QString padded(int value, int width)
{
    // Pads only and never truncates: padded(7, 4) gives "0007", and padded(12345, 4) gives
    // "12345".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Up to `count` different objects from position `start`, wrapping round a short list.
QList<Nop> slice(const QList<Nop> &nops, int start, int count)
{
    // Indices are taken modulo the list size, so a short list wraps. With 3 objects, slice(nops,
    // 5, 5) takes min(5, 3) = 3 objects at 5 % 3 = 2, then 0, then 1.
    QList<Nop> out;
    const int n = int(nops.size());
    // Taking at most n objects means none repeats. An empty list gives an empty result without
    // reaching the modulo by zero.
    for (int i = 0; i < std::min(count, n); ++i)
        out << nops.at((start + i) % n);
    return out;
}

Row nopCells(const Nop &nop)
{
    // The first five columns of every sample row: district, village, block, serial and kind.
    return {nop.kecamatan, nop.kelurahan, nop.blok, nop.urut, nop.jenis};
}

// The columns of the template that "Cetak Format" exports for these categories.
QStringList listHeadings(const QString &sixth)
{
    // Eight columns; only the sixth, a name or a building number, differs between books.
    return {QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
            QStringLiteral("NO_URUT"),      QStringLiteral("KD_JNS_OP"),    sixth,
            QStringLiteral("NJOP_BUMI"),    QStringLiteral("NJOP_BNG")};
}

QVector<Row> listRows(const QList<Nop> &nops, bool buildingNumber)
{
    QVector<Row> rows;
    for (const Nop &nop : nops) {
        Row r = nopCells(nop);
        // The sixth cell is "1" as a building number, or "CONTOH " followed by the object's
        // display text as a name. Land and building value are both written as 0.
        r << (buildingNumber ? QStringLiteral("1") : QStringLiteral("CONTOH ") + nop.display()) << 0.0 << 0.0;
        rows << r;
    }
    return rows;
}

const QStringList kFirstNames{QStringLiteral("SUGENG"), QStringLiteral("SITI"),    QStringLiteral("BAMBANG"),
                              QStringLiteral("SRI"),    QStringLiteral("AGUS"),    QStringLiteral("WAHYUNI"),
                              QStringLiteral("HADI"),   QStringLiteral("RATNA")};
const QStringList kLastNames{QStringLiteral("SANTOSO"), QStringLiteral("WIBOWO"),   QStringLiteral("HANDAYANI"),
                             QStringLiteral("PRASETYO"), QStringLiteral("RAHAYU"),  QStringLiteral("SETIAWAN")};

} // namespace

// Throws on an empty list, so every book gets at least one row.
OtherSampleBooks writeOtherSampleBooks(const QString &folder, const QList<Nop> &nops, const QString &year)
{
    if (nops.isEmpty())
        throw Error(QStringLiteral("Tidak ada objek untuk buku kerja contoh"));
    const QString y = year.trimmed();
    // A year that is not a number gives 0 here, which the date and form-year code below replace
    // with fallbacks.
    const int yearNumber = y.toInt();
    // For example, year " 2024 " gives folder + "/NON_AKTIF_2024.xlsx".
    auto path = [&](const char *name) { return folder + QLatin1Char('/') + QLatin1String(name) + y + QStringLiteral(".xlsx"); };

    OtherSampleBooks books;
    books.nonAktif = path("NON_AKTIF_");
    books.mskIndividu = path("MSK_INDIVIDU_");
    books.nilaiBumi = path("NILAI_BUMI_");
    books.nilaiBangunan = path("NILAI_BANGUNAN_");
    books.updateObjSbj = path("UPDATE_OBJ_SBJ_");
    books.penetapan = path("PENETAPAN_");

    // Up to the first five objects.
    writeBook(books.nonAktif, listHeadings(QStringLiteral("NM_WP")), listRows(slice(nops, 0, 5), false));

    // Individual values of building 1, in thousands of rupiah, assessed in the middle of the
    // year before.
    {
        QVector<Row> rows;
        // Year 2024 gives 15/06/2023. A year of 0, a negative year or a non-numeric year gives
        // 15/06/2000.
        const QDate assessed(yearNumber > 0 ? yearNumber - 1 : 2000, 6, 15);
        int i = 0;
        for (const Nop &nop : slice(nops, 5, 5)) {
            Row r = nopCells(nop);
            // For i = 0 this gives form "IND" + year + "0001" and value 250000.5. For i = 4 it
            // gives "…0005" and 300000.5.
            r << QStringLiteral("1") << QStringLiteral("IND") + y + padded(i + 1, 4) << 250000.5 + 12500.0 * i
              << assessed << QStringLiteral("198001012005011001");
            rows << r;
            ++i;
        }
        writeBook(books.mskIndividu,
                  {QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
                   QStringLiteral("NO_URUT"), QStringLiteral("KD_JNS_OP"), QStringLiteral("NO_BNG"),
                   QStringLiteral("NO_FORMULIR_INDIVIDU"), QStringLiteral("NILAI_INDIVIDU"),
                   QStringLiteral("TGL_PENILAIAN_INDIVIDU"), QStringLiteral("NIP_PENILAI_INDIVIDU")},
                  rows);
    }

    // Corrections of owners and objects, in the SPOP layout (columns A to Z).
    {
        QVector<Row> rows;
        // Falls back to the year text as given when it is not a positive number.
        const QString formYear = yearNumber > 0 ? QString::number(yearNumber - 1) : y;
        int i = 0;
        for (const Nop &nop : slice(nops, 10, 5)) {
            const QString serial = padded(i + 1, 4);
            // Columns A to F here, the object key in G to K, then L onward.
            Row r{y, formYear, QStringLiteral("0001"), serial, nop.propinsi, nop.dati2};
            r << nopCells(nop);
            // NO_FORMULIR_SPOP is formYear + "0001" + the last three digits of the serial: year
            // 2024 and i = 0 give "20230001001". The cells then fill M to Z, ending with land area
            // 150 + 25·i, "1" and one building.
            r << formYear + QStringLiteral("0001") + serial.right(3) << QStringLiteral("1")
              << QString::number(1 + i % 5)
              << kFirstNames.at(i % kFirstNames.size()) + QLatin1Char(' ') + kLastNames.at(i % kLastNames.size())
              << QStringLiteral("JL. MERDEKA ") + QString::number(i + 1) << padded(1 + i % 4, 3) << padded(1 + i % 7, 3)
              << QStringLiteral("KELURAHAN ") + nop.kelurahan << QStringLiteral("TORVAN")
              << QStringLiteral("JL. DIPONEGORO ") + QString::number(10 + i) << padded(1 + i % 4, 3)
              << padded(1 + i % 7, 3) << 150.0 + 25.0 * i << QStringLiteral("1") << 1.0;
            rows << r;
            ++i;
        }
        writeBook(books.updateObjSbj,
                  {QStringLiteral("THN_PAJAK"),      QStringLiteral("THN_FORMULIR"),      QStringLiteral("BUNDEL"),
                   QStringLiteral("NO_URUT_FORMULIR"), QStringLiteral("KD_PROPINSI"),     QStringLiteral("KD_DATI2"),
                   QStringLiteral("KD_KECAMATAN"),   QStringLiteral("KD_KELURAHAN"),      QStringLiteral("KD_BLOK"),
                   QStringLiteral("NO_URUT"),        QStringLiteral("KD_JNS_OP"),         QStringLiteral("NO_FORMULIR_SPOP"),
                   QStringLiteral("ST_WP"),          QStringLiteral("STATUS_PEKERJAAN_WP"), QStringLiteral("NM_WP"),
                   QStringLiteral("JALAN_WP"),       QStringLiteral("RW_WP"),             QStringLiteral("RT_WP"),
                   QStringLiteral("KELURAHAN_WP"),   QStringLiteral("KOTA_WP"),           QStringLiteral("JALAN_OP"),
                   QStringLiteral("RW_OP"),          QStringLiteral("RT_OP"),             QStringLiteral("TOTAL_LUAS_BUMI"),
                   QStringLiteral("JNS_TNH"),        QStringLiteral("JML_BNG")},
                  rows);
    }

    // All three list books show the same up-to-20 objects. Only the building-value book puts "1"
    // in its sixth column.
    const QList<Nop> listed = slice(nops, 15, 20);
    writeBook(books.nilaiBumi, listHeadings(QStringLiteral("NM_WP")), listRows(listed, false));
    writeBook(books.nilaiBangunan, listHeadings(QStringLiteral("NO_BNG")), listRows(listed, true));
    writeBook(books.penetapan, listHeadings(QStringLiteral("NM_WP")), listRows(listed, false));
    return books;
}

} // namespace pbb
