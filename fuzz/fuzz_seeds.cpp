// Writes the seed corpora of the fuzz targets into OUT/<target>/:
//   workbook         the workbook fixtures and a few workbooks written here with libxlsxwriter
//   xlsx_parts       the XML parts of every .xlsx above, in the "--8<-- NAME" form
//   xls_stream       the Workbook stream of every .xls fixture
//   report_template  the shipped templates and the printing fixtures
// Usage: fuzz_seeds SOURCE_DIR OUT_DIR

#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace pbb;

namespace {

// QFile::copy does not overwrite an existing file, so the target is removed first; a false return
// leaves that fixture out of the corpus.
bool copyInto(const QString &file, const QString &folder)
{
    const QString target = folder + QLatin1Char('/') + QFileInfo(file).fileName();
    QFile::remove(target);
    return QFile::copy(file, target);
}

/// Workbooks covering what the survey sheets hold and what the reader tells apart: shared and
/// inline strings, escapes, numbers, date and time formats, booleans, formulas with values,
/// formatted blanks, a second sheet.
QStringList writeGeneratedWorkbooks(const QString &folder)
{
    // Paths of the workbooks that closed without error; a workbook that cannot be created or
    // closed is skipped, so main only derives seeds from files that exist.
    QStringList written;
    // Pass 0 writes a package with a shared-string table; pass 1 turns on constant_memory, which
    // writes text into each cell as inline strings.
    for (int inlineStrings = 0; inlineStrings < 2; ++inlineStrings) {
        const QString path = folder + (inlineStrings ? QStringLiteral("/generated_inline.xlsx")
                                                     : QStringLiteral("/generated_shared.xlsx"));
        lxw_workbook_options options{};
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book)
            continue;
        lxw_worksheet *ws = workbook_add_worksheet(book, "SPOP");
        lxw_format *date = workbook_add_format(book);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format *stamp = workbook_add_format(book);
        format_set_num_format(stamp, "yyyy-mm-dd hh:mm:ss");
        lxw_format *elapsed = workbook_add_format(book);
        format_set_num_format(elapsed, "[h]:mm");
        lxw_format *money = workbook_add_format(book);
        format_set_num_format(money, "#,##0.00;[Red]-#,##0.00");
        lxw_format *filled = workbook_add_format(book);
        format_set_bg_color(filled, LXW_COLOR_YELLOW);

        const char *heading[] = {"THN", "NO",  "NOP",   "NAMA WP", "LUAS",
                                 "TGL", "JAM", "NILAI", "LUNAS",   "RUMUS"};
        for (int c = 0; c < 10; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), heading[c], nullptr);
        // Texts for column D: a literal in the _xHHHH_ escape form, an apostrophe and semicolon,
        // letters outside ASCII, and spaces at both ends.
        const char *names[] = {"SITI AMINAH", "BUDI_x000D_SANTOSO", "O'BRIEN; --", "ÄÖÜ ñ 漢字", "  spasi  "};
        for (int r = 1; r <= 5; ++r) {
            worksheet_write_string(ws, lxw_row_t(r), 0, "2026", nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 1, r * 1.5, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, "010.002.003.0001.0", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, names[r - 1], nullptr);
            // Row 3 writes a negative zero; the other rows write large values with a fraction
            // (1234567.891 times the row).
            worksheet_write_number(ws, lxw_row_t(r), 4, r == 3 ? -0.0 : 1234567.891 * r, nullptr);
            // Dates run from January 11 to May 15 2025; only row 2 carries a time of 13:45, so its
            // date cell holds a fraction and the others a whole day.
            lxw_datetime d{2025, r, 10 + r, r == 2 ? 13 : 0, r == 2 ? 45 : 0, 0};
            worksheet_write_datetime(ws, lxw_row_t(r), 5, &d, date);
            worksheet_write_datetime(ws, lxw_row_t(r), 6, &d, stamp);
            // Values near 1e15 in a currency format whose second section shows negatives in red.
            worksheet_write_number(ws, lxw_row_t(r), 7, 1e15 + r, money);
            // Alternates booleans: rows 1, 3 and 5 are true, rows 2 and 4 false.
            worksheet_write_boolean(ws, lxw_row_t(r), 8, r % 2, nullptr);
            // Each row stores the same formula with its own cached result (r times 3), so the
            // reader meets a formula cell that also holds a number.
            worksheet_write_formula_num(ws, lxw_row_t(r), 9, "=B2*2", nullptr, r * 3.0);
        }
        // Rows in order: in constant-memory mode a row is written out once the next one starts.
        worksheet_write_number(ws, 6, 6, 1.75, elapsed);
        // A text formula whose cached result is the string AB.
        worksheet_write_formula_str(ws, 7, 0, "=\"A\"&\"B\"", nullptr, "AB");
        // A cell with only a fill and no value, at row 9 column M, beyond every other filled
        // column.
        worksheet_write_blank(ws, 8, 12, filled);
        // An empty second sheet after SPOP, so the package has more than one sheet entry.
        workbook_add_worksheet(book, "LAIN");
        if (workbook_close(book) == LXW_NO_ERROR)
            written << path;
    }
    return written;
}

/// The XML and relationship parts of a package in the parts form; empty when unreadable.
QByteArray packageParts(const QString &path)
{
    // zip_open reports its failure code in err; a package that cannot be opened gives an empty
    // result, which main skips.
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip)
        return {};
    QList<fuzz::Part> parts;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *name = zip_get_name(zip, zip_uint64_t(i), 0);
        zip_stat_t st;
        // Entries over 64 KiB, or whose size cannot be read, are left out so each seed stays
        // small.
        if (!name || zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || st.size > 64 * 1024)
            continue;
        const QByteArray nameBytes(name);
        // Only the XML and relationship parts go into the seed, never binary members.
        if (!nameBytes.endsWith(".xml") && !nameBytes.endsWith(".rels"))
            continue;
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!f)
            continue;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // A short read drops that part instead of storing a truncated one.
        if (got == zip_int64_t(st.size))
            parts << fuzz::Part{nameBytes, data};
    }
    // The archive was only read, so it is closed with zip_discard and nothing is written back.
    zip_discard(zip);
    return fuzz::joinParts(parts);
}

/// The Workbook (or Book) stream of a compound file; empty when it has none.
QByteArray workbookStream(const QString &path)
{
    // Any failure to open the file or find a stream yields an empty array, which main treats as no
    // seed.
    GError *err = nullptr;
    GsfInput *input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!input) {
        g_clear_error(&err);
        return {};
    }
    QByteArray bytes;
    GsfInfile *ole = gsf_infile_msole_new(input, &err);
    if (ole) {
        GsfInput *stream = gsf_infile_child_by_name(ole, "Workbook");
        // Tries Book when no Workbook stream exists, the stream name used by older files.
        if (!stream)
            stream = gsf_infile_child_by_name(ole, "Book");
        if (stream) {
            const gsf_off_t size = gsf_input_size(stream);
            bytes.resize(qsizetype(size));
            // A failed read clears the buffer so a partial stream is never written; a zero-size
            // stream stays empty and is skipped.
            if (size > 0 && !gsf_input_read(stream, size_t(size), reinterpret_cast<guint8 *>(bytes.data())))
                bytes.clear();
            g_object_unref(stream);
        }
        g_object_unref(ole);
    }
    g_clear_error(&err);
    g_object_unref(input);
    return bytes;
}

// True only when the whole buffer was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    // The GSF library is set up once here, before workbookStream opens any compound file.
    gsf_init();
    const QString source = QFile::decodeName(argv[1]);
    const QString out = QFile::decodeName(argv[2]);
    const QString dirs[] = {QStringLiteral("workbook"), QStringLiteral("xlsx_parts"),
                            QStringLiteral("xls_stream"), QStringLiteral("report_template")};
    // All four corpus folders are created up front; failing to create any one ends the run with
    // status 1.
    for (const QString &d : dirs)
        if (!QDir().mkpath(out + QLatin1Char('/') + d)) {
            std::fprintf(stderr, "cannot create %s/%s\n", argv[2], qPrintable(d));
            return 1;
        }
    const QString workbooks = out + QStringLiteral("/workbook");
    int count = 0;

    // Source paths of every copied fixture and generated workbook; the derived seeds below are
    // read from these paths.
    QStringList books;
    const QDir common(source + QStringLiteral("/tests/data/common"));
    for (const QFileInfo &fi :
         common.entryInfoList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}, QDir::Files))
        if (copyInto(fi.filePath(), workbooks))
            books << fi.filePath();
    books << writeGeneratedWorkbooks(workbooks);

    for (const QString &book : std::as_const(books)) {
        const QString base = QFileInfo(book).completeBaseName();
        // Names ending in .xlsx go to the parts corpus; every other workbook is read as a compound
        // file.
        if (book.endsWith(QLatin1String(".xlsx"))) {
            const QByteArray parts = packageParts(book);
            // The seed takes the workbook's name without its suffix.
            if (!parts.isEmpty() && writeFile(out + QStringLiteral("/xlsx_parts/") + base, parts))
                ++count;
        } else {
            const QByteArray stream = workbookStream(book);
            if (!stream.isEmpty() && writeFile(out + QStringLiteral("/xls_stream/") + base, stream))
                ++count;
        }
    }
    // Each copied or generated workbook counts as one seed, added to the derived seeds counted
    // above.
    count += int(books.size());

    const QString templates = out + QStringLiteral("/report_template");
    // Templates come from both folders; only files with an fr3 suffix, in any letter case, are
    // copied.
    for (const QString &folder :
         {source + QStringLiteral("/templates"), source + QStringLiteral("/tests/data/report")})
        for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files))
            if (fi.suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0 &&
                copyInto(fi.filePath(), templates))
                ++count;

    std::printf("%d seed files in %s\n", count, argv[2]);
    // A run that produced no seed file at all reports failure.
    return count > 0 ? 0 : 1;
}
