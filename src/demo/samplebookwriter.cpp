/*
 * Builds a one-sheet xlsx workbook with libxlsxwriter: a formatted heading row, then one sheet row
 * per SampleRow, each cell written by which alternative of the variant it holds. The file is
 * produced only when workbook_close runs, so a failed create and a failed close both surface as
 * Error naming the path. zeroPadded is a separate text helper for padded codes.
 */
#include "samplebookwriter.h"

#include "cnumericlocale.h"
#include "errors.h"

#include <QFile>
#include <xlsxwriter.h>

namespace pbb {

void writeSampleBook(const QString &path, const QStringList &headings, const QVector<SampleRow> &rows)
{
    // Held until the function returns, so whatever it sets covers both the cell writes and
    // workbook_close, where the file content is actually written.
    CNumericLocale cLocale;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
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
    // Code columns are text cells so that "010" keeps its leading zero.
    lxw_format *textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");

    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings.at(c).toUtf8().constData(), caption);
    worksheet_set_column(sheet, 0, lxw_col_t(headings.size() - 1), 14, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        const SampleRow &row = rows.at(r);
        // Row 0 holds the headings, so data row r lands on sheet row r + 1.
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int c = 0; c < row.size(); ++c) {
            const lxw_col_t xc = lxw_col_t(c);
            const SampleCell &cell = row.at(c);
            if (const QString *t = std::get_if<QString>(&cell)) {
                // Empty text is skipped and leaves a blank cell, as monostate does.
                if (!t->isEmpty())
                    worksheet_write_string(sheet, xr, xc, t->toUtf8().constData(), textFormat);
            } else if (const double *n = std::get_if<double>(&cell)) {
                worksheet_write_number(sheet, xr, xc, *n, nullptr);
            } else if (const QDate *d = std::get_if<QDate>(&cell)) {
                // Only the date part is written; the time is midnight, and dateFormat shows it as
                // a date.
                lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0.0};
                worksheet_write_datetime(sheet, xr, xc, &dt, dateFormat);
            }
        }
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("Buku kerja %1 tidak dapat ditulis: %2")
                        .arg(path, QString::fromUtf8(lxw_strerror(err))));
}

QString zeroPadded(int value, int width)
{
    // Pads on the left only: zeroPadded(7, 4) gives "0007", while zeroPadded(12345, 4) gives
    // "12345" untruncated.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace pbb
