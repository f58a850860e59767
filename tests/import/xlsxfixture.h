#pragma once

// Small .xlsx workbooks written at test time: one worksheet, cells given row by row.

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <xlsxwriter.h>

namespace pbb::test {

/// A row of cells from column A: a QString is a text cell, a number a number cell, a QDate a
/// date cell (dd/mm/yyyy), an invalid QVariant no cell at all.
using FixtureRow = QList<QVariant>;

struct FixtureSheet
{
    QList<FixtureRow> rows;        // from sheet row 1
    QList<int> formattedEmptyRows; // sheet rows (from 1) holding only a formatted blank cell
};

/// Writes the sheet to `path`; false when libxlsxwriter fails.
inline bool writeFixture(const QString &path, const FixtureSheet &sheet)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *filled = workbook_add_format(book);
    format_set_bg_color(filled, LXW_COLOR_YELLOW);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const FixtureRow &row = sheet.rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            if (!v.isValid())
                continue;
            if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, date);
            } else {
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            }
        }
    }
    for (int r : sheet.formattedEmptyRows)
        worksheet_write_blank(ws, lxw_row_t(r - 1), 2, filled);
    return workbook_close(book) == LXW_NO_ERROR;
}

/// An SPOP sheet row (columns A..AE) for the object kec.kel.blok.urut.jns and its taxpayer.
inline FixtureRow spopRow(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                          const QString &urut, const QString &jns, const QString &name,
                          const QVariant &surveyDate = QDate(2023, 7, 1))
{
    FixtureRow r(31);
    r[0] = year;                                  // A tax year
    r[1] = year;                                  // B form year
    r[2] = QStringLiteral("0001");                // C bundle
    r[3] = QStringLiteral("0001");                // D serial (characters 2..4 used)
    r[6] = kec;                                   // G
    r[7] = kel;                                   // H
    r[8] = blok;                                  // I
    r[9] = urut;                                  // J
    r[10] = jns;                                  // K
    r[11] = year + QStringLiteral("0001001");     // L form number
    r[12] = QStringLiteral("1");                  // M
    r[13] = QStringLiteral("5");                  // N
    r[14] = name;                                 // O
    r[15] = QStringLiteral("JL. MERDEKA");        // P
    r[16] = QStringLiteral("01");                 // Q
    r[17] = QStringLiteral("02");                 // R
    r[18] = QStringLiteral("MANGUNREJO");         // S
    r[19] = QStringLiteral("TORVAN");             // T
    r[20] = QStringLiteral("JL. MERDEKA");        // U
    r[21] = QStringLiteral("01");                 // V
    r[22] = QStringLiteral("02");                 // W
    r[23] = 250.0;                                // X land area
    r[24] = QStringLiteral("AA");                 // Y zone
    r[25] = QStringLiteral("1");                  // Z land kind
    r[27] = surveyDate;                           // AB survey date
    r[28] = QStringLiteral("196501011990031001"); // AC
    r[29] = QStringLiteral("197002021995032002"); // AD
    r[30] = QStringLiteral("3519010101010001");   // AE NIK
    return r;
}

inline FixtureRow spopHeading()
{
    FixtureRow r;
    for (const char *h :
         {"THN",         "TH_FORM",       "BUNDEL", "URUT_FORM", "E",        "F",       "KEC",
          "KEL",         "BLOK",          "URUT",   "JNS",       "NO_FORM",  "STATUS",  "PEKERJAAN",
          "NAMA",        "JALAN_WP",      "RW_WP",  "RT_WP",     "KEL_WP",   "KOTA_WP", "JALAN_OP",
          "RW_OP",       "RT_OP",         "LUAS",   "ZNT",       "JNS_BUMI", "AA",      "TGL",
          "NIP_PENDATA", "NIP_PEMERIKSA", "NIK"})
        r << QString::fromLatin1(h);
    return r;
}

} // namespace pbb::test
